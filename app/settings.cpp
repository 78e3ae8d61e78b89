#include "app/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "runtime/file_replacement.h"
#include "runtime/user_folders.h"

bool Settings::operator==(const Settings& other) const {
  return zoom == other.zoom && fullScreen == other.fullScreen &&
         keyboardLayout == other.keyboardLayout && editOctave == other.editOctave &&
         editStep == other.editStep && chooserFolder == other.chooserFolder;
}

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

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

Settings ParseSettings(const std::string& text, std::string* problem) {
  Settings settings;
  problem->clear();
  auto complain = [problem](int line, const std::string& why) {
    if (problem->empty()) *problem = "line " + std::to_string(line) + ": " + why;
  };
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos) {
      complain(number, "not \"name = value\"");
      continue;
    }
    const std::string name = Trim(trimmed.substr(0, equals));
    const std::string value = Trim(trimmed.substr(equals + 1));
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
    } else if (name == "edit-octave") {
      int octave = 0;
      if (ParseWhole(value, 1, 4, &octave)) {
        settings.editOctave = octave - 1;
      } else {
        complain(number, "edit-octave takes 1 to 4");
      }
    } else if (name == "edit-step") {
      if (!ParseWhole(value, 0, 9, &settings.editStep)) {
        complain(number, "edit-step takes 0 to 9");
      }
    } else if (name == "chooser-folder") {
      if (value.empty() || value[0] == '/') {
        settings.chooserFolder = value;
      } else {
        complain(number, "chooser-folder takes an absolute folder");
      }
    }
    // Any other name belongs to another version of the program and is left alone.
  }
  return settings;
}

std::string FormatSettings(const Settings& settings) {
  return "# Vexa Tracker's settings, rewritten when they change in the program.\n"
         "# zoom: 0 fits the screen to the monitor, 1 to " +
         std::to_string(Settings::MAX_ZOOM) +
         " pixels a screen pixel; edit-octave: 1 to 4; edit-step: 0 to 9.\n"
         "zoom = " +
         std::to_string(settings.zoom) +
         "\n"
         "full-screen = " +
         (settings.fullScreen ? "yes" : "no") +
         "\n"
         "keyboard-layout = " +
         settings.keyboardLayout +
         "\n"
         "edit-octave = " +
         std::to_string(settings.editOctave + 1) +
         "\n"
         "edit-step = " +
         std::to_string(settings.editStep) +
         "\n"
         "chooser-folder = " +
         settings.chooserFolder + "\n";
}

std::string SettingsPath() {
  const std::string folder = XdgFolder("XDG_CONFIG_HOME", ".config");
  return folder.empty() ? folder : folder + "/vexa-tracker/settings";
}

Settings LoadSettings(const std::string& path, std::string* warning) {
  warning->clear();
  if (path.empty()) {
    *warning = "no home folder for the settings; using the defaults";
    return Settings();
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *warning = errno == ENOENT
                   ? "no settings in " + path + " yet; using the defaults"
                   : "cannot read " + path + " (" + std::strerror(errno) + "); using the defaults";
    return Settings();
  }
  std::string text;
  char block[4096];
  size_t count = 0;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, count);
  const bool failed = std::ferror(file) != 0;
  const int reason = errno;
  std::fclose(file);
  if (failed) {
    *warning = "cannot read " + path + " (" + std::strerror(reason) + "); using the defaults";
    return Settings();
  }
  std::string problem;
  const Settings settings = ParseSettings(text, &problem);
  if (!problem.empty()) *warning = path + ": " + problem + "; using the default there";
  return settings;
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string* error) {
  if (path.empty()) {
    *error = "no home folder for the settings";
    return false;
  }
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
    *error = "cannot make the folder of " + path + ": " + std::strerror(errno);
    return false;
  }
  FileReplacement replacement;
  const std::string text = FormatSettings(settings);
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
