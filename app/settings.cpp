/*
 * Reads and writes the settings text file. ParseSettings lays the lines it can read over the
 * defaults and records only the first problem. FormatSettings writes each setting in a form the
 * parser accepts. LoadSettings reads the file through ReadRegularFile and turns each read status
 * into a SettingsFileState and a warning. SaveSettings makes the parent folder, then writes the
 * text through a FileReplacement and commits it.
 */
#include "app/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "runtime/file_replacement.h"
#include "runtime/regular_file.h"
#include "runtime/user_folders.h"

// Every field is compared here. A field left out would make settings that differ only in it
// compare equal, and such a change would go unseen.
bool Settings::operator==(const Settings& other) const {
  return zoom == other.zoom && fullScreen == other.fullScreen &&
         keyboardLayout == other.keyboardLayout && editOctave == other.editOctave &&
         editStep == other.editStep && follow == other.follow &&
         chooserFolder == other.chooserFolder && audioPeriod == other.audioPeriod;
}

namespace {

// Strips spaces, tabs and carriage returns from both ends, so files with CRLF line endings read
// the same. A line of blanks only gives "".
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Only unsigned decimal digits, at most four, are accepted, so the number stays at most 9999 and
// cannot overflow. A sign, a space or a fraction fails. On failure value is left untouched and the
// setting keeps its default. For example "0016" reads as 16, while "04096" has five characters and
// fails.
bool ParseWhole(const std::string& text, int min, int max, int* value) {
  if (text.empty() || text.size() > 4) return false;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < min || number > max) return false;
  *value = number;
  return true;
}

}  // namespace

Settings ParseSettings(const std::string& text, std::string* problem, bool* olderForm) {
  Settings settings;
  problem->clear();
  bool octaveSeen = false;
  int olderOctave = -1;  // an earlier version's "edit-octave", as the editor holds it
  // Only the first problem is kept. Line numbers count from 1, blank and comment lines included.
  auto complain = [problem](int line, const std::string& why) {
    if (problem->empty()) *problem = "line " + std::to_string(line) + ": " + why;
  };
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    // The check runs after trimming, so an indented "#" still starts a comment.
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // The split is at the first "=", so the value may itself hold one: "chooser-folder = /a=b"
    // gives "/a=b".
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos) {
      complain(number, "not \"name = value\"");
      continue;
    }
    const std::string name = Trim(trimmed.substr(0, equals));
    const std::string value = Trim(trimmed.substr(equals + 1));
    // Names hold only lowercase letters and hyphens. "Zoom = 2" is therefore a problem, not a name
    // this version does not know.
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") != std::string::npos) {
      complain(number, "not a setting's name");
      continue;
    }
    if (name == "zoom") {
      if (!ParseWhole(value, 0, Settings::MAX_ZOOM, &settings.zoom)) {
        complain(number, "zoom takes 0 to " + std::to_string(Settings::MAX_ZOOM));
      }
    } else if (name == "full-screen") {
      if (value == "yes" || value == "no") {
        settings.fullScreen = value == "yes";
      } else {
        complain(number, "full-screen takes yes or no");
      }
    } else if (name == "keyboard-layout") {
      if (value == "DE" || value == "US") {
        settings.keyboardLayout = value;
      } else {
        complain(number, "keyboard-layout takes DE or US");
      }
    } else if (name == "octave") {
      // This is set even when the value is bad, so a bad "octave" line still overrides an
      // "edit-octave" line.
      octaveSeen = true;
      if (!ParseWhole(value, 0, 3, &settings.editOctave)) {
        complain(number, "octave takes 0 to 3");
      }
    } else if (name == "edit-octave") {
      // An earlier version's form: the octave counted from 1.
      int octave = 0;
      // For example, "edit-octave = 3" gives olderOctave 2. It is held aside until the loop ends.
      if (ParseWhole(value, 1, 4, &octave)) {
        olderOctave = octave - 1;
      } else {
        complain(number, "edit-octave takes 1 to 4");
      }
    } else if (name == "edit-step") {
      if (!ParseWhole(value, 0, 9, &settings.editStep)) {
        complain(number, "edit-step takes 0 to 9");
      }
    } else if (name == "follow") {
      if (value == "on" || value == "off") {
        settings.follow = value == "on";
      } else {
        complain(number, "follow takes on or off");
      }
    } else if (name == "audio-period") {
      if (!ParseWhole(value, Settings::MIN_AUDIO_PERIOD, Settings::MAX_AUDIO_PERIOD,
                      &settings.audioPeriod)) {
        complain(number, "audio-period takes " + std::to_string(Settings::MIN_AUDIO_PERIOD) +
                             " to " + std::to_string(Settings::MAX_AUDIO_PERIOD) +
                             " sample frames");
      }
    } else if (name == "chooser-folder") {
      // Only a leading "/" is checked. An empty value is accepted as well.
      if (value.empty() || value[0] == '/') {
        settings.chooserFolder = value;
      } else {
        complain(number, "chooser-folder takes an absolute folder");
      }
    }
    // Any other name belongs to another version of the program and is left alone.
  }
  // Applied after the loop, so the order of the lines does not matter: any "octave" line wins.
  if (!octaveSeen && olderOctave >= 0) settings.editOctave = olderOctave;
  // olderForm is true only when the older line alone supplied the octave.
  if (olderForm) *olderForm = !octaveSeen && olderOctave >= 0;
  return settings;
}

std::string FormatSettings(const Settings& settings) {
  // The header lines start with "#", so ParseSettings skips them when the file is read back.
  return "# Vexa Tracker's settings, rewritten when they change in the program.\n"
         "# zoom: 0 fits the screen to the monitor, 1 to " +
         std::to_string(Settings::MAX_ZOOM) +
         " pixels a screen pixel; octave: 0 to 3, as OCT shows it; edit-step: 0 to 9.\n"
         "# audio-period: the sound mixer's update in sample frames, " +
         std::to_string(Settings::MIN_AUDIO_PERIOD) + " to " +
         std::to_string(Settings::MAX_AUDIO_PERIOD) +
         " (smaller: notes sound sooner; read at the start).\n"
         "zoom = " +
         std::to_string(settings.zoom) +
         "\n"
         "full-screen = " +
         (settings.fullScreen ? "yes" : "no") +
         "\n"
         "keyboard-layout = " +
         settings.keyboardLayout +
         "\n"
         "octave = " +
         std::to_string(settings.editOctave) +
         "\n"
         "edit-step = " +
         std::to_string(settings.editStep) +
         "\n"
         "follow = " +
         (settings.follow ? "on" : "off") +
         "\n"
         "chooser-folder = " +
         settings.chooserFolder +
         "\n"
         "audio-period = " +
         std::to_string(settings.audioPeriod) + "\n";
}

std::string SettingsPath() {
  const std::string folder = XdgFolder("XDG_CONFIG_HOME", ".config");
  // An empty folder gives an empty path, which LoadSettings and SaveSettings treat as no home
  // folder.
  return folder.empty() ? folder : folder + "/vexa-tracker/settings";
}

SettingsFile LoadSettings(const std::string& path) {
  SettingsFile result;
  if (path.empty()) {
    result.warning = "no home folder for the settings; using the defaults";
    return result;
  }
  // What is in the file's place and cannot be read stays there untouched: it may be the user's
  // own, and nothing tells what writing over it would destroy.
  const char* const kept = "; using the defaults, kept for this run only, and leaving it as it is";
  const FileRead file = ReadRegularFile(path, MAX_SETTINGS_FILE_BYTES);
  // Unreadable is the default, so each early return below reports it, except a file that does not
  // exist.
  result.state = SettingsFileState::kUnreadable;
  switch (file.status) {
    case FileReadStatus::kRead:
      break;
    case FileReadStatus::kCannotOpen:
      // Only ENOENT counts as missing. Any other open error, such as a denied permission, leaves
      // the file untouched.
      if (file.error == ENOENT) {
        result.state = SettingsFileState::kMissing;
        result.warning = "no settings in " + path + " yet; using the defaults";
      } else {
        result.warning = "cannot read " + path + " (" + std::strerror(file.error) + ")" + kept;
      }
      return result;
    case FileReadStatus::kNotRegular:
      result.warning = path + " is not a regular file" + kept;
      return result;
    case FileReadStatus::kTooLarge:
      // With the current constant this says 64 KiB.
      result.warning = path + " is larger than a settings file (" +
                       std::to_string(MAX_SETTINGS_FILE_BYTES / 1024) + " KiB)" + kept;
      return result;
    case FileReadStatus::kReadFailed:
      result.warning = "cannot read " + path + " (" + std::strerror(file.error) + ")" + kept;
      return result;
  }
  std::string problem;
  bool olderForm = false;
  result.settings =
      ParseSettings(std::string(file.bytes.begin(), file.bytes.end()), &problem, &olderForm);
  result.state = olderForm ? SettingsFileState::kOlderForm : SettingsFileState::kRead;
  if (!problem.empty()) {
    // A broken file stays as it is until a setting changes, for the user to look at.
    result.state = SettingsFileState::kRead;
    result.warning = path + ": " + problem + "; using the default there";
  }
  return result;
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string* error) {
  if (path.empty()) {
    *error = "no home folder for the settings";
    return false;
  }
  const size_t slash = path.rfind('/');
  // slash > 0 skips the root for a path like "/settings". A path without a slash makes no folder.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
    *error = "cannot make the folder of " + path + ": " + std::strerror(errno);
    return false;
  }
  FileReplacement replacement;
  const std::string text = FormatSettings(settings);
  // errno is cleared so that a failing write reports its own reason. An error recorded by the
  // FileReplacement is preferred when it has one.
  errno = 0;
  if (!replacement.Open(path) ||
      std::fwrite(text.data(), 1, text.size(), replacement.File()) != text.size() ||
      !replacement.Commit()) {
    const int reason = replacement.Error() != 0 ? replacement.Error() : errno;
    *error = "cannot write " + path + ": " + std::strerror(reason);
    replacement.Discard();
    return false;
  }
  return true;
}
