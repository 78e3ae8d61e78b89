// The edit history of the song's patterns and order list, and of the instrument values where
// they change as a whole (an instrument loaded from its file, the instruments taken from another
// song): the edits in order, each kept as the cells it changed with their values before and
// after. The last UNDO_SLOTS edits can be undone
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
  // The instrument values as they are before a change that is to be one step of the history.
  struct Instruments {
    std::array<int, INSTRUMENT_TABLE_SIZE> table{};
    std::array<String, INSTRUMENT_DESCRIPTION_COUNT> descriptions;
    static Instruments Of(const Song& song) { return {song.instrumentTable, song.descriptions}; }
  };
  // Records the song's change of instrument values from before, together with any change of its
  // patterns or order list not recorded yet, as one edit. Changes of the instrument values by
  // other means (the spinners, the description box) are not part of the history; undoing this
  // edit gives back the values before only of the elements and descriptions it changed.
  // Returns whether anything changed.
  bool RecordInstruments(const Instruments& before, const Song& song);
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
  // A description changed by an instrument edit.
  struct DescriptionChange {
    uint8_t instrument = 0;
    String before, after;
  };
  struct Edit {
    std::vector<CellChange> cells;
    std::vector<ColumnChange> columns;
    std::vector<DescriptionChange> descriptions;
    int lengthBefore = 0;
    int lengthAfter = 0;
  };
  static constexpr uint8_t ORDER_COLUMN = 16;
  static constexpr uint8_t TABLE_COLUMN = 17;  // an element of the instrument table

  static Edit Difference(const Snapshot& from, const Song& to);
  static bool Empty(const Edit& edit);
  // Adds the edit after the current point, dropping what could be redone and the oldest edits.
  void Push(Edit edit);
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
