// A program folder of its own: a temporary folder whose data folder holds an empty "songs"
// folder; song files as bytes, and the parts of the song a load replaces.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tracker/tracker.h"

using Bytes = std::vector<unsigned char>;

Bytes BytesOf(const std::string& text);
// The text as a song file holds it: UTF-8, one to three bytes per unit.
Bytes Utf8Bytes(const String& text);

// The songs folder of a program folder of its own, and its files.
class SongFiles {
 public:
  SongFiles();

  TempFolder folder;
  // The file system path of a file in the songs folder.
  std::string SongPath(const std::string& name) const;
  // The file system path of a file relative to the program folder.
  std::string PathOf(const std::string& relative) const;

  void WriteSong(const std::string& name, const Bytes& bytes) const;
  Bytes ReadSong(const std::string& name) const;
  // The names in the songs folder, hidden ones included, sorted.
  std::vector<std::string> SongFolderEntries() const;
};

// Every part of the song a load may replace, for comparing before and after.
struct SongData {
  std::array<String, 16> columns;
  std::array<int, ORDER_LIST_SIZE> orderList;
  int songLengthRows;
  int songSpeed;
  std::array<int, INSTRUMENT_TABLE_SIZE> instrumentTable;
  std::array<String, INSTRUMENT_DESCRIPTION_COUNT> instrumentDescriptions;

  static SongData Of(const Tracker& engine);
  bool operator==(const SongData& other) const;
};

// The sixteen columns in file order: notes, volumes, instruments, octaves, channels 1 to 4 each.
const String& ColumnOf(const Tracker& engine, int index);
String& ColumnOf(Tracker& engine, int index);
char16_t EmptyCellOf(int index);
