// The song as text: every number is one character whose code is the number, cells keep their own
// characters. Layout: "QNT1", positions, speed, P (patterns stored), the first 32 * P cells of
// the sixteen columns (notes, volumes, instruments, octaves; channels 1 to 4 each), 256 order
// entries, 249 instrument table elements and 31 descriptions of 21 characters.
#include "tracker/song_text.h"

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

// The first count cells of a column, padded with empty cells when it is shorter: a column left
// short by a truncated file is stored whole, so every section of the file stays at its offset.
String StoredColumn(const String& column, size_t count, int index) {
  String stored = column.substr(0, count);
  stored.resize(count, EmptyCell(index));
  return stored;
}

String DescriptionField(const String& description) {
  String field = description.substr(0, DESCRIPTION_FIELD);
  field.resize(DESCRIPTION_FIELD, u' ');
  return field;
}

int PatternCountFor(const std::array<int, ORDER_LIST_SIZE>& orderList) {
  int highest = 0;
  for (int entry : orderList) highest = std::max(highest, entry);
  // Only 256 patterns exist; an entry beyond them names cells that are not there.
  return std::min(highest + 1, PATTERN_COUNT);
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

StoredSong StoreSong(const Song& song) {
  StoredSong stored;
  stored.positions = song.lengthRows / ROWS_PER_PATTERN;
  stored.speed = song.speed;
  stored.patterns = StoredPatternCount(song);
  const size_t r = ROWS_PER_PATTERN * static_cast<size_t>(stored.patterns);
  for (int i = 0; i < 16; ++i) {
    stored.columns[static_cast<size_t>(i)] = StoredColumn(Column(song, i), r, i);
  }
  stored.orderList = song.orderList;
  std::copy_n(song.instrumentTable.begin(), STORED_TABLE_ELEMENTS, stored.table.begin());
  for (size_t j = 0; j < STORED_DESCRIPTIONS; ++j) {
    stored.descriptions[j] = DescriptionField(song.descriptions[j + 1]);
  }
  return stored;
}

StoredSong StoreLoadedSong(const StoredSong& loaded) {
  // A load pads the columns with empty cells, and saving pads a short column the same way, so
  // the padding the grid would get never needs to be built.
  StoredSong stored = loaded;
  stored.speed = loaded.speed == 0 ? 5 : loaded.speed;
  stored.patterns = PatternCountFor(loaded.orderList);
  const size_t r = ROWS_PER_PATTERN * static_cast<size_t>(stored.patterns);
  for (int i = 0; i < 16; ++i) {
    String& column = stored.columns[static_cast<size_t>(i)];
    column = StoredColumn(column, r, i);
  }
  for (String& description : stored.descriptions) description = DescriptionField(description);
  return stored;
}

String StoredSongText(const StoredSong& stored) {
  String text = u"QNT1";
  text.reserve(static_cast<size_t>(kHeaderLength + 16 * ROWS_PER_PATTERN * stored.patterns +
                                   ORDER_LIST_SIZE + STORED_TABLE_ELEMENTS +
                                   STORED_DESCRIPTIONS * DESCRIPTION_FIELD));
  text += NumberCharacter(stored.positions);
  text += NumberCharacter(stored.speed);
  text += NumberCharacter(stored.patterns);
  for (const String& column : stored.columns) text += column;
  for (int entry : stored.orderList) text += NumberCharacter(entry);
  for (int element : stored.table) text += NumberCharacter(element);
  for (const String& description : stored.descriptions) text += description;
  return text;
}

String BuildSongText(const Song& song) {
  return StoredSongText(StoreSong(song));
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
