// Every key and chord the program acts on, with where it acts and what it does. The README's
// key table, the usage text and the manual page are checked against this list, so a key the
// program learns goes in here first.
#pragma once

#include <cstddef>

// Where a key acts. A key may act in several places, one entry each.
enum class KeyPlace {
  ANY_MODE,       // editing, standby and while the song plays
  NOT_PLAYING,    // editing and standby
  PATTERN,        // on the pattern's cursor, editing and standby
  NOTE_COLUMN,    // the cursor on a note column (editing writes, standby only sounds)
  VOLUME_COLUMN,  // the cursor on a volume column, editing mode
  TEXT_BOX,       // typing the song's name or an instrument's description
  EXPORTING,      // while an export runs
  QUESTION,       // the status line asks before a save, a load or the close goes ahead
  RESTORE_OFFER,  // the status line offers a copy left behind by a tracker that ended
  WINDOW,         // the window, in every mode
};

struct KeyBinding {
  // The key or chord as the user writes it: "Space", "Ctrl+Shift+Z", "Alt+0 to Alt+9"; a
  // group of character keys is written with spaces between them.
  const char* keys;
  KeyPlace place;
  // What it does, in a few words.
  const char* command;
};

extern const KeyBinding KEY_TABLE[];
extern const size_t KEY_TABLE_SIZE;

// The place's name in a few words ("any mode", "text box" …).
const char* KeyPlaceName(KeyPlace place);
