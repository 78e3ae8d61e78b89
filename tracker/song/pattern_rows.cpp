#include "tracker/song/pattern_rows.h"

#include <algorithm>

namespace {

// Moves the characters of cells first to last of a column one place towards last (down) or
// towards first (up); the cell left free becomes empty. Only the part of the range the column
// holds is moved, so a short column keeps its length; nothing is allocated.
void ShiftColumn(String& column, int first, int last, bool down, char16_t empty) {
  if (first < 0) return;
  const int end = std::min(last, static_cast<int>(column.size()) - 1);
  if (end < first) return;
  const size_t from = static_cast<size_t>(first);
  const size_t to = static_cast<size_t>(end);
  if (down) {
    for (size_t i = to; i > from; --i) column[i] = column[i - 1];
    column[from] = empty;
  } else {
    for (size_t i = from; i < to; ++i) column[i] = column[i + 1];
    column[to] = empty;
  }
}

void ShiftRows(Song& song, int base, int row, int firstChannel, int lastChannel, bool down) {
  if (row < 0 || row >= ROWS_PER_PATTERN || base < 0) return;
  const int first = base + row;
  const int last = base + ROWS_PER_PATTERN - 1;
  for (int c = std::max(firstChannel, 1); c <= std::min(lastChannel, 4); ++c) {
    const size_t k = static_cast<size_t>(c);
    ShiftColumn(song.notes[k], first, last, down, u'.');
    ShiftColumn(song.volumes[k], first, last, down, u'0');
    ShiftColumn(song.instruments[k], first, last, down, u'0');
    ShiftColumn(song.octaves[k], first, last, down, u'0');
  }
}

}  // namespace

void InsertPatternRow(Song& song, int base, int row, int firstChannel, int lastChannel) {
  ShiftRows(song, base, row, firstChannel, lastChannel, true);
}

void DeletePatternRow(Song& song, int base, int row, int firstChannel, int lastChannel) {
  ShiftRows(song, base, row, firstChannel, lastChannel, false);
}
