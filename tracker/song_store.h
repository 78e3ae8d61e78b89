// Saving and loading the song in the data folder's "songs" folder, through the desktop's
// dialogs. Each returns the status text to show.
#pragma once

#include "runtime/text.h"
#include "tracker/song.h"
#include "tracker/song_dialogs.h"

class SongStore {
 public:
  SongStore(Song& song, SongDialogs& dialogs) : song(song), dialogs(dialogs) {}

  // Saves the song under the name, after the user confirmed it when confirm is set.
  String Save(const String& name, bool confirm = true);
  // Asks for a song file and loads it; the song's name becomes the chosen file's. Empty text
  // when the user cancelled the chooser: then nothing changed.
  String Load();
  // Loads the file at path as if it had been chosen (a song named on the command line).
  String LoadChosen(const String& path);

 private:
  Song& song;
  SongDialogs& dialogs;
};
