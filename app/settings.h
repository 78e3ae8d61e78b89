// The settings the tracker remembers between runs, in a small text file of "name = value" lines
// in the user's configuration folder ($XDG_CONFIG_HOME/vexa-tracker/settings, by default
// ~/.config/vexa-tracker/settings). The file is rewritten whole (never half) when a setting
// changes; a missing or broken file gives the defaults and a one-line warning, never a failed
// start.
#pragma once

#include <string>

struct Settings {
  static constexpr int MAX_ZOOM = 16;
  // The screen's zoom: 0 chooses it from the monitor, 1 to MAX_ZOOM is that many pixels a
  // screen pixel.
  int zoom = 0;
  bool fullScreen = false;
  std::string keyboardLayout = "DE";  // "DE" or "US", as the "Layout" toggle shows it
  int editOctave = 2;                 // 0 to 3, as the editor holds it (shown as 1 to 4)
  int editStep = 1;                   // 0 to 9: rows the cursor moves on after a note
  std::string chooserFolder;          // the file chooser's last folder; empty: the songs folder

  bool operator==(const Settings& other) const;
  bool operator!=(const Settings& other) const { return !(*this == other); }
};

// The settings in a file's text. Lines are "name = value"; blank lines and lines starting with
// "#" are skipped, and names this version does not know are ignored, so that a newer version's
// file still reads. A line that is not "name = value" or a value out of range leaves that
// setting at its default and sets problem to a short reason (the first one found).
Settings ParseSettings(const std::string& text, std::string* problem);
// The file's text for the settings.
std::string FormatSettings(const Settings& settings);

// $XDG_CONFIG_HOME/vexa-tracker/settings, or ~/.config/vexa-tracker/settings when
// XDG_CONFIG_HOME is unset, empty or not absolute; empty when there is no home either.
std::string SettingsPath();

// Reads the settings file at path. A missing, unreadable or broken file gives what could be read
// over the defaults and a one-line warning in warning ("" when the file was read whole).
Settings LoadSettings(const std::string& path, std::string* warning);
// Writes the settings whole or not at all, making the folder when needed; false with the reason
// in error.
bool SaveSettings(const std::string& path, const Settings& settings, std::string* error);
