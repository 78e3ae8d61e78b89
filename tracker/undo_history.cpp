#include "tracker/undo_history.h"

namespace {

void Take(UndoHistory::Snapshot& slot, const Song& song) {
  slot.notes = song.notes;
  slot.volumes = song.volumes;
  slot.instruments = song.instruments;
  slot.octaves = song.octaves;
}

}  // namespace

void UndoHistory::Fill(const Song& song, int count) {
  for (int slot = 0; slot < count && slot < UNDO_SLOTS; ++slot) Take(slots[slot], song);
}

void UndoHistory::Push(const Song& song) {
  index += 1;
  if (index > UNDO_SLOTS - 1 || index < 0) index = 0;
  Take(slots[static_cast<size_t>(index)], song);
}

void UndoHistory::Restore(Song& song) {
  if (index > 0) index -= 1;
  if (index > UNDO_SLOTS - 1 || index < 0) index = 0;
  const Snapshot& slot = slots[static_cast<size_t>(index)];
  song.notes = slot.notes;
  song.volumes = slot.volumes;
  song.instruments = slot.instruments;
  song.octaves = slot.octaves;
}
