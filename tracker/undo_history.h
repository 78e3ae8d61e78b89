// The edit history of the song's patterns and order list: the state after every edit, oldest
// first. The last UNDO_SLOTS edits can be undone in order, and undone edits redone until the
// next edit. Loading a song starts a new history.
#pragma once

#include <array>
#include <vector>

#include "tracker/song.h"

class UndoHistory {
 public:
  // What an edit can change: the sixteen columns, the order list and the song's length.
  struct Snapshot {
    std::array<String, 5> notes, volumes, instruments, octaves;
    std::array<int, ORDER_LIST_SIZE> orderList{};
    int lengthRows = 0;
  };

  // A new history whose only state is the song as it is now: nothing to undo or redo.
  void Reset(const Song& song);
  // When the song's patterns or order list differ from the current state, they become a new
  // state after it: the states that could be redone are dropped, and the oldest is dropped
  // once more than UNDO_SLOTS edits are held. Returns whether the song had changed.
  bool Record(const Song& song);
  // Steps back one edit, giving the song the state before it; false when there is none.
  bool Undo(Song& song);
  // Steps forward one undone edit; false when there is none.
  bool Redo(Song& song);

  bool CanUndo() const { return current > 0; }
  bool CanRedo() const { return current + 1 < states.size(); }
  // How many edits can be undone, and how many redone.
  size_t UndoSteps() const { return current; }
  size_t RedoSteps() const { return states.empty() ? 0 : states.size() - 1 - current; }

 private:
  std::vector<Snapshot> states;
  size_t current = 0;  // the state the song is in
};
