// The edit history of the song's patterns and order list: the edits in order, each kept as the
// cells it changed with their values before and after. The last UNDO_SLOTS edits can be undone
// in order, and undone edits redone until the next edit. Loading a song starts a new history.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "tracker/song/song.h"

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
  // When the song's patterns or order list differ from the current state, the difference
  // becomes an edit after it: the edits that could be redone are dropped, and the oldest is
  // dropped once more than UNDO_SLOTS edits are held. Returns whether the song had changed.
  bool Record(const Song& song);
  // Steps back one edit, giving the song the state before it; false when there is none.
  bool Undo(Song& song);
  // Steps forward one undone edit; false when there is none.
  bool Redo(Song& song);

  bool CanUndo() const { return done > 0; }
  bool CanRedo() const { return done < edits.size(); }
  // How many edits can be undone, and how many redone.
  size_t UndoSteps() const { return done; }
  size_t RedoSteps() const { return edits.size() - done; }

 private:
  // A changed cell of one of the sixteen columns (ORDER_COLUMN: an entry of the order list).
  struct CellChange {
    uint32_t index = 0;
    int32_t before = 0;
    int32_t after = 0;
    uint8_t column = 0;
  };
  // A column whose length changed (the short columns of an old file) is kept whole.
  struct ColumnChange {
    uint8_t column = 0;
    String before, after;
  };
  struct Edit {
    std::vector<CellChange> cells;
    std::vector<ColumnChange> columns;
    int lengthBefore = 0;
    int lengthAfter = 0;
  };
  static constexpr uint8_t ORDER_COLUMN = 16;

  static Edit Difference(const Snapshot& from, const Song& to);
  // Gives the target (the state or the song) the values after the edit (forward) or before it.
  template <typename Target>
  static void Apply(const Edit& edit, bool forward, Target& target);

  // The song as of the current point of the history: what the next edit is found against.
  // One copy of the columns; the edits hold only what they changed.
  Snapshot state;
  bool started = false;
  std::deque<Edit> edits;
  size_t done = 0;  // the edits the song has had; those after it can be redone
};
