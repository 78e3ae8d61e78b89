// The tracker's modes and how the two toggles move between them.
#pragma once

#include "runtime/text.h"

enum EngineMode {
  MODE_EDITING = 0,  // typed notes are written and previewed
  MODE_PLAYING = 1,  // the song plays; the editor is off
  MODE_STANDBY = 2,  // typed notes are only previewed
  // The song plays, started from editing mode: the editor stays on and every edit goes into the
  // song as it plays.
  MODE_RECORDING = 3,
};

// Whether the song plays in the mode (playing or recording).
constexpr bool Plays(EngineMode mode) {
  return mode == MODE_PLAYING || mode == MODE_RECORDING;
}
// Whether the editor writes into the song in the mode (editing or recording).
constexpr bool Writes(EngineMode mode) {
  return mode == MODE_EDITING || mode == MODE_RECORDING;
}

// Where a toggle leads, and the status text the new mode shows (none: the status stays).
struct ModeChange {
  EngineMode to;
  const char16_t* status;
};

// Space and the "edit" button: standby -> editing, editing -> standby, playing or recording ->
// standby.
ModeChange EditToggle(EngineMode from);
// F1, F2, F3 and the "play" button: standby -> playing, editing -> recording, playing or
// recording -> standby.
ModeChange PlayToggle(EngineMode from);

// The mode the tracker is in and the status line's text.
struct TrackerStatus {
  EngineMode mode = MODE_STANDBY;
  String text;

  // Updates a message keeps the status line while the song plays before the play state's text
  // comes back: two seconds at 51 updates a second.
  static constexpr int MESSAGE_UPDATES = 102;
  int messageUpdates = 0;

  // Shows a message that says what a command did; while the song plays it stays readable for
  // MESSAGE_UPDATES updates.
  void Say(const String& message) {
    text = message;
    messageUpdates = MESSAGE_UPDATES;
  }
  // The play state's text, unless a message is still being shown; counts the message's updates.
  void ShowPlayState(const char16_t* playText) {
    if (messageUpdates > 0) {
      --messageUpdates;
      return;
    }
    if (text != playText) text = playText;
  }
  // A mode change's text replaces any message at once.
  void ShowModeText(const char16_t* modeText) {
    messageUpdates = 0;
    text = modeText;
  }
};
