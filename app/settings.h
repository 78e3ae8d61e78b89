// The settings the tracker remembers between runs, in a small text file of "name = value" lines
// in the user's configuration folder ($XDG_CONFIG_HOME/vexa-tracker/settings, by default
// ~/.config/vexa-tracker/settings). The file is rewritten whole (never half) when a setting
// changes; a missing or broken file gives the defaults and a one-line warning, never a failed
// start. Only a regular file of at most MAX_SETTINGS_FILE_BYTES is read, and the read never
// waits: anything else in the file's place (a folder, a FIFO, a device, a huge file, one the user
// may not read) gives the defaults and is left as it is.
#pragma once

#include <cstddef>
#include <string>

// A settings file holds a few short lines; anything larger is not one.
constexpr size_t MAX_SETTINGS_FILE_BYTES = 64 * 1024;

struct Settings {
  static constexpr int MAX_ZOOM = 16;
  // The screen's zoom: 0 chooses it from the monitor, 1 to MAX_ZOOM is that many pixels a
  // screen pixel.
  int zoom = 0;
  bool fullScreen = false;
  std::string keyboardLayout = "DE";  // "DE" or "US", as the "Layout" toggle shows it
  int editOctave = 2;                 // 0 to 3, as the editor holds it and OCT shows it
  int editStep = 1;                   // 0 to 9: rows the cursor moves on after a note
  bool follow = true;                 // the view follows the playing row
  std::string chooserFolder;          // the file chooser's last folder; empty: the songs folder
  // The sound mixer's update size in sample frames (OpenAL Soft's period_size): a note starts
  // at the mixer's next update, so smaller updates sound notes sooner and cost more processor
  // time; too small for the sound card gives drop-outs. Read at the start only.
  static constexpr int MIN_AUDIO_PERIOD = 64;
  static constexpr int MAX_AUDIO_PERIOD = 4096;
  int audioPeriod = 256;

  bool operator==(const Settings& other) const;
  bool operator!=(const Settings& other) const { return !(*this == other); }
};

// The settings in a file's text. Lines are "name = value"; blank lines and lines starting with
// "#" are skipped, and names this version does not know are ignored, so that a newer version's
// file still reads. A line that is not "name = value" or a value out of range leaves that
// setting at its default and sets problem to a short reason (the first one found).
//
// The edit octave is "octave", 0 to 3 as the screen shows it. Earlier versions wrote it as
// "edit-octave", 1 to 4; that line is still read (unless an "octave" line is there too) and sets
// olderForm, so the caller can rewrite the file in the current form. A new name rather than a
// version line keeps an earlier version from misreading a current file: it ignores "octave" and
// keeps its default.
Settings ParseSettings(const std::string& text, std::string* problem, bool* olderForm = nullptr);
// The file's text for the settings.
std::string FormatSettings(const Settings& settings);

// $XDG_CONFIG_HOME/vexa-tracker/settings, or ~/.config/vexa-tracker/settings when
// XDG_CONFIG_HOME is unset, empty or not absolute; empty when there is no home either.
std::string SettingsPath();

// What reading the settings file found.
enum class SettingsFileState {
  kMissing,     // no file there yet: the defaults, which may be written
  kRead,        // read (a broken line keeps its default and gives a warning)
  kOlderForm,   // read whole, written by an earlier version: rewrite it in the current form
  kUnreadable,  // something is there that cannot be read as settings: leave it as it is
};

struct SettingsFile {
  Settings settings;
  SettingsFileState state = SettingsFileState::kMissing;
  std::string warning;  // one line; "" when the file was read whole in the current form
};

// Reads the settings file at path: what could be read over the defaults, what was found, and a
// one-line warning for a missing, unreadable or broken file.
SettingsFile LoadSettings(const std::string& path);
// Writes the settings whole or not at all, making the folder when needed; false with the reason
// in error.
bool SaveSettings(const std::string& path, const Settings& settings, std::string* error);
