#include "tracker/song/song_positions.h"

#include <array>

namespace {

bool InOrderList(int position) {
  return position >= 0 && position < ORDER_LIST_SIZE;
}

// Whether every cell of the pattern is empty: note ".", volume, instrument and octave "0" (or
// past the end of a short column).
bool PatternEmpty(const Song& song, int pattern) {
  const size_t first = static_cast<size_t>(pattern) * ROWS_PER_PATTERN;
  auto allAre = [first](const String& column, char16_t empty) {
    for (size_t i = first; i < first + ROWS_PER_PATTERN && i < column.size(); ++i) {
      if (column[i] != empty) return false;
    }
    return true;
  };
  for (size_t c = 1; c <= 4; ++c) {
    if (!allAre(song.notes[c], u'.') || !allAre(song.volumes[c], u'0') ||
        !allAre(song.instruments[c], u'0') || !allAre(song.octaves[c], u'0')) {
      return false;
    }
  }
  return true;
}

void CopyPattern(String& column, int from, int to) {
  for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
    const String cell = CellAt(column, from * ROWS_PER_PATTERN + row);
    if (!cell.empty()) WriteCell(column, to * ROWS_PER_PATTERN + row, cell[0]);
  }
}

}  // namespace

int SongPositions(const Song& song) {
  return song.lengthRows / ROWS_PER_PATTERN;
}

void InsertPosition(Song& song, int position) {
  if (!InOrderList(position)) return;
  const size_t at = static_cast<size_t>(position);
  for (size_t k = ORDER_LIST_SIZE - 1; k > at; --k) song.orderList[k] = song.orderList[k - 1];
  song.orderList[at] = 0;
  const int positions = SongPositions(song);
  if (position < positions && positions < MAX_SONG_POSITIONS) {
    song.lengthRows += ROWS_PER_PATTERN;
  }
}

void DeletePosition(Song& song, int position) {
  if (!InOrderList(position)) return;
  const size_t at = static_cast<size_t>(position);
  for (size_t k = at; k < ORDER_LIST_SIZE - 1; ++k) song.orderList[k] = song.orderList[k + 1];
  song.orderList[ORDER_LIST_SIZE - 1] = 0;
  const int positions = SongPositions(song);
  if (position < positions && positions > 1) song.lengthRows -= ROWS_PER_PATTERN;
}

int FreePattern(const Song& song) {
  std::array<bool, PATTERN_COUNT> named{};
  for (const int entry : song.orderList) {
    if (entry >= 0 && entry < PATTERN_COUNT) named[static_cast<size_t>(entry)] = true;
  }
  for (int pattern = 0; pattern < PATTERN_COUNT; ++pattern) {
    if (!named[static_cast<size_t>(pattern)] && PatternEmpty(song, pattern)) return pattern;
  }
  return -1;
}

int ClonePosition(Song& song, int position) {
  const int next = position + 1;
  if (!InOrderList(position) || !InOrderList(next)) return -1;
  const int pattern = FreePattern(song);
  if (pattern < 0) return -1;
  const int source = song.OrderAt(position);
  // A position naming a pattern past the columns (a loaded song's) copies empty cells.
  if (source >= 0 && source < PATTERN_COUNT) {
    for (size_t c = 1; c <= 4; ++c) {
      CopyPattern(song.notes[c], source, pattern);
      CopyPattern(song.volumes[c], source, pattern);
      CopyPattern(song.instruments[c], source, pattern);
      CopyPattern(song.octaves[c], source, pattern);
    }
  }
  // The next position is inside the song when this one is: the song grows by the clone.
  const bool inside = position < SongPositions(song);
  InsertPosition(song, next);
  song.orderList[static_cast<size_t>(next)] = pattern;
  // Cloning the song's last position: the insert came at the song's end and left the length.
  if (inside && next >= SongPositions(song) && SongPositions(song) < MAX_SONG_POSITIONS) {
    song.lengthRows += ROWS_PER_PATTERN;
  }
  return pattern;
}
