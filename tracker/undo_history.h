// The undo ring: snapshots of the song's sixteen columns in 32 slots. A note written in editing
// mode pushes a snapshot; the undo button steps back one slot and restores it.
#pragma once

#include <array>

#include "tracker/song.h"

class UndoHistory {
 public:
  struct Snapshot {
    std::array<String, 5> notes, volumes, instruments, octaves;
  };

  // Slots 0 to count - 1 hold the song's columns as they are now (the start of a fresh song).
  void Fill(const Song& song, int count);
  // The next slot, wrapping to 0 after slot 31, takes the song's columns.
  void Push(const Song& song);
  // Steps back one slot (not below 0) and gives the song that slot's columns.
  void Restore(Song& song);

  std::array<Snapshot, UNDO_SLOTS> slots;
  int index = 0;  // the slot of the newest snapshot
};
