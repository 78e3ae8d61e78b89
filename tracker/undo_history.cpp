/*
 * Keeps every recorded song state in order, with an index to the one the song is in: Record adds a
 * state after that index, and Undo and Redo move the index and copy that state back into the song.
 * Take, Give and Same copy, restore and compare the same six fields.
 */
#include "tracker/undo_history.h"

namespace {

void Take(UndoHistory::Snapshot& state, const Song& song) {
  state.notes = song.notes;
  state.volumes = song.volumes;
  state.instruments = song.instruments;
  state.octaves = song.octaves;
  state.orderList = song.orderList;
  state.lengthRows = song.lengthRows;
}

void Give(const UndoHistory::Snapshot& state, Song& song) {
  song.notes = state.notes;
  song.volumes = state.volumes;
  song.instruments = state.instruments;
  song.octaves = state.octaves;
  song.orderList = state.orderList;
  song.lengthRows = state.lengthRows;
}

// Any difference in these six fields counts as an edit.
bool Same(const UndoHistory::Snapshot& state, const Song& song) {
  return state.orderList == song.orderList && state.lengthRows == song.lengthRows &&
         state.notes == song.notes && state.volumes == song.volumes &&
         state.instruments == song.instruments && state.octaves == song.octaves;
}

}  // namespace

void UndoHistory::Reset(const Song& song) {
  states.resize(1);
  Take(states[0], song);
  current = 0;
}

bool UndoHistory::Record(const Song& song) {
  if (states.empty()) {
    Reset(song);
    return false;
  }
  if (Same(states[current], song)) return false;
  // Drops the states after the current one, so editing after an undo discards what could have been
  // redone.
  states.resize(current + 1);
  if (states.size() > static_cast<size_t>(UNDO_SLOTS)) {
    // The oldest state goes; moving the others is cheap (their columns are moved, not copied).
    states.erase(states.begin());
    // Keeps current on the same state after the erase. For example, with UNDO_SLOTS 3 and current
    // 3, four states shrink to three, current becomes 2, and the append brings it back to 3.
    current -= 1;
  }
  states.emplace_back();
  current += 1;
  Take(states[current], song);
  return true;
}

bool UndoHistory::Undo(Song& song) {
  // A change not recorded yet is the edit undone first.
  Record(song);
  // If Record just added a state, current is at least 1 here, so this always undoes.
  if (!CanUndo()) return false;
  current -= 1;
  Give(states[current], song);
  return true;
}

bool UndoHistory::Redo(Song& song) {
  if (!CanRedo()) return false;
  current += 1;
  Give(states[current], song);
  return true;
}
