// Every key and chord the program acts on, with where it acts, what it does and the command it
// gives. The README's key table, the usage text and the manual page are checked against this
// list, and the code that reads keys asks for commands, never for key codes: a key the program
// learns is one line here plus the code that acts on its command.
#pragma once

#include <cstddef>

class TrackerInput;

// Where a key acts. A key may act in several places, one entry each.
enum class KeyPlace {
  ANY_MODE,       // editing, standby and while the song plays
  NOT_PLAYING,    // editing and standby (and recording, where the editor is on)
  PATTERN,        // on the pattern's cursor, editing and standby
  NOTE_COLUMN,    // the cursor on a note column (editing writes, standby only sounds)
  VOLUME_COLUMN,  // the cursor on a volume column, editing mode
  TEXT_BOX,       // typing the song's name or an instrument's description
  EXPORTING,      // while an export runs
  QUESTION,       // the status line asks before a save, a load or the close goes ahead
  RESTORE_OFFER,  // the status line offers a copy left behind by a tracker that ended
  WINDOW,         // the window, in every mode
};

// What a key makes the program do. Entries of several keys or places may give one command.
enum class KeyCommand {
  NONE,
  // The tracker's update.
  EDIT_TOGGLE,
  PLAY_FROM_START,
  PLAY_FROM_POSITION,
  LOOP_PATTERN,
  LOOP_FROM_CURSOR,
  FOLLOW_TOGGLE,
  MUTE_CHANNEL,  // the n-th key of the range mutes channel n + 1
  SOLO_CHANNEL,  // the n-th key of the range solos channel n + 1
  UNDO,
  REDO,
  EXPORT,
  STOP_EXPORT,
  SAVE,
  LOAD,
  CANCEL_SAVE,
  SAVE_INSTRUMENT,
  LOAD_INSTRUMENT,
  TAKE_INSTRUMENTS,
  // The editor.
  INSERT_POSITION,
  DELETE_POSITION,
  CLONE_POSITION,
  INSERT_ROW,
  DELETE_ROW,
  INSERT_ROW_ALL_CHANNELS,
  DELETE_ROW_ALL_CHANNELS,
  COPY_TRACK,
  PASTE_TRACK,
  NEXT_CHANNEL,
  PREVIOUS_COLUMN,
  NEXT_COLUMN,
  PREVIOUS_ROW,
  NEXT_ROW,
  PREVIOUS_POSITION,
  NEXT_POSITION,
  STRETCH_NEXT_CHANNEL,
  STRETCH_LEFT,
  STRETCH_RIGHT,
  STRETCH_UP,
  STRETCH_DOWN,
  STRETCH_TO_FIRST_ROW,
  STRETCH_TO_LAST_ROW,
  DROP_BLOCK,
  COPY_BLOCK,
  CUT_BLOCK,
  PASTE_BLOCK,
  SEMITONE_UP,
  SEMITONE_DOWN,
  OCTAVE_UP,
  OCTAVE_DOWN,
  EDIT_STEP,  // the n-th key of the range sets the edit step n
  CLEAR_CELL,
  // The typed characters the note and volume columns map themselves (the piano rows, the note
  // column's signs and the volume digits).
  NOTE,
  NOTE_SIGN,
  VOLUME_DIGIT,
  // The text boxes.
  KEEP_TEXT,
  RESTORE_TEXT,
  REMOVE_LAST_CHARACTER,
  // The window and the restore offer.
  FULL_SCREEN,
  ZOOM_LARGER,
  ZOOM_SMALLER,
  ZOOM_START,
  RESTORE_COPY,
  DECLINE_COPY,
};

// How a key is held or read. Ctrl and Alt are always as written. An entry without Shift acts
// with Shift held too, unless another entry of the table takes the same key with Shift (then
// "Tab" is Tab alone and "Shift+Tab" the other command).
enum class KeyMods {
  NONE,
  SHIFT,
  CTRL,
  CTRL_SHIFT,
  ALT,
  // Not a press but a typed character (`key` is the character), read where the characters
  // are read: the text boxes and the pattern's cells.
  TYPED,
};

struct KeyBinding {
  // The key or chord as the user writes it: "Space", "Ctrl+Shift+Z", "Alt+0 to Alt+9"; a
  // group of character keys is written with spaces between them.
  const char* keys;
  KeyPlace place;
  // What it does, in a few words.
  const char* command;
  KeyCommand id;
  KeyMods mods;
  // The key code (runtime/key_codes.h), or the character for a typed one; 0 for the groups of
  // characters the editor maps itself. A range of keys runs on to `lastKey` (0: the one key).
  int key;
  int lastKey = 0;
};

extern const KeyBinding KEY_TABLE[];
extern const size_t KEY_TABLE_SIZE;

// The place's name in a few words ("any mode", "text box" …).
const char* KeyPlaceName(KeyPlace place);

// The command a key pressed (or a character typed, with KeyMods::TYPED) gives in a place, and
// which key of the entry's range it is; KeyCommand::NONE when the table has none there.
struct KeyLookup {
  KeyCommand command = KeyCommand::NONE;
  int nth = 0;
};
KeyLookup LookUpKey(int key, KeyMods mods, KeyPlace place);

// How often the command was given by its keys since the last update, counting only the n-th key
// of a range when `nth` is given. Typed entries never count here: their characters are read in
// order with LookUpKey.
int CommandHits(TrackerInput& input, KeyCommand command, int nth = -1);

// Whether a key of the command is held now (for the keys that repeat while held).
bool CommandHeld(TrackerInput& input, KeyCommand command);

// Whether Shift is held now: a held key with Shift stretches a block.
bool ShiftHeld(TrackerInput& input);
