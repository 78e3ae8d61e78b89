// Saving and loading songs. A song is saved in the data folder's "songs" folder under its name,
// which must be one file name there, or back to the file the chooser loaded it from. With the
// desktop's dialogs a save is confirmed in a box and a load picks the file in the chooser;
// without them a save is confirmed by pressing F11 again and a load takes the name in the name
// box. Each operation returns the status text to show.
#pragma once

#include <string>

#include "runtime/text.h"
#include "tracker/song.h"
#include "tracker/song_dialogs.h"

// Whether a song name is one file name inside the songs folder: not empty, no "/", no NUL, and
// neither "." nor "..".
bool IsSongFileName(const String& name);

class SongStore {
 public:
  SongStore(Song& song, SongDialogs& dialogs) : song(song), dialogs(dialogs) {}

  // Saves the song under the name after the user confirmed it; with confirm unset (the user
  // already chose to save) without asking.
  String Save(const String& name, bool confirm = true);
  // Asks for a song file and loads it; the song's name becomes the chosen file's name. Empty
  // text when the user cancelled the chooser: then nothing changed.
  String Load();
  // Loads the file at path as if it had been chosen (a song named on the command line).
  String LoadChosen(const String& path);

  // Whether a save waits for its confirmation on the status line (no dialog program).
  bool AwaitingConfirmation() const { return awaiting; }
  // Drops the save that waits for its confirmation.
  String CancelSave();

 private:
  // Where a save of the name goes: the file the song came from when the name is still that
  // file's name, else the name in the songs folder; empty when the name is not a file name.
  std::string SavePath(const String& name);
  String LoadFile(const std::string& path);

  Song& song;
  SongDialogs& dialogs;
  bool awaiting = false;
  String awaitingName;
  // The file the chooser loaded the song from, and that file's name.
  std::string sourcePath;
  String sourceName;
};
