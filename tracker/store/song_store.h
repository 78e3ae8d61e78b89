// Saving and loading songs. A song is saved in the data folder's "songs" folder under its name,
// which must be one file name there, or back to the file the chooser loaded it from. With the
// desktop's dialogs a save is confirmed in a box and a load picks the file in the chooser;
// without them a save is confirmed by pressing F11 again and a load takes the name in the name
// box. Each operation returns the status text to show.
//
// The store remembers which file it last loaded or saved and what that file was then (its
// device, inode, size and modification time). A save over that file that finds it changed since
// (another running tracker or another program wrote it) says so and asks before replacing it.
#pragma once

#include <string>

#include "runtime/text.h"
#include "tracker/song/song.h"
#include "tracker/store/song_dialogs.h"

// Whether a song name is one file name inside the songs folder: not empty, no "/", no NUL, and
// neither "." nor "..".
bool IsSongFileName(const String& name);

class SongStore {
 public:
  // What a file was when this store last read or wrote it.
  struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const FileIdentity& other) const;
  };

  SongStore(Song& song, SongDialogs& dialogs) : song(song), dialogs(dialogs) {}

  // Saves the song under the name after the user confirmed it; with confirm unset (the user
  // already chose to save) without asking, unless the file changed on disk since this store
  // loaded or saved it: that is always asked.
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
  // Without zenity or kdialog the desktop's dialogs are missing: explained once per run.
  void ExplainMissingDialogs();
  bool toldMissingDialogs = false;
  // Where a save of the name goes: the file the song came from when the name is still that
  // file's name, else the name in the songs folder; empty when the name is not a file name.
  std::string SavePath(const String& name);
  String LoadFile(const std::string& path);
  // Writes the song to the path and remembers the file written; false when it failed.
  bool WriteSong(const std::string& path);
  // Whether the file at path is the one this store last loaded or saved, and something else is
  // there now (written over, replaced). A file this store never held, or one that is gone, is
  // not "changed".
  bool ChangedOnDisk(const std::string& path) const;

  Song& song;
  SongDialogs& dialogs;
  bool awaiting = false;
  String awaitingName;
  bool awaitingOverChange = false;  // the waiting question is about a file changed on disk
  // The file the chooser loaded the song from, and that file's name.
  std::string sourcePath;
  String sourceName;
  // The file this store last loaded or saved, and what it was then.
  std::string knownPath;
  FileIdentity knownFile;
};
