/*
 * Keeps two copies of the song: saved, which is what the file holds, and seen, which is the song
 * at the last noticed change. Notice compares against seen to find a change and against saved to
 * set the unsaved flag. KeptInRange moves a value that was only brought into range in both copies,
 * so it counts as neither a change nor unsaved work.
 */
#include "tracker/song/song_changes.h"

bool SameMusic(const Song& a, const Song& b) {
  return a.speed == b.speed && a.lengthRows == b.lengthRows && a.orderList == b.orderList &&
         a.instrumentTable == b.instrumentTable && a.descriptions == b.descriptions &&
         a.notes == b.notes && a.volumes == b.volumes && a.instruments == b.instruments &&
         a.octaves == b.octaves;
}

void SongChanges::MarkSaved(const Song& song) {
  saved = song;
  seen = song;
  unsaved = false;
  edits += 1;
}

bool SongChanges::Notice(const Song& song) {
  if (SameMusic(song, seen)) return false;
  seen = song;
  // The song is compared with saved, not seen, so editing back to the saved music clears the flag
  // again.
  unsaved = !SameMusic(song, saved);
  edits += 1;
  return true;
}

namespace {

// The element became now from was; where the saved and the seen song held was, they take now.
void Follow(int was, int now, int& saved, int& seen) {
  if (was == now) return;
  // Only a copy that held the old value follows: speed moved from 0 to 1 turns a saved 0 into 1
  // but leaves a saved 3.
  if (saved == was) saved = now;
  if (seen == was) seen = now;
}

}  // namespace

void SongChanges::KeptInRange(const SongValues& before, const Song& song) {
  Follow(before.speed, song.speed, saved.speed, seen.speed);
  Follow(before.lengthRows, song.lengthRows, saved.lengthRows, seen.lengthRows);
  for (size_t k = 0; k < before.orderList.size(); ++k) {
    Follow(before.orderList[k], song.orderList[k], saved.orderList[k], seen.orderList[k]);
  }
  for (size_t k = 0; k < before.instrumentTable.size(); ++k) {
    Follow(before.instrumentTable[k], song.instrumentTable[k], saved.instrumentTable[k],
           seen.instrumentTable[k]);
  }
}
