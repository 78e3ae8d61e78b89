/*
 * Gives each test a temporary program folder with an existing data/songs folder, plus helpers to
 * build paths and to write and read song files as raw bytes. ColumnOf turns a flat index from 0 to
 * 15 into one channel of the notes, volumes, instruments or octaves arrays. SongData::Of copies
 * every part of the song that a load replaces, so snapshots taken before and after a load can be
 * compared with ==.
 */
#include "tests/songfiles/song_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/tracker_setup.h"

namespace fs = std::filesystem;

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes Utf8Bytes(const String& text) {
  return BytesOf(EncodeUtf8(text));
}

SongFiles::SongFiles() {
  folder.MakeFolder("data/songs");
}

std::string SongFiles::SongPath(const std::string& name) const {
  return folder.Path() + "/data/songs/" + name;
}

std::string SongFiles::PathOf(const std::string& relative) const {
  return folder.Path() + "/" + relative;
}

void SongFiles::WriteSong(const std::string& name, const Bytes& bytes) const {
  folder.Write("data/songs/" + name, bytes);
}

Bytes SongFiles::ReadSong(const std::string& name) const {
  std::ifstream in(SongPath(name), std::ios::binary);
  // A missing file fails the expectation but still returns, giving empty bytes.
  EXPECT_TRUE(in.good()) << "cannot read " << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SongFiles::SongFolderEntries() const {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overload keeps a missing folder from throwing; the loop then sees no entries.
  for (const fs::directory_entry& entry : fs::directory_iterator(SongPath(""), error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

const String& ColumnOf(const Tracker& engine, int index) {
  const std::array<String, 5>* groups[4] = {
      &TrackerSetup::Song(engine).notes, &TrackerSetup::Song(engine).volumes,
      &TrackerSetup::Song(engine).instruments, &TrackerSetup::Song(engine).octaves};
  // index / 4 picks the kind and index % 4 + 1 picks the channel, so slot 0 is never used. For
  // example, index 6 gives volumes[3]. Only 0 to 15 are valid.
  return (*groups[index / 4])[static_cast<size_t>(index % 4 + 1)];
}

String& ColumnOf(Tracker& engine, int index) {
  return const_cast<String&>(ColumnOf(static_cast<const Tracker&>(engine), index));
}

char16_t EmptyCellOf(int index) {
  // The note columns are indices 0 to 3, and their empty cell is '.'; every other column uses '0'.
  return index < 4 ? u'.' : u'0';
}

SongData SongData::Of(const Tracker& engine) {
  SongData data;
  for (int i = 0; i < 16; ++i) data.columns[static_cast<size_t>(i)] = ColumnOf(engine, i);
  data.orderList = TrackerSetup::Song(engine).orderList;
  data.songLengthRows = TrackerSetup::Song(engine).lengthRows;
  data.songSpeed = TrackerSetup::Song(engine).speed;
  data.instrumentTable = TrackerSetup::Song(engine).instrumentTable;
  data.instrumentDescriptions = TrackerSetup::Song(engine).descriptions;
  return data;
}

bool SongData::operator==(const SongData& other) const {
  return columns == other.columns && orderList == other.orderList &&
         songLengthRows == other.songLengthRows && songSpeed == other.songSpeed &&
         instrumentTable == other.instrumentTable &&
         instrumentDescriptions == other.instrumentDescriptions;
}
