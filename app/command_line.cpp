#include "app/command_line.h"

bool ParseTrackerCommandLine(const std::vector<std::string>& arguments,
                             TrackerCommandLine* commandLine, std::string* error) {
  TrackerCommandLine result;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      result.help = true;
    } else if (argument == "--version") {
      result.version = true;
    } else {
      *error = "unknown option " + argument;
      return false;
    }
  }
  if (files.size() > 1) {
    *error = "only one song can be opened: " + files[1];
    return false;
  }
  if (!files.empty() && files[0].empty()) {
    *error = "the song's file name is empty";
    return false;
  }
  if (!files.empty()) result.song = files[0];
  *commandLine = result;
  return true;
}

std::string TrackerUsageText() {
  return "usage: vexa-tracker [SONG]\n"
         "\n"
         "Vexa Tracker, a music tracker for chip-style tunes on four channels.\n"
         "With SONG, the tracker starts with that song file loaded; without, with an empty song.\n"
         "Songs are saved in the songs folder (see the vexa-tracker manual page).\n"
         "\n"
         "  --help      show this text\n"
         "  --version   show the version\n"
         "\n"
         "Keys: Space edit/standby, F1/F2 play, F11 save, F12 load, Ctrl+E export to WAV.\n";
}

std::string TrackerVersionText() {
  return std::string("vexa-tracker ") + VEXA_VERSION + "\n";
}
