/*
 * Keeps every key binding in one table and answers the input code's questions from it. Each entry
 * gives the keys as shown, the place it acts in, what it does, its command, the modifier chord,
 * and a key code or range of codes. LookUpKey turns one key, chord and place into a command and
 * the key's offset in its range. CommandHits counts this update's presses of a command over all
 * its entries in any place, and CommandHeld asks whether any of its unmodified keys is down. An
 * entry without Shift also takes the Shift chord unless another entry claims that Shift chord for
 * the same key.
 */
#include "tracker/input/key_table.h"

#include <array>

#include "runtime/key_codes.h"
#include "tracker/input/tracker_input.h"

// One entry a line (clang-format may break it): the keys as written, the place, what they do, the
// command, how they are held and the key code (a range: the first and the last).
constexpr KeyBinding KEY_TABLE[] = {
    // The tracker's update (tracker/tracker.cpp, tracker/controls.cpp, tracker/file_commands.cpp).
    {"Space", KeyPlace::ANY_MODE, "editing mode / standby (not while typing in a text box)",
     KeyCommand::EDIT_TOGGLE, KeyMods::NONE, KEY_SPACE},
    {"F1", KeyPlace::ANY_MODE, "play from the first position; again: stop",
     KeyCommand::PLAY_FROM_START, KeyMods::NONE, KEY_F1},
    {"F2", KeyPlace::ANY_MODE, "play from the current position; again: stop",
     KeyCommand::PLAY_FROM_POSITION, KeyMods::NONE, KEY_F2},
    {"F3", KeyPlace::ANY_MODE, "loop the current position's pattern; again: stop",
     KeyCommand::LOOP_PATTERN, KeyMods::NONE, KEY_F3},
    {"Shift+F3", KeyPlace::ANY_MODE, "loop the pattern from the cursor's row; again: stop",
     KeyCommand::LOOP_FROM_CURSOR, KeyMods::SHIFT, KEY_F3},
    {"Scroll Lock", KeyPlace::ANY_MODE, "follow the playing row on or off",
     KeyCommand::FOLLOW_TOGGLE, KeyMods::NONE, KEY_SCROLL_LOCK},
    {"Ctrl+F", KeyPlace::ANY_MODE, "follow the playing row on or off", KeyCommand::FOLLOW_TOGGLE,
     KeyMods::CTRL, 'F'},
    {"F5 to F8", KeyPlace::ANY_MODE, "mute or unmute channel 1 to 4", KeyCommand::MUTE_CHANNEL,
     KeyMods::NONE, KEY_F5, KEY_F8},
    {"Shift+F5 to Shift+F8", KeyPlace::ANY_MODE,
     "solo channel 1 to 4 (the others fall silent at once); again: all four sound",
     KeyCommand::SOLO_CHANNEL, KeyMods::SHIFT, KEY_F5, KEY_F8},
    {"Ctrl+Z", KeyPlace::ANY_MODE, "undo", KeyCommand::UNDO, KeyMods::CTRL, 'Z'},
    {"Ctrl+Y", KeyPlace::ANY_MODE, "redo", KeyCommand::REDO, KeyMods::CTRL, 'Y'},
    {"Ctrl+Shift+Z", KeyPlace::ANY_MODE, "redo", KeyCommand::REDO, KeyMods::CTRL_SHIFT, 'Z'},
    {"Ctrl+E", KeyPlace::ANY_MODE, "export the song to a WAV file", KeyCommand::EXPORT,
     KeyMods::CTRL, 'E'},
    {"Escape", KeyPlace::EXPORTING, "stop the export", KeyCommand::STOP_EXPORT, KeyMods::NONE,
     KEY_ESCAPE},
    {"F11", KeyPlace::NOT_PLAYING, "save the song", KeyCommand::SAVE, KeyMods::NONE, KEY_F11},
    {"F12", KeyPlace::NOT_PLAYING, "load a song", KeyCommand::LOAD, KeyMods::NONE, KEY_F12},
    {"Ctrl+Shift+S", KeyPlace::NOT_PLAYING, "save the current instrument to an instrument file",
     KeyCommand::SAVE_INSTRUMENT, KeyMods::CTRL_SHIFT, 'S'},
    {"Ctrl+Shift+O", KeyPlace::NOT_PLAYING,
     "load an instrument file into the current instrument (one undo step)",
     KeyCommand::LOAD_INSTRUMENT, KeyMods::CTRL_SHIFT, 'O'},
    {"Ctrl+Shift+I", KeyPlace::NOT_PLAYING,
     "take all 15 instruments of another song file; the patterns stay (one undo step)",
     KeyCommand::TAKE_INSTRUMENTS, KeyMods::CTRL_SHIFT, 'I'},
    {"F11", KeyPlace::QUESTION, "save all the same (\"Changed! Save?\")", KeyCommand::SAVE,
     KeyMods::NONE, KEY_F11},
    {"Escape", KeyPlace::QUESTION, "drop the save (\"Changed! Save?\")", KeyCommand::CANCEL_SAVE,
     KeyMods::NONE, KEY_ESCAPE},
    {"F12", KeyPlace::QUESTION, "load, dropping the unsaved changes (\"Unsaved! Load?\")",
     KeyCommand::LOAD, KeyMods::NONE, KEY_F12},
    // The editor (tracker/editor/).
    {"Insert", KeyPlace::NOT_PLAYING,
     "insert a song position (inside the song it grows by one; not in a text box)",
     KeyCommand::INSERT_POSITION, KeyMods::NONE, KEY_INSERT},
    {"Backspace", KeyPlace::NOT_PLAYING,
     "delete a song position (inside the song it shrinks by one; not in a text box)",
     KeyCommand::DELETE_POSITION, KeyMods::NONE, KEY_BACKSPACE},
    {"Ctrl+D", KeyPlace::NOT_PLAYING,
     "clone the position: its pattern copied into the lowest free one, inserted after it",
     KeyCommand::CLONE_POSITION, KeyMods::CTRL, 'D'},
    {"F9", KeyPlace::NOT_PLAYING, "copy the current channel's track", KeyCommand::COPY_TRACK,
     KeyMods::NONE, KEY_F9},
    {"F10", KeyPlace::NOT_PLAYING, "paste the copied track into the current channel",
     KeyCommand::PASTE_TRACK, KeyMods::NONE, KEY_F10},
    {"Tab", KeyPlace::PATTERN, "next channel", KeyCommand::NEXT_CHANNEL, KeyMods::NONE, KEY_TAB},
    {"Left", KeyPlace::PATTERN, "previous column", KeyCommand::PREVIOUS_COLUMN, KeyMods::NONE,
     KEY_LEFT},
    {"Right", KeyPlace::PATTERN, "next column", KeyCommand::NEXT_COLUMN, KeyMods::NONE, KEY_RIGHT},
    {"Up", KeyPlace::PATTERN, "previous row (hold to repeat)", KeyCommand::PREVIOUS_ROW,
     KeyMods::NONE, KEY_UP},
    {"Down", KeyPlace::PATTERN, "next row (hold to repeat)", KeyCommand::NEXT_ROW, KeyMods::NONE,
     KEY_DOWN},
    {"Page Up", KeyPlace::PATTERN, "previous song position", KeyCommand::PREVIOUS_POSITION,
     KeyMods::NONE, KEY_PAGEUP},
    {"Page Down", KeyPlace::PATTERN, "next song position", KeyCommand::NEXT_POSITION, KeyMods::NONE,
     KEY_PAGEDOWN},
    {"Shift+Tab", KeyPlace::PATTERN, "stretch the block to the next channel",
     KeyCommand::STRETCH_NEXT_CHANNEL, KeyMods::SHIFT, KEY_TAB},
    {"Shift+Left", KeyPlace::PATTERN, "stretch the block one column left", KeyCommand::STRETCH_LEFT,
     KeyMods::SHIFT, KEY_LEFT},
    {"Shift+Right", KeyPlace::PATTERN, "stretch the block one column right",
     KeyCommand::STRETCH_RIGHT, KeyMods::SHIFT, KEY_RIGHT},
    {"Shift+Up", KeyPlace::PATTERN, "stretch the block one row up", KeyCommand::STRETCH_UP,
     KeyMods::SHIFT, KEY_UP},
    {"Shift+Down", KeyPlace::PATTERN, "stretch the block one row down", KeyCommand::STRETCH_DOWN,
     KeyMods::SHIFT, KEY_DOWN},
    {"Shift+Page Up", KeyPlace::PATTERN, "stretch the block to the first row",
     KeyCommand::STRETCH_TO_FIRST_ROW, KeyMods::SHIFT, KEY_PAGEUP},
    {"Shift+Page Down", KeyPlace::PATTERN, "stretch the block to the last row",
     KeyCommand::STRETCH_TO_LAST_ROW, KeyMods::SHIFT, KEY_PAGEDOWN},
    {"Shift+Insert", KeyPlace::PATTERN, "insert an empty row in the cursor's channel",
     KeyCommand::INSERT_ROW, KeyMods::SHIFT, KEY_INSERT},
    {"Shift+Backspace", KeyPlace::PATTERN,
     "delete the row above the cursor in the cursor's channel", KeyCommand::DELETE_ROW,
     KeyMods::SHIFT, KEY_BACKSPACE},
    {"Ctrl+Shift+Insert", KeyPlace::PATTERN, "insert an empty row in all four channels",
     KeyCommand::INSERT_ROW_ALL_CHANNELS, KeyMods::CTRL_SHIFT, KEY_INSERT},
    {"Ctrl+Shift+Backspace", KeyPlace::PATTERN,
     "delete the row above the cursor in all four channels", KeyCommand::DELETE_ROW_ALL_CHANNELS,
     KeyMods::CTRL_SHIFT, KEY_BACKSPACE},
    {"Escape", KeyPlace::PATTERN, "drop the block", KeyCommand::DROP_BLOCK, KeyMods::NONE,
     KEY_ESCAPE},
    {"Ctrl+C", KeyPlace::PATTERN, "copy the block (or the cursor's cell)", KeyCommand::COPY_BLOCK,
     KeyMods::CTRL, 'C'},
    {"Ctrl+X", KeyPlace::PATTERN, "cut the block (or the cursor's cell)", KeyCommand::CUT_BLOCK,
     KeyMods::CTRL, 'X'},
    {"Ctrl+V", KeyPlace::PATTERN, "paste the block at the cursor", KeyCommand::PASTE_BLOCK,
     KeyMods::CTRL, 'V'},
    {"Ctrl+Up", KeyPlace::PATTERN, "transpose the block a semitone up", KeyCommand::SEMITONE_UP,
     KeyMods::CTRL, KEY_UP},
    {"Ctrl+Down", KeyPlace::PATTERN, "transpose the block a semitone down",
     KeyCommand::SEMITONE_DOWN, KeyMods::CTRL, KEY_DOWN},
    {"Ctrl+Shift+Up", KeyPlace::PATTERN, "transpose the block an octave up", KeyCommand::OCTAVE_UP,
     KeyMods::CTRL_SHIFT, KEY_UP},
    {"Ctrl+Shift+Down", KeyPlace::PATTERN, "transpose the block an octave down",
     KeyCommand::OCTAVE_DOWN, KeyMods::CTRL_SHIFT, KEY_DOWN},
    {"Alt+0 to Alt+9", KeyPlace::PATTERN, "the edit step", KeyCommand::EDIT_STEP, KeyMods::ALT, '0',
     '9'},
    {"Delete", KeyPlace::PATTERN, "empty the cell and move down, or the block shown (editing mode)",
     KeyCommand::CLEAR_CELL, KeyMods::TYPED, CHAR_DELETE},
    {"y s x d c v g b h n j m", KeyPlace::NOTE_COLUMN, "the notes of the edit octave",
     KeyCommand::NOTE, KeyMods::TYPED, 0},
    {"q 2 w 3 e r 5 t 6 z 7 u", KeyPlace::NOTE_COLUMN, "the notes one octave up", KeyCommand::NOTE,
     KeyMods::TYPED, 0},
    {"i 9 o 0 p", KeyPlace::NOTE_COLUMN, "the notes two octaves up", KeyCommand::NOTE,
     KeyMods::TYPED, 0},
    {"< + # - .", KeyPlace::NOTE_COLUMN,
     "note off, slide down, slide up, pattern end, clear the note", KeyCommand::NOTE_SIGN,
     KeyMods::TYPED, 0},
    {"0 to 9", KeyPlace::VOLUME_COLUMN, "volume digit", KeyCommand::VOLUME_DIGIT, KeyMods::TYPED,
     0},
    {"a to f", KeyPlace::VOLUME_COLUMN, "volume digit", KeyCommand::VOLUME_DIGIT, KeyMods::TYPED,
     0},
    // The text boxes (tracker/editor/text_entry.cpp).
    {"Enter", KeyPlace::TEXT_BOX, "keep the text", KeyCommand::KEEP_TEXT, KeyMods::TYPED,
     CHAR_ENTER},
    {"Escape", KeyPlace::TEXT_BOX, "put the old text back", KeyCommand::RESTORE_TEXT,
     KeyMods::TYPED, CHAR_ESCAPE},
    {"Backspace", KeyPlace::TEXT_BOX, "remove the last character",
     KeyCommand::REMOVE_LAST_CHARACTER, KeyMods::TYPED, CHAR_BACKSPACE},
    {"Delete", KeyPlace::TEXT_BOX, "remove the last character", KeyCommand::REMOVE_LAST_CHARACTER,
     KeyMods::TYPED, CHAR_DELETE},
    // The program's window and the restore offer (app/tracker_application.cpp).
    {"Alt+Enter", KeyPlace::WINDOW, "full screen and back", KeyCommand::FULL_SCREEN, KeyMods::ALT,
     KEY_ENTER},
    // "+" is Shift+"=" on a US keyboard; on a German one it is a key of its own with this code,
    // pressed without Shift, and counts through "Ctrl+=".
    {"Ctrl+Plus", KeyPlace::WINDOW, "zoom one step larger", KeyCommand::ZOOM_LARGER,
     KeyMods::CTRL_SHIFT, KEY_EQUALS_SIGN},
    {"Ctrl+=", KeyPlace::WINDOW, "zoom one step larger", KeyCommand::ZOOM_LARGER, KeyMods::CTRL,
     KEY_EQUALS_SIGN},
    {"Ctrl+Keypad +", KeyPlace::WINDOW, "zoom one step larger", KeyCommand::ZOOM_LARGER,
     KeyMods::CTRL, KEY_PAD_PLUS},
    {"Ctrl+Minus", KeyPlace::WINDOW, "zoom one step smaller", KeyCommand::ZOOM_SMALLER,
     KeyMods::CTRL, KEY_MINUS_SIGN},
    {"Ctrl+Keypad -", KeyPlace::WINDOW, "zoom one step smaller", KeyCommand::ZOOM_SMALLER,
     KeyMods::CTRL, KEY_PAD_MINUS},
    {"Ctrl+0", KeyPlace::WINDOW, "the zoom the program starts at", KeyCommand::ZOOM_START,
     KeyMods::CTRL, KEY_DIGIT_0},
    {"Ctrl+Keypad 0", KeyPlace::WINDOW, "the zoom the program starts at", KeyCommand::ZOOM_START,
     KeyMods::CTRL, KEY_PAD_0},
    {"Y", KeyPlace::RESTORE_OFFER, "restore the copy", KeyCommand::RESTORE_COPY, KeyMods::NONE,
     'Y'},
    {"N", KeyPlace::RESTORE_OFFER, "decline: the copy is removed", KeyCommand::DECLINE_COPY,
     KeyMods::NONE, 'N'},
    {"Escape", KeyPlace::RESTORE_OFFER, "decline: the copy is removed", KeyCommand::DECLINE_COPY,
     KeyMods::NONE, KEY_ESCAPE},
};

// Derived from the array's size, so an entry added to the table is counted without any other
// change.
const size_t KEY_TABLE_SIZE = sizeof(KEY_TABLE) / sizeof(KEY_TABLE[0]);

namespace {

// A lastKey of 0 marks a single-key entry, whose range is then the key alone: F5 to F8 ends at
// KEY_F8, and F11 ends at KEY_F11.
constexpr int LastKey(const KeyBinding& entry) {
  return entry.lastKey != 0 ? entry.lastKey : entry.key;
}

// Typed entries and entries with key 0, such as the note and volume letters, cover no key here,
// which keeps them out of ShiftTaken and CommandHits.
constexpr bool Covers(const KeyBinding& entry, int key) {
  return entry.mods != KeyMods::TYPED && entry.key != 0 && entry.key <= key &&
         key <= LastKey(entry);
}

// The same chord with Shift held too; the chord itself when Shift has no part in it.
constexpr KeyMods WithShift(KeyMods mods) {
  // Shift, Ctrl+Shift, Alt and typed chords come back unchanged, so ShiftTaken answers false for
  // them and LookUpKey gives them no Shift fallback.
  if (mods == KeyMods::NONE) return KeyMods::SHIFT;
  if (mods == KeyMods::CTRL) return KeyMods::CTRL_SHIFT;
  return mods;
}

// Whether an entry of the table takes the key with Shift added to `mods`: then an entry with
// `mods` acts only without Shift.
bool ShiftTaken(int key, KeyMods mods) {
  const KeyMods shifted = WithShift(mods);
  if (shifted == mods) return false;
  // The whole table is searched regardless of place: the Shift+F3 entry makes F3 a key taken with
  // Shift, and the Ctrl+Shift+Z entry does the same for Ctrl+Z, wherever either is read.
  for (const KeyBinding& entry : KEY_TABLE) {
    if (entry.mods == shifted && Covers(entry, key)) return true;
  }
  return false;
}

// Presses of one key as an entry with `mods` counts them.
int ChordHits(TrackerInput& input, int key, KeyMods mods) {
  // For the no-Shift chords the presses made with Shift are taken off when another entry owns the
  // Shift form, so each press goes to exactly one of the two entries.
  switch (mods) {
    case KeyMods::NONE:
      return input.KeyHits(key) - (ShiftTaken(key, mods) ? input.ShiftHits(key) : 0);
    case KeyMods::SHIFT:
      // Shift chords count only the presses made with Shift held, with nothing taken off.
      return input.ShiftHits(key);
    case KeyMods::CTRL:
      // E.g. a Ctrl+Shift+Z press is taken off Ctrl+Z's UNDO count and left to REDO's Ctrl+Shift+Z
      // entry.
      return input.ShortcutHits(key) - (ShiftTaken(key, mods) ? input.ShiftShortcutHits(key) : 0);
    case KeyMods::CTRL_SHIFT:
      return input.ShiftShortcutHits(key);
    case KeyMods::ALT:
      // Alt chords have no Shift rival, since WithShift leaves ALT alone, so their presses are
      // counted whole.
      return input.AltHits(key);
    // Typed entries have no chord to count and give 0.
    case KeyMods::TYPED:
      break;
  }
  return 0;
}

// Whether an earlier entry gives the same command with the same keys (one key listed for two
// places): its presses are counted once.
bool Repeats(size_t index) {
  const KeyBinding& entry = KEY_TABLE[index];
  // F11 for SAVE and F12 for LOAD each appear under NOT_PLAYING and under QUESTION. Because
  // CommandHits ignores the place, one press would otherwise count twice. Only earlier entries are
  // compared, so the first of such a pair is the one counted.
  for (size_t k = 0; k < index; ++k) {
    const KeyBinding& earlier = KEY_TABLE[k];
    if (earlier.id == entry.id && earlier.mods == entry.mods && earlier.key == entry.key &&
        LastKey(earlier) == LastKey(entry)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Entries are tried in table order and the first match wins. The second value is the key's offset
// in the entry's range, e.g. F7 against F5 to F8 gives MUTE_CHANNEL with 2.
KeyLookup LookUpKey(int key, KeyMods mods, KeyPlace place) {
  for (const KeyBinding& entry : KEY_TABLE) {
    if (entry.place != place || entry.key == 0 || key < entry.key || key > LastKey(entry)) {
      continue;
    }
    // An exact chord matches, and so does the Shift form of the entry's chord when no entry takes
    // that Shift chord for this key. Shift+F1 thus still plays from the start, while Shift+F3
    // skips the F3 entry and reaches LOOP_FROM_CURSOR.
    const bool matches = entry.mods == mods || (mods == WithShift(entry.mods) &&
                                                mods != entry.mods && !ShiftTaken(key, entry.mods));
    if (matches) return {entry.id, key - entry.key};
  }
  // No entry matched, so a default-constructed KeyLookup comes back.
  return {};
}

// Presses are summed over every entry of the command in any place, so Ctrl+Y and Ctrl+Shift+Z
// together make REDO's count. A negative nth counts the whole range; otherwise only the key at
// that offset counts, e.g. MUTE_CHANNEL with nth 1 reads F6 alone.
int CommandHits(TrackerInput& input, KeyCommand command, int nth) {
  int hits = 0;
  for (size_t i = 0; i < KEY_TABLE_SIZE; ++i) {
    const KeyBinding& entry = KEY_TABLE[i];
    // Covers(entry, entry.key) fails for typed and key-0 entries, which are thereby skipped.
    // Repeated entries are skipped too, so a shared key counts once.
    if (entry.id != command || !Covers(entry, entry.key) || Repeats(i)) continue;
    for (int key = entry.key; key <= LastKey(entry); ++key) {
      if (nth < 0 || key - entry.key == nth) hits += ChordHits(input, key, entry.mods);
    }
  }
  return hits;
}

// Only entries without modifiers are consulted, and any key of a range being down is enough. For
// FOLLOW_TOGGLE that means Scroll Lock is read, but the Ctrl+F entry is not.
bool CommandHeld(TrackerInput& input, KeyCommand command) {
  for (const KeyBinding& entry : KEY_TABLE) {
    if (entry.id != command || entry.mods != KeyMods::NONE) continue;
    for (int key = entry.key; key <= LastKey(entry); ++key) {
      if (input.KeyDown(key)) return true;
    }
  }
  return false;
}

// Reads Shift as down at this moment, through KeyDown rather than through any press count.
bool ShiftHeld(TrackerInput& input) {
  return input.KeyDown(KEY_SHIFT);
}

const char* KeyPlaceName(KeyPlace place) {
  switch (place) {
    case KeyPlace::ANY_MODE:
      return "any mode";
    case KeyPlace::NOT_PLAYING:
      return "editing, recording or standby";
    case KeyPlace::PATTERN:
      return "pattern";
    case KeyPlace::NOTE_COLUMN:
      return "note column";
    case KeyPlace::VOLUME_COLUMN:
      return "volume column";
    case KeyPlace::TEXT_BOX:
      return "text box";
    case KeyPlace::EXPORTING:
      return "exporting";
    case KeyPlace::QUESTION:
      return "status line question";
    case KeyPlace::RESTORE_OFFER:
      return "restore offer";
    case KeyPlace::WINDOW:
      return "window";
  }
  // A value outside the enumeration gets an empty name.
  return "";
}
