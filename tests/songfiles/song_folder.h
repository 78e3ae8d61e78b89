// The tracker alone on a songs folder of its own, built on fakes (no window, GL or sound
// device), with scripted dialogs that answer the file chooser and the confirmation box and place
// runtime data paths in the program folder.
#pragma once

#include <string>

#include "tests/songfiles/song_files.h"
#include "tests/support/fakes/fake_tracker.h"

class SongFolder : public SongFiles {
 public:
  SongFolder();

  FakeTracker t;
  FakeSongDialogs& requester = t.dialogs;

  Tracker& Engine() { return t.tracker; }
  // SaveSong with the confirmation answered OK.
  String Save(const std::string& name);
  // LoadSong with the chooser answering the file system path given.
  String LoadPath(const std::string& path);
  // LoadSong choosing a file of the songs folder.
  String Load(const std::string& name) { return LoadPath(SongPath(name)); }
};
