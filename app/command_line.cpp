/*
 * Turns the program's arguments into a TrackerCommandLine and supplies the two texts main prints
 * for --help and --version. Parsing walks the arguments once, sorting each into a flag or a file
 * name, and checks the file names only afterwards. The caller's result is written only when every
 * check passes, so on failure it keeps what it held before.
 */
#include "app/command_line.h"

bool ParseTrackerCommandLine(const std::vector<std::string>& arguments,
                             TrackerCommandLine* commandLine, std::string* error) {
  // Filled locally and copied out at the end, so a failed parse leaves *commandLine unchanged;
  // error is written only on failure.
  TrackerCommandLine result;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    // After "--", every argument is a file name, even one starting with '-'. A lone "-" and the
    // empty string are too short to be options, so they count as file names too, and "" later
    // fails the empty-name check.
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
      // Returns at the first unknown option, before any file check: with "song.vxt -x" the error
      // names "-x", not the song.
      return false;
    }
  }
  // With {"a", "b", "c"} the error names "b", the first file name too many.
  if (files.size() > 1) {
    *error = "only one song can be opened: " + files[1];
    return false;
  }
  // Only an empty argument gets here, since every other file name has at least one character.
  if (!files.empty() && files[0].empty()) {
    *error = "the song's file name is empty";
    return false;
  }
  // With no file name, song stays empty, and main passes that on as the start song.
  if (!files.empty()) result.song = files[0];
  *commandLine = result;
  return true;
}

// Plain text: main prints it alone for --help, and after the error line when parsing fails.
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
         "Keys (the README and the manual page say more):\n"
         "  Space                     editing mode / standby\n"
         "  F1 / F2                   play from the start / from here; again: stop\n"
         "                            (from editing mode: record into the playing song)\n"
         "  F3 / Shift+F3             loop the pattern from its first / the cursor's row\n"
         "  Scroll Lock, Ctrl+F       follow the playing row on / off\n"
         "  F5 to F8                  mute or unmute channel 1 to 4\n"
         "  Shift+F5 to Shift+F8, right click on \"on\"/\"off\"\n"
         "                            solo channel 1 to 4; again: all four sound\n"
         "  Tab, Left, Right, Up, Down, Page Up, Page Down\n"
         "                            move the cursor; Page Up / Page Down: song position\n"
         "  y s x d c v g b h n j m, q 2 w 3 e r 5 t 6 z 7 u, i 9 o 0 p\n"
         "                            notes of the edit octave, one and two octaves up\n"
         "  < + # - .                 note off, slide down, slide up, pattern end, clear\n"
         "  0 to 9, a to f            a volume digit in a volume column\n"
         "  Delete                    empty the cell, or the block shown\n"
         "  Shift+Up, Shift+Down, Shift+Left, Shift+Right, Shift+Tab, Shift+Page Up,\n"
         "  Shift+Page Down           select a block; Escape drops it\n"
         "  Ctrl+C / Ctrl+X / Ctrl+V  copy / cut / paste the block\n"
         "  Ctrl+Up, Ctrl+Down, Ctrl+Shift+Up, Ctrl+Shift+Down\n"
         "                            transpose the block a semitone, an octave\n"
         "  Alt+0 to Alt+9            the edit step\n"
         "  F9 / F10                  copy / paste the current channel's track\n"
         "  Insert / Backspace        insert / delete a song position (the song's\n"
         "                            length follows inside the song)\n"
         "  Ctrl+D                    clone the position into a free pattern after it\n"
         "  Shift+Insert / Shift+Backspace\n"
         "                            insert an empty row at the cursor / delete the\n"
         "                            row above it, in the cursor's channel\n"
         "  Ctrl+Shift+Insert / Ctrl+Shift+Backspace\n"
         "                            the same in all four channels\n"
         "  Ctrl+Z / Ctrl+Y, Ctrl+Shift+Z  undo / redo\n"
         "  F11 / F12                 save / load (again when the status line asks:\n"
         "                            go ahead; Escape drops the save)\n"
         "  Ctrl+Shift+S / Ctrl+Shift+O\n"
         "                            save / load the current instrument's file\n"
         "  Ctrl+Shift+I              take the 15 instruments of another song\n"
         "  Enter / Escape / Backspace, Delete\n"
         "                            in a text box: keep / undo / remove a letter\n"
         "  Ctrl+E                    export to WAV (Escape stops it)\n"
         "  Ctrl+Plus (Ctrl+=, Ctrl+Keypad +) / Ctrl+Minus (Ctrl+Keypad -) /\n"
         "  Ctrl+0 (Ctrl+Keypad 0)    zoom larger / smaller / back to the start's zoom\n"
         "  Alt+Enter                 full screen and back\n"
         "  Y / N, Escape             restore / decline at \"Restore? Y/N\"\n";
}

std::string TrackerVersionText() {
  // The first part is made a std::string so that + appends rather than adding two character
  // pointers.
  return std::string("vexa-tracker ") + VEXA_VERSION + "\n";
}
