// Converting the song to and from the text of a song file.
#pragma once

#include <array>
#include <cstddef>

#include "runtime/text.h"
#include "tracker/song/song.h"

// More bytes than any song file can have (a song of 256 patterns is about 132,000 characters of
// at most three bytes in UTF-8); a larger file is refused before it is read.
constexpr size_t MAX_SONG_FILE_BYTES = 1 << 20;

constexpr int STORED_TABLE_ELEMENTS = 249;
constexpr int STORED_DESCRIPTIONS = 31;
constexpr int DESCRIPTION_FIELD = 21;

// What a song file's text stores, read as the loader reads it, without the grid's padding.
struct StoredSong {
  int positions = 0;  // the song length in patterns
  int speed = 0;      // as stored; 0 loads as speed 5
  int patterns = 0;   // P: the patterns stored per column
  // The sixteen columns in file order (notes, volumes, instruments, octaves; channels 1 to 4
  // each): at most 32 * P cells and at most the grid's 8192, fewer when the text ends early.
  std::array<String, 16> columns;
  std::array<int, ORDER_LIST_SIZE> orderList{};  // 0 for entries past the end of the text
  std::array<int, STORED_TABLE_ELEMENTS> table{};
  // Instruments 1 to 31: at most 21 characters, fewer or none when the text ends early.
  std::array<String, STORED_DESCRIPTIONS> descriptions;
};

// Number of patterns a song file stores: the highest pattern in the order list + 1 (1 to 256).
int StoredPatternCount(const Song& song);

// Reads what the text stores. The magic is not checked; numbers missing at the end of a short
// text read as 0, descriptions as empty.
StoredSong ParseSongText(const String& text);

// The text saving the song that a load of loaded gives writes, into text (replacing its
// content), without building that song's grid: P from its order list, the stored cells of every
// column padded to 32 * P with empty cells, the descriptions to 21 characters.
void SavedSongText(const StoredSong& loaded, String& text);

// The whole song file as text.
String BuildSongText(const Song& song);

// Replaces the song data with the stored song: the columns are padded with empty cells to the
// grid's 256 patterns when P is below 256, instrument description 0 and table elements 249 to
// 254 keep their values. The name is left as it is.
void ApplyStoredSong(Song& song, const StoredSong& stored);
// ApplyStoredSong (song, ParseSongText (text)).
void ApplySongText(Song& song, const String& text);
