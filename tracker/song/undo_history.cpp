/*
 * Keeps a snapshot of the song at the current point and a deque of edits, each holding only the
 * cells, whole columns, descriptions and length it changed. Record diffs the song against the
 * snapshot, and Push appends that edit and applies it to the snapshot, so the snapshot keeps
 * matching the song. Undo and Redo first record any pending change, then apply one edit backward
 * or forward to both the snapshot and the song. Instrument values are not in the snapshot: only
 * RecordInstruments adds them, and Apply writes them to a Song alone.
 */
#include "tracker/song/undo_history.h"

#include <type_traits>

namespace {

// The sixteen columns in one order: notes, volumes, instruments and octaves of channels 1-4.
template <typename Columns>
auto& ColumnOf(Columns& song, int column) {
  // Column 6, for example, is 6 / 4 = 1, the volumes, of channel 6 % 4 + 1 = 3.
  const int channel = 1 + column % 4;
  switch (column / 4) {
    case 0:
      return song.notes[channel];
    case 1:
      return song.volumes[channel];
    case 2:
      return song.instruments[channel];
    default:
      return song.octaves[channel];
  }
}

constexpr int kColumns = 16;

void Take(UndoHistory::Snapshot& state, const Song& song) {
  state.notes = song.notes;
  state.volumes = song.volumes;
  state.instruments = song.instruments;
  state.octaves = song.octaves;
  state.orderList = song.orderList;
  state.lengthRows = song.lengthRows;
}

}  // namespace

void UndoHistory::Reset(const Song& song) {
  Take(state, song);
  started = true;
  edits.clear();
  done = 0;
}

UndoHistory::Edit UndoHistory::Difference(const Snapshot& from, const Song& to) {
  Edit edit;
  for (int c = 0; c < kColumns; ++c) {
    const String& before = ColumnOf(from, c);
    const String& after = ColumnOf(to, c);
    if (before == after) continue;
    // The indices of one string would not cover the other, so a column whose length changed is
    // stored whole.
    if (before.size() != after.size()) {
      edit.columns.push_back({static_cast<uint8_t>(c), before, after});
      continue;
    }
    for (size_t i = 0; i < before.size(); ++i) {
      if (before[i] != after[i]) {
        // Each differing character is one change: a note "." turned to "q" at cell 40 of column 0
        // stores 40, ".", "q" and 0.
        edit.cells.push_back(
            {static_cast<uint32_t>(i), before[i], after[i], static_cast<uint8_t>(c)});
      }
    }
  }
  for (size_t i = 0; i < from.orderList.size(); ++i) {
    if (from.orderList[i] != to.orderList[i]) {
      // Order entries are marked ORDER_COLUMN, which lies outside 0-15, so Apply writes them to
      // the order list instead of a column.
      edit.cells.push_back(
          {static_cast<uint32_t>(i), from.orderList[i], to.orderList[i], ORDER_COLUMN});
    }
  }
  edit.lengthBefore = from.lengthRows;
  edit.lengthAfter = to.lengthRows;
  return edit;
}

template <typename Target>
void UndoHistory::Apply(const Edit& edit, bool forward, Target& target) {
  for (const CellChange& cell : edit.cells) {
    const int32_t value = forward ? cell.after : cell.before;
    if (cell.column == TABLE_COLUMN) {
      // The state keeps no instrument values: they are the song's alone.
      if constexpr (std::is_same_v<Target, Song>) target.instrumentTable[cell.index] = value;
    } else if (cell.column == ORDER_COLUMN) {
      target.orderList[cell.index] = value;
    } else {
      ColumnOf(target, cell.column)[cell.index] = static_cast<char16_t>(value);
    }
  }
  for (const ColumnChange& column : edit.columns) {
    ColumnOf(target, column.column) = forward ? column.after : column.before;
  }
  if constexpr (std::is_same_v<Target, Song>) {
    for (const DescriptionChange& change : edit.descriptions) {
      target.descriptions[change.instrument] = forward ? change.after : change.before;
    }
  }
  target.lengthRows = forward ? edit.lengthAfter : edit.lengthBefore;
}

bool UndoHistory::Empty(const Edit& edit) {
  return edit.cells.empty() && edit.columns.empty() && edit.descriptions.empty() &&
         edit.lengthBefore == edit.lengthAfter;
}

void UndoHistory::Push(Edit edit) {
  // Drops the edits that could be redone: with 5 edits and done at 3, the last 2 go.
  edits.resize(done);
  edits.push_back(std::move(edit));
  // The state follows the song: only what changed is written.
  Apply(edits.back(), true, state);
  // Past 32 edits the oldest is dropped and done becomes 32, so at most 32 steps can be undone.
  if (edits.size() > static_cast<size_t>(UNDO_SLOTS)) edits.pop_front();
  done = edits.size();
}

bool UndoHistory::RecordInstruments(const Instruments& before, const Song& song) {
  // Unlike Record, a first call goes on after the reset, because the instrument differences are
  // found against before, not against the snapshot.
  if (!started) Reset(song);
  Edit edit = Difference(state, song);
  for (size_t i = 0; i < before.table.size(); ++i) {
    if (before.table[i] != song.instrumentTable[i]) {
      edit.cells.push_back(
          {static_cast<uint32_t>(i), before.table[i], song.instrumentTable[i], TABLE_COLUMN});
    }
  }
  for (size_t i = 0; i < before.descriptions.size(); ++i) {
    if (before.descriptions[i] != song.descriptions[i]) {
      edit.descriptions.push_back(
          {static_cast<uint8_t>(i), before.descriptions[i], song.descriptions[i]});
    }
  }
  if (Empty(edit)) return false;
  Push(std::move(edit));
  return true;
}

bool UndoHistory::Record(const Song& song) {
  if (!started) {
    Reset(song);
    return false;
  }
  Edit edit = Difference(state, song);
  if (Empty(edit)) return false;
  Push(std::move(edit));
  return true;
}

bool UndoHistory::Undo(Song& song) {
  // A change not recorded yet is the edit undone first.
  Record(song);
  if (!CanUndo()) return false;
  // done counts the applied edits, so with done at 3 the edit undone is edits[2].
  done -= 1;
  // Stepping the snapshot too keeps it equal to the song, so the next Record finds no difference.
  Apply(edits[done], false, state);
  Apply(edits[done], false, song);
  return true;
}

bool UndoHistory::Redo(Song& song) {
  // A change not recorded yet is a new edit, after which nothing can be redone.
  Record(song);
  if (!CanRedo()) return false;
  Apply(edits[done], true, state);
  Apply(edits[done], true, song);
  done += 1;
  return true;
}
