/*
 * Tracks whether the song differs from its last save, comparing only the musical fields SameMusic
 * lists. Each save, and each change Notice sees, bumps edits.
 */
#include "tracker/song_changes.h"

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
  // Returns false when the song matches the last one seen, so repeated calls count a change once.
  if (SameMusic(song, seen)) return false;
  seen = song;
  unsaved = !SameMusic(song, saved);
  edits += 1;
  return true;
}
