/*
 * Reads and writes the one-character cells of a column text and turns a cell into a number: a note
 * code from a piano key's place or a command character, a hex digit, or a decimal digit. Every
 * reader goes through CellAt, so an index outside the column reads as an empty cell and gives 0.
 * WriteCell ignores such an index, so a column keeps its length.
 */
#include "tracker/song/song_cells.h"

String CellAt(const String& column, int index) {
  if (index < 0 || static_cast<size_t>(index) >= column.size()) return String();
  return String(1, column[static_cast<size_t>(index)]);
}

namespace {

// The index of a piano key in NOTE_KEYS; -1 for any other character.
int PianoKeyIndex(char16_t key) {
  // A linear search: "y" gives 0, "s" gives 1, and "p" gives the last code, 28.
  for (int k = 0; k < NOTE_KEY_COUNT; ++k) {
    if (NOTE_KEYS[k] == key) return k;
  }
  return -1;
}

}  // namespace

bool IsNoteKey(char16_t key) {
  return PianoKeyIndex(key) >= 0;
}

int NoteKeyCode(char16_t key) {
  const int piano = PianoKeyIndex(key);
  if (piano >= 0) return piano;
  switch (key) {
    case u'+':
      return NOTE_SLIDE_DOWN;
    case u'<':
      return NOTE_OFF;
    case u'#':
      return NOTE_SLIDE_UP;
    case u'-':
      return NOTE_PATTERN_END;
    case u'.':
      return NOTE_EMPTY;
    default:
      return 0;
  }
}

int DecodeNoteCell(const String& column, int index) {
  const String cell = CellAt(column, index);
  return cell.empty() ? 0 : NoteKeyCode(cell[0]);
}

int HexCellValue(const String& column, int index) {
  const String cell = CellAt(column, index);
  if (cell.empty()) return 0;
  const char16_t c = cell[0];
  // For example, "7" gives 7 and "c" gives 2 + 10 = 12.
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 0;
}

int DecimalCellValue(const String& column, int index) {
  const String cell = CellAt(column, index);
  if (cell.empty()) return 0;
  const char16_t c = cell[0];
  // Only the cell's one character is read, so the result is 0 to 9.
  return (c >= u'0' && c <= u'9') ? c - u'0' : 0;
}

void WriteCell(String& column, int index, char16_t character) {
  if (index < 0 || static_cast<size_t>(index) >= column.size()) return;
  column[static_cast<size_t>(index)] = character;
}
