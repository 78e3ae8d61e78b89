#include "tracker/input/key_table.h"

const KeyBinding KEY_TABLE[] = {
    // The tracker's update (tracker/tracker.cpp, tracker/controls.cpp, tracker/file_commands.cpp).
    {"Space", KeyPlace::ANY_MODE, "editing mode / standby (not while typing in a text box)"},
    {"F1", KeyPlace::ANY_MODE, "play from the first position; again: stop"},
    {"F2", KeyPlace::ANY_MODE, "play from the current position; again: stop"},
    {"F5 to F8", KeyPlace::ANY_MODE, "mute or unmute channel 1 to 4"},
    {"Ctrl+Z", KeyPlace::ANY_MODE, "undo"},
    {"Ctrl+Y", KeyPlace::ANY_MODE, "redo"},
    {"Ctrl+Shift+Z", KeyPlace::ANY_MODE, "redo"},
    {"Ctrl+E", KeyPlace::ANY_MODE, "export the song to a WAV file"},
    {"Escape", KeyPlace::EXPORTING, "stop the export"},
    {"F11", KeyPlace::NOT_PLAYING, "save the song"},
    {"F12", KeyPlace::NOT_PLAYING, "load a song"},
    {"F11", KeyPlace::QUESTION, "save all the same (\"Changed! Save?\")"},
    {"Escape", KeyPlace::QUESTION, "drop the save (\"Changed! Save?\")"},
    {"F12", KeyPlace::QUESTION, "load, dropping the unsaved changes (\"Unsaved! Load?\")"},
    // The editor (tracker/editor_*.cpp).
    {"Insert", KeyPlace::NOT_PLAYING, "insert a song position (not in a text box)"},
    {"Backspace", KeyPlace::NOT_PLAYING, "delete a song position (not in a text box)"},
    {"F9", KeyPlace::NOT_PLAYING, "copy the current channel's track"},
    {"F10", KeyPlace::NOT_PLAYING, "paste the copied track into the current channel"},
    {"Tab", KeyPlace::PATTERN, "next channel"},
    {"Left", KeyPlace::PATTERN, "previous column"},
    {"Right", KeyPlace::PATTERN, "next column"},
    {"Up", KeyPlace::PATTERN, "previous row (hold to repeat)"},
    {"Down", KeyPlace::PATTERN, "next row (hold to repeat)"},
    {"Page Up", KeyPlace::PATTERN, "previous song position"},
    {"Page Down", KeyPlace::PATTERN, "next song position"},
    {"Shift+Tab", KeyPlace::PATTERN, "stretch the block to the next channel"},
    {"Shift+Left", KeyPlace::PATTERN, "stretch the block one column left"},
    {"Shift+Right", KeyPlace::PATTERN, "stretch the block one column right"},
    {"Shift+Up", KeyPlace::PATTERN, "stretch the block one row up"},
    {"Shift+Down", KeyPlace::PATTERN, "stretch the block one row down"},
    {"Shift+Page Up", KeyPlace::PATTERN, "stretch the block to the first row"},
    {"Shift+Page Down", KeyPlace::PATTERN, "stretch the block to the last row"},
    {"Escape", KeyPlace::PATTERN, "drop the block"},
    {"Ctrl+C", KeyPlace::PATTERN, "copy the block (or the cursor's cell)"},
    {"Ctrl+X", KeyPlace::PATTERN, "cut the block (or the cursor's cell)"},
    {"Ctrl+V", KeyPlace::PATTERN, "paste the block at the cursor"},
    {"Ctrl+Up", KeyPlace::PATTERN, "transpose the block a semitone up"},
    {"Ctrl+Down", KeyPlace::PATTERN, "transpose the block a semitone down"},
    {"Ctrl+Shift+Up", KeyPlace::PATTERN, "transpose the block an octave up"},
    {"Ctrl+Shift+Down", KeyPlace::PATTERN, "transpose the block an octave down"},
    {"Alt+0 to Alt+9", KeyPlace::PATTERN, "the edit step"},
    {"Delete", KeyPlace::PATTERN,
     "empty the cell and move down, or the block shown (editing mode)"},
    {"y s x d c v g b h n j m", KeyPlace::NOTE_COLUMN, "the notes of the edit octave"},
    {"q 2 w 3 e r 5 t 6 z 7 u", KeyPlace::NOTE_COLUMN, "the notes one octave up"},
    {"i 9 o 0 p", KeyPlace::NOTE_COLUMN, "the notes two octaves up"},
    {"< + # - .", KeyPlace::NOTE_COLUMN,
     "note off, slide down, slide up, pattern end, clear the note"},
    {"0 to 9", KeyPlace::VOLUME_COLUMN, "volume digit"},
    {"a to f", KeyPlace::VOLUME_COLUMN, "volume digit"},
    // The text boxes (tracker/text_entry.cpp).
    {"Enter", KeyPlace::TEXT_BOX, "keep the text"},
    {"Escape", KeyPlace::TEXT_BOX, "put the old text back"},
    {"Backspace", KeyPlace::TEXT_BOX, "remove the last character"},
    {"Delete", KeyPlace::TEXT_BOX, "remove the last character"},
    // The program's window and the restore offer (app/tracker_application.cpp).
    {"Alt+Enter", KeyPlace::WINDOW, "full screen and back"},
    {"Ctrl+Plus", KeyPlace::WINDOW, "zoom one step larger"},
    {"Ctrl+=", KeyPlace::WINDOW, "zoom one step larger"},
    {"Ctrl+Keypad +", KeyPlace::WINDOW, "zoom one step larger"},
    {"Ctrl+Minus", KeyPlace::WINDOW, "zoom one step smaller"},
    {"Ctrl+Keypad -", KeyPlace::WINDOW, "zoom one step smaller"},
    {"Ctrl+0", KeyPlace::WINDOW, "the zoom the program starts at"},
    {"Ctrl+Keypad 0", KeyPlace::WINDOW, "the zoom the program starts at"},
    {"Y", KeyPlace::RESTORE_OFFER, "restore the copy"},
    {"N", KeyPlace::RESTORE_OFFER, "decline: the copy is removed"},
    {"Escape", KeyPlace::RESTORE_OFFER, "decline: the copy is removed"},
};

const size_t KEY_TABLE_SIZE = sizeof(KEY_TABLE) / sizeof(KEY_TABLE[0]);

const char* KeyPlaceName(KeyPlace place) {
  switch (place) {
    case KeyPlace::ANY_MODE:
      return "any mode";
    case KeyPlace::NOT_PLAYING:
      return "editing or standby";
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
  return "";
}
