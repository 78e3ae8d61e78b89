// What the tracker knows of the song's changes: whether it differs from what was last saved or
// loaded (unsaved work), and a count of the updates that changed it, for the recovery copy.
#pragma once

#include "tracker/song/song.h"

// The values of a song the value controls keep to their ranges.
struct SongValues {
  int speed = 0;
  int lengthRows = 0;
  std::array<int, ORDER_LIST_SIZE> orderList{};
  std::array<int, INSTRUMENT_TABLE_SIZE> instrumentTable{};
  static SongValues Of(const Song& song) {
    return {song.speed, song.lengthRows, song.orderList, song.instrumentTable};
  }
};

class SongChanges {
 public:
  // The song as it is now is what its file holds (after a save, a load or a fresh start).
  void MarkSaved(const Song& song);
  // After an update that may have changed the song: notes a change since the last call.
  // Returns whether there was one.
  bool Notice(const Song& song);
  // Values that were only brought into their ranges (before -> song) are taken as they are now
  // by what the file holds too: they are no change of the user.
  void KeptInRange(const SongValues& before, const Song& song);

  bool Unsaved() const { return unsaved; }
  // Raised by every noticed change.
  unsigned edits = 0;

 private:
  Song saved;
  Song seen;
  bool unsaved = false;
};

// Whether two songs hold the same music: patterns, order list, length, speed, instruments and
// descriptions (the name is where it is stored, not what it holds).
bool SameMusic(const Song& a, const Song& b);
