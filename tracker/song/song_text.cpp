// The song as text: every number is one character whose code is the number, cells keep their own
// characters. Layout: "QNT1", positions, speed, P (patterns stored), the first 32 * P cells of
// the sixteen columns (notes, volumes, instruments, octaves; channels 1 to 4 each), 256 order
// entries, 249 instrument table elements and 31 descriptions of 21 characters.
#include "tracker/song/song_text.h"

#include <algorithm>

namespace {

constexpr int kHeaderLength = 7;

char16_t NumberCharacter(int n) {
  return static_cast<char16_t>(n);
}

// The four column groups in file order, each for channels 1 to 4.
template <typename Song>
auto& ColumnGroup(Song& song, int group) {
  switch (group) {
    case 0:
      return song.notes;
    case 1:
      return song.volumes;
    case 2:
      return song.instruments;
    default:
      return song.octaves;
  }
}

template <typename Song>
auto& Column(Song& song, int index) {
  return ColumnGroup(song, index / 4)[static_cast<size_t>(index % 4 + 1)];
}

char16_t EmptyCell(int index) {
  return index < 4 ? u'.' : u'0';
}

int PatternCountFor(const std::array<int, ORDER_LIST_SIZE>& orderList) {
  int highest = 0;
  for (int entry : orderList) highest = std::max(highest, entry);
  // Only 256 patterns exist; an entry beyond them names cells that are not there.
  return std::min(highest + 1, PATTERN_COUNT);
}

// Writes the layout. column(i) gives column i in file order and description(j) the description
// of instrument j + 1. A column shorter than 32 * P (left short by a truncated file) is padded
// with empty cells, so every section stays at its offset; a description is cut or padded with
// spaces to its field.
template <typename ColumnAt, typename DescriptionAt>
void WriteSongText(String& text, int positions, int speed, int patterns, const ColumnAt& column,
                   const std::array<int, ORDER_LIST_SIZE>& orderList, const int* table,
                   const DescriptionAt& description) {
  const size_t r = ROWS_PER_PATTERN * static_cast<size_t>(patterns);
  text.assign(u"QNT1");
  text.reserve(kHeaderLength + 16 * r + ORDER_LIST_SIZE + STORED_TABLE_ELEMENTS +
               STORED_DESCRIPTIONS * DESCRIPTION_FIELD);
  text += NumberCharacter(positions);
  text += NumberCharacter(speed);
  text += NumberCharacter(patterns);
  for (int i = 0; i < 16; ++i) {
    const String& cells = column(i);
    const size_t stored = std::min(cells.size(), r);
    text.append(cells, 0, stored);
    text.append(r - stored, EmptyCell(i));
  }
  for (int entry : orderList) text += NumberCharacter(entry);
  for (int k = 0; k < STORED_TABLE_ELEMENTS; ++k) text += NumberCharacter(table[k]);
  for (int j = 0; j < STORED_DESCRIPTIONS; ++j) {
    const String& field = description(j);
    const size_t kept = std::min(field.size(), static_cast<size_t>(DESCRIPTION_FIELD));
    text.append(field, 0, kept);
    text.append(DESCRIPTION_FIELD - kept, u' ');
  }
}

}  // namespace

int StoredPatternCount(const Song& song) {
  return PatternCountFor(song.orderList);
}

StoredSong ParseSongText(const String& text) {
  // Characters read past the end of the text count as 0.
  auto code = [&text](size_t at) -> int { return at < text.size() ? text[at] : 0; };
  StoredSong stored;
  stored.positions = code(4);
  stored.speed = code(5);
  stored.patterns = code(6);
  const size_t r = ROWS_PER_PATTERN * static_cast<size_t>(stored.patterns);
  // The grid holds 256 patterns: cells a file stores beyond them are skipped, but the sections
  // after the columns are still read at the offsets the file was written with.
  const size_t kept = std::min(r, static_cast<size_t>(COLUMN_CELLS));
  size_t offset = kHeaderLength;
  for (String& column : stored.columns) {
    if (offset < text.size()) column = text.substr(offset, kept);
    offset += r;
  }
  for (size_t k = 0; k < ORDER_LIST_SIZE; ++k) stored.orderList[k] = code(offset + k);
  offset += ORDER_LIST_SIZE;
  for (size_t k = 0; k < STORED_TABLE_ELEMENTS; ++k) stored.table[k] = code(offset + k);
  offset += STORED_TABLE_ELEMENTS;
  for (size_t j = 0; j < STORED_DESCRIPTIONS; ++j) {
    const size_t at = offset + DESCRIPTION_FIELD * j;
    if (at < text.size()) stored.descriptions[j] = text.substr(at, DESCRIPTION_FIELD);
  }
  return stored;
}

void SavedSongText(const StoredSong& loaded, String& text) {
  WriteSongText(
      text, loaded.positions, loaded.speed == 0 ? 5 : loaded.speed,
      PatternCountFor(loaded.orderList),
      [&loaded](int i) -> const String& { return loaded.columns[static_cast<size_t>(i)]; },
      loaded.orderList, loaded.table.data(),
      [&loaded](int j) -> const String& { return loaded.descriptions[static_cast<size_t>(j)]; });
}

String BuildSongText(const Song& song) {
  String text;
  WriteSongText(
      text, song.lengthRows / ROWS_PER_PATTERN, song.speed, StoredPatternCount(song),
      [&song](int i) -> const String& { return Column(song, i); }, song.orderList,
      song.instrumentTable.data(),
      [&song](int j) -> const String& { return song.descriptions[static_cast<size_t>(j + 1)]; });
  return text;
}

void ApplyStoredSong(Song& song, const StoredSong& stored) {
  song.lengthRows = ROWS_PER_PATTERN * stored.positions;
  song.speed = stored.speed == 0 ? 5 : stored.speed;
  for (int i = 0; i < 16; ++i) {
    String column = stored.columns[static_cast<size_t>(i)];
    if (stored.patterns <= PATTERN_COUNT - 1) {
      column.append(static_cast<size_t>(ROWS_PER_PATTERN) *
                        static_cast<size_t>(PATTERN_COUNT - stored.patterns),
                    EmptyCell(i));
    }
    Column(song, i) = std::move(column);
  }
  song.orderList = stored.orderList;
  std::copy(stored.table.begin(), stored.table.end(), song.instrumentTable.begin());
  for (size_t j = 0; j < STORED_DESCRIPTIONS; ++j) {
    song.descriptions[j + 1] = stored.descriptions[j];
  }
}

void ApplySongText(Song& song, const String& text) {
  ApplyStoredSong(song, ParseSongText(text));
}
