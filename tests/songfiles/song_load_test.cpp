// Loading songs: a saved song comes back, the editor's keys reach the files, and any file at all
// loads to a song the tracker can play and draw, or fails and leaves the song as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "runtime/key_codes.h"
#include "runtime/text_decoding.h"
#include "tests/songfiles/song_folder.h"
#include "tests/support/tracker_setup.h"
#include "tracker/song/song_text.h"

namespace {

namespace fs = std::filesystem;

// ---- Building song texts ----

String Repeat(size_t count, int code) {
  return String(count, static_cast<char16_t>(code));
}

String Header(int positions, int speed, int patterns) {
  return u"QNT1" + Repeat(1, positions) + Repeat(1, speed) + Repeat(1, patterns);
}

// Sixteen columns of R cells: notes "q", volumes "8", instruments "2", octaves "1".
String Columns(int patterns) {
  const size_t r = 32 * static_cast<size_t>(patterns);
  return Repeat(4 * r, 'q') + Repeat(4 * r, '8') + Repeat(4 * r, '2') + Repeat(4 * r, '1');
}

String Descriptions(char16_t fill) {
  return Repeat(31 * 21, fill);
}

Bytes Utf16Bytes(const String& text, bool bigEndian) {
  Bytes bytes = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
  for (char16_t unit : text) {
    const unsigned char hi = static_cast<unsigned char>(unit >> 8);
    const unsigned char lo = static_cast<unsigned char>(unit & 0xFF);
    bytes.push_back(bigEndian ? hi : lo);
    bytes.push_back(bigEndian ? lo : hi);
  }
  return bytes;
}

Bytes RepoFile(const std::string& relative) {
  std::ifstream in(std::string(VEXA_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

String Latin1(const Bytes& bytes, size_t from, size_t count) {
  String text;
  for (size_t i = from; i < bytes.size() && i < from + count; ++i) text += char16_t(bytes[i]);
  return text;
}

// ---- A song that is not the empty one ----

// Fills the model with values a load must replace, so every field that comes back is seen to.
void FillWithOldValues(Tracker& e) {
  for (int i = 0; i < 16; ++i) ColumnOf(e, i).assign(COLUMN_CELLS, i < 4 ? u'w' : u'3');
  TrackerSetup::Song(e).orderList.fill(7);
  TrackerSetup::Song(e).instrumentTable.fill(9);
  TrackerSetup::Song(e).descriptions.fill(u"old");
  TrackerSetup::Song(e).lengthRows = 64;
  TrackerSetup::Song(e).speed = 3;
}

// Every column that came from a file is at most one grid long, and what the file does not store
// is left alone.
void ExpectModelInvariants(const Tracker& e) {
  for (int i = 0; i < 16; ++i) EXPECT_LE(ColumnOf(e, i).size(), size_t(COLUMN_CELLS)) << i;
  for (size_t j = 1; j < INSTRUMENT_DESCRIPTION_COUNT; ++j) {
    EXPECT_LE(TrackerSetup::Song(e).descriptions[j].size(), 21u) << j;
  }
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[0], u"old");
  for (size_t k = 249; k < INSTRUMENT_TABLE_SIZE; ++k)
    EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[k], 9) << k;
}

// ---- Round trip ----

TEST(SongLoading, ASavedSongComesBackAndNothingElseChanges) {
  SongFolder s;
  Tracker& e = s.Engine();
  TrackerSetup::Song(e).orderList = {};
  for (int k : {0, 1, 2, 3, 4})
    TrackerSetup::Song(e).orderList[size_t(k)] = std::array<int, 5>{3, 9, 0, 7, 2}[k];
  const size_t stored = 10 * 32;  // patterns 0 to 9
  // Every cell of the stored patterns gets a character of its column's kind.
  const String kinds[4] = {u"ysxdq2w<#+-.", u"0123456789abcdef", u"0123456789abcdef", u"0123"};
  unsigned seed = 12345;
  for (int i = 0; i < 16; ++i) {
    const String& kind = kinds[i / 4];
    for (size_t cell = 0; cell < stored; ++cell) {
      seed = seed * 1103515245u + 12345u;
      ColumnOf(e, i)[cell] = kind[(seed >> 16) % kind.size()];
    }
  }
  // Patterns 12 and 255 are not in the order list: not stored.
  s.t.WriteRow(2, 12 * 32 + 3, "q812");
  s.t.WriteRow(4, 255 * 32 + 31, "w9f3");
  TrackerSetup::Song(e).lengthRows = 5 * 32;
  TrackerSetup::Song(e).speed = 7;
  for (size_t k = 0; k < INSTRUMENT_TABLE_SIZE; ++k)
    TrackerSetup::Song(e).instrumentTable[k] = int(k * 37 % 256);
  for (size_t j = 1; j < INSTRUMENT_DESCRIPTION_COUNT; ++j) {
    TrackerSetup::Song(e).descriptions[j] = Repeat(j % 22, 'a' + int(j % 26));
  }
  TrackerSetup::Song(e).descriptions[2] = u"\u00e4 \u00f6 \u00fc";

  const SongData saved = SongData::Of(e);
  ASSERT_EQ(s.Save("round.dat"), u"File Saved...");

  // Change everything a load replaces, and the state a load must keep.
  FillWithOldValues(e);
  TrackerSetup::Editor(e).ChooseInstrument(4);
  TrackerSetup::Editor(e).ChooseOctave(1);
  TrackerSetup::Player(e).voices[1].note = 12;
  TrackerSetup::Player(e).voices[3].instrument = 2;
  TrackerSetup::Player(e).voices[3].primarySound = Waveform::SAW;
  TrackerSetup::Song(e).name = u"other";

  ASSERT_EQ(s.Load("round.dat"), u"File Loaded...");
  EXPECT_EQ(TrackerSetup::Song(e).name, u"round.dat");

  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const String& column = ColumnOf(e, i);
    ASSERT_EQ(column.size(), size_t(COLUMN_CELLS));
    EXPECT_EQ(column.substr(0, stored), saved.columns[size_t(i)].substr(0, stored));
    EXPECT_EQ(column.substr(stored), Repeat(COLUMN_CELLS - stored, EmptyCellOf(i)));
  }
  EXPECT_EQ(TrackerSetup::Song(e).orderList, saved.orderList);
  EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 5 * 32);
  EXPECT_EQ(TrackerSetup::Song(e).speed, 7);
  for (size_t k = 0; k < 249; ++k)
    EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[k], saved.instrumentTable[k]) << k;
  for (size_t k = 249; k < INSTRUMENT_TABLE_SIZE; ++k)
    EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[k], 9) << k;
  for (size_t j = 1; j < INSTRUMENT_DESCRIPTION_COUNT; ++j) {
    String padded = saved.instrumentDescriptions[j];
    padded.resize(21, u' ');
    EXPECT_EQ(TrackerSetup::Song(e).descriptions[j], padded) << j;
  }
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[0], u"old");

  EXPECT_EQ(TrackerSetup::Editor(e).CurrentInstrument(), 4);
  EXPECT_EQ(TrackerSetup::Editor(e).EditOctave(), 1);
  EXPECT_EQ(TrackerSetup::Player(e).voices[1].note, 12);
  EXPECT_EQ(TrackerSetup::Player(e).voices[3].instrument, 2);
  EXPECT_EQ(TrackerSetup::Player(e).voices[3].primarySound, Waveform::SAW);
}

// The editor's keys: the name typed into the name box, F11 saves under it, F12 loads through the
// chooser and shows the song from its start.
TEST(SongLoading, TheEditorsKeysSaveAndLoad) {
  SongFolder s;
  Tracker& e = s.Engine();
  s.t.ClickAndUpdate(100, 450);
  for (char ch : std::string("song.dat")) {
    s.t.TypeChar(ch);
    s.t.Update();
  }
  s.t.TapKey(KEY_ENTER);
  ASSERT_EQ(TrackerSetup::Song(e).name, u"song.dat");

  TrackerSetup::Song(e).orderList[0] = 2;
  TrackerSetup::Song(e).orderList[1] = 1;
  TrackerSetup::Song(e).lengthRows = 3 * 32;
  s.t.WriteRow(1, 2 * 32, "q812");
  s.requester.AnswerConfirm(true);
  s.t.TapKey(KEY_F11);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"File Saved...");
  EXPECT_EQ(s.ReadSong("song.dat").size(), 1163u + 512u * 3u);

  // Another song in the editor, looked at further on; its changes are let go.
  FillWithOldValues(e);
  TrackerSetup::Song(e).lengthRows = 4 * 32;
  TrackerSetup::Player(e).MoveTo(2, 5);
  s.requester.AnswerSaveQuestion(SongDialogs::SaveChoice::DISCARD);
  s.requester.calls.clear();
  s.requester.AnswerFile(FromLatin1(s.SongPath("song.dat")));
  s.t.TapKey(KEY_F12);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"File Loaded...");
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 0);
  EXPECT_EQ(TrackerSetup::Player(e).RowOffset(), 0);
  EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 3 * 32);
  EXPECT_EQ(DecodeNoteCell(TrackerSetup::Song(e).notes[1], 2 * 32), 12);

  ASSERT_EQ(s.requester.calls.size(), 2u);
  EXPECT_EQ(s.requester.calls[0].kind, FakeSongDialogs::Call::kAskToSave);
  const FakeSongDialogs::Call& call = s.requester.calls[1];
  EXPECT_EQ(call.kind, FakeSongDialogs::Call::kRequestFile);
  EXPECT_EQ(call.title, u"Select a File from DATA/SONGS/ to Load!");
  // All files first: songs are saved without an extension and recognised by their content.
  EXPECT_EQ(call.filter, u"Song Files;SongData:dat");
  EXPECT_FALSE(call.save);
  EXPECT_EQ(call.initialPath, u"data/songs/");

  // A cancelled chooser changes nothing: the song, its name, the position and the status stay.
  TrackerSetup::Player(e).MoveTo(1, 0);
  const SongData before = SongData::Of(e);
  s.t.TapKey(KEY_F12);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"File Loaded...");
  EXPECT_EQ(TrackerSetup::Song(e).name, u"song.dat");
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 1);
  EXPECT_TRUE(SongData::Of(e) == before);
}

// ---- Any file at all ----

struct LoadCase {
  const char* what;
  Bytes file;
  std::function<void(const Tracker&)> check;
};

void ExpectEmptyColumns(const Tracker& e) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ColumnOf(e, i), Repeat(COLUMN_CELLS, EmptyCellOf(i))) << i;
}

TEST(SongLoading, AnyFileLoadsWithinItsText) {
  // A song of two patterns with values that need two bytes in UTF-8, for the encodings.
  const String song = Header(3, 9, 2) + Columns(2) + Repeat(1, 1) + Repeat(255, 0) +
                      Repeat(249, 130) + Descriptions(u'\u00fc');
  const auto checkSong = [](const Tracker& e) {
    EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 96);
    EXPECT_EQ(TrackerSetup::Song(e).speed, 9);
    EXPECT_EQ(TrackerSetup::Song(e).notes[4], Repeat(64, 'q') + Repeat(8128, '.'));
    EXPECT_EQ(TrackerSetup::Song(e).octaves[1], Repeat(64, '1') + Repeat(8128, '0'));
    EXPECT_EQ(TrackerSetup::Song(e).orderList[0], 1);
    EXPECT_EQ(TrackerSetup::Song(e).orderList[1], 0);
    EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[248], 130);
    EXPECT_EQ(TrackerSetup::Song(e).descriptions[31], Repeat(21, 0xFC));
  };
  const Bytes png = RepoFile("data/button1.png");
  ASSERT_GT(png.size(), 100u);
  Bytes binary(6000);
  unsigned seed = 99;
  for (unsigned char& byte : binary) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(seed >> 16);
  }
  binary[7] = 0xFF;  // never valid UTF-8: the bytes are read one character each

  std::vector<LoadCase> cases = {
      {"speed character 0 reads as speed 5",
       Utf8Bytes(Header(2, 0, 1) + Columns(1) + Repeat(256, 0) + Repeat(249, 0) +
                 Descriptions(' ')),
       [](const Tracker& e) {
         EXPECT_EQ(TrackerSetup::Song(e).speed, 5);
         EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 64);
         EXPECT_EQ(TrackerSetup::Song(e).notes[1], Repeat(32, 'q') + Repeat(8160, '.'));
       }},
      {"ends inside the columns", Utf8Bytes(Header(2, 4, 1) + Repeat(40, 'q')),
       [](const Tracker& e) {
         EXPECT_EQ(TrackerSetup::Song(e).notes[1], Repeat(32, 'q') + Repeat(8160, '.'));
         EXPECT_EQ(TrackerSetup::Song(e).notes[2], Repeat(8, 'q') + Repeat(8160, '.'));
         EXPECT_EQ(TrackerSetup::Song(e).notes[3], Repeat(8160, '.'));
         EXPECT_EQ(TrackerSetup::Song(e).volumes[1], Repeat(8160, '0'));
         // Cells past the end of a short column read as empty text.
         EXPECT_EQ(CellAt(TrackerSetup::Song(e).notes[2], 8191), u"");
         EXPECT_EQ(DecodeNoteCell(TrackerSetup::Song(e).notes[2], 8191), 0);
         EXPECT_EQ(HexCellValue(TrackerSetup::Song(e).volumes[1], 8191), 0);
         EXPECT_EQ(TrackerSetup::Song(e).orderList, (std::array<int, ORDER_LIST_SIZE>{}));
         for (size_t k = 0; k < 249; ++k)
           EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[k], 0) << k;
         for (size_t j = 1; j <= 31; ++j)
           EXPECT_EQ(TrackerSetup::Song(e).descriptions[j], u"") << j;
       }},
      {"ends inside the order list", Utf8Bytes(Header(1, 4, 1) + Columns(1) + Repeat(100, 3)),
       [](const Tracker& e) {
         EXPECT_EQ(TrackerSetup::Song(e).octaves[4], Repeat(32, '1') + Repeat(8160, '0'));
         EXPECT_EQ(TrackerSetup::Song(e).orderList[99], 3);
         EXPECT_EQ(TrackerSetup::Song(e).orderList[100], 0);
         EXPECT_EQ(TrackerSetup::Song(e).orderList[255], 0);
         EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[0], 0);
         EXPECT_EQ(TrackerSetup::Song(e).descriptions[1], u"");
       }},
      {"ends inside the instrument table",
       Utf8Bytes(Header(1, 4, 1) + Columns(1) + Repeat(256, 0) + Repeat(100, 200)),
       [](const Tracker& e) {
         EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[99], 200);
         for (size_t k = 100; k < 249; ++k)
           EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[k], 0) << k;
         EXPECT_EQ(TrackerSetup::Song(e).descriptions[1], u"");
       }},
      {"ends inside the descriptions",
       Utf8Bytes(Header(1, 4, 1) + Columns(1) + Repeat(256, 0) + Repeat(249, 5) + Repeat(21, 'a') +
                 Repeat(21, 'b') + Repeat(8, 'c')),
       [](const Tracker& e) {
         EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[248], 5);
         EXPECT_EQ(TrackerSetup::Song(e).descriptions[1], Repeat(21, 'a'));
         EXPECT_EQ(TrackerSetup::Song(e).descriptions[2], Repeat(21, 'b'));
         EXPECT_EQ(TrackerSetup::Song(e).descriptions[3], Repeat(8, 'c'));
         for (size_t j = 4; j <= 31; ++j)
           EXPECT_EQ(TrackerSetup::Song(e).descriptions[j], u"") << j;
       }},
      {"no patterns stored (P = 0)",
       Utf8Bytes(Header(1, 4, 0) + Repeat(256, 3) + Repeat(249, 6) + Descriptions('d')),
       [](const Tracker& e) {
         ExpectEmptyColumns(e);
         EXPECT_EQ(TrackerSetup::Song(e).orderList[0], 3);
         EXPECT_EQ(TrackerSetup::Song(e).orderList[255], 3);
         EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[248], 6);
         EXPECT_EQ(TrackerSetup::Song(e).descriptions[31], Repeat(21, 'd'));
       }},
      {"more patterns than the grid holds (P = 300)",
       [] {
         String text = Header(1, 4, 300);
         for (int i = 0; i < 16; ++i) text += Repeat(8192, 'a' + i) + Repeat(9600 - 8192, 'Z');
         return Utf8Bytes(text + Repeat(256, 5) + Repeat(249, 6) + Descriptions('d'));
       }(),
       [](const Tracker& e) {
         for (int i = 0; i < 16; ++i) EXPECT_EQ(ColumnOf(e, i), Repeat(8192, 'a' + i)) << i;
         EXPECT_EQ(TrackerSetup::Song(e).orderList[0], 5);
         EXPECT_EQ(TrackerSetup::Song(e).orderList[255], 5);
         EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[0], 6);
         EXPECT_EQ(TrackerSetup::Song(e).descriptions[1], Repeat(21, 'd'));
       }},
      {"counts and order entries above 255",
       Utf8Bytes(Header(1000, 300, 1) + Columns(1) + Repeat(1, 300) + Repeat(1, 0xFFFF) +
                 Repeat(254, 0) + Repeat(1, 4000) + Repeat(248, 0) + Descriptions(' ')),
       [](const Tracker& e) {
         EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 32000);
         EXPECT_EQ(TrackerSetup::Song(e).speed, 300);
         EXPECT_EQ(TrackerSetup::Song(e).orderList[0], 300);
         EXPECT_EQ(TrackerSetup::Song(e).orderList[1], 0xFFFF);
         EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[0], 4000);
       }},
      {"a file of another kind (a picture)", png,
       [png](const Tracker& e) {
         // Read one character per byte: the PNG signature is not UTF-8.
         EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 32 * png[4]);
         EXPECT_EQ(TrackerSetup::Song(e).speed, png[5] == 0 ? 5 : png[5]);
         EXPECT_EQ(TrackerSetup::Song(e).notes[1].substr(0, 16), Latin1(png, 7, 16));
       }},
      {"binary data", binary,
       [binary](const Tracker& e) {
         EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 32 * binary[4]);
         EXPECT_EQ(TrackerSetup::Song(e).speed, binary[5] == 0 ? 5 : binary[5]);
         const size_t r = 32 * size_t(binary[6]);
         EXPECT_EQ(TrackerSetup::Song(e).notes[1].substr(0, r), Latin1(binary, 7, r));
       }},
      {"UTF-8 with a byte-order mark",
       [&song] {
         Bytes bytes = {0xEF, 0xBB, 0xBF};
         const Bytes text = Utf8Bytes(song);
         bytes.insert(bytes.end(), text.begin(), text.end());
         return bytes;
       }(),
       checkSong},
      {"UTF-16 little endian", Utf16Bytes(song, false), checkSong},
      {"UTF-16 big endian with an odd last byte",
       [&song] {
         Bytes bytes = Utf16Bytes(song, true);
         bytes.push_back(0x42);
         return bytes;
       }(),
       checkSong},
      {"a single character", BytesOf("Q"),
       [](const Tracker& e) {
         EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 0);
         EXPECT_EQ(TrackerSetup::Song(e).speed, 5);
         ExpectEmptyColumns(e);
         EXPECT_EQ(TrackerSetup::Song(e).orderList[0], 0);
         EXPECT_EQ(TrackerSetup::Song(e).instrumentTable[0], 0);
         EXPECT_EQ(TrackerSetup::Song(e).descriptions[1], u"");
       }},
  };

  SongFolder s;
  Tracker& e = s.Engine();
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    s.WriteSong("case.dat", c.file);
    FillWithOldValues(e);
    ASSERT_EQ(s.Load("case.dat"), u"File Loaded...");
    c.check(e);
    ExpectModelInvariants(e);

    // Whatever came in, the tracker plays it and goes back to editing. (The whole program
    // draws such songs in the broken-files soak test.)
    s.t.Update();
    s.t.TapKey(KEY_F1);
    s.t.Update(60);
    s.t.TapKey(KEY_F2);
    s.t.Update();
    EXPECT_NE(TrackerSetup::Status(e).mode, MODE_PLAYING);
  }
}

// Nothing to load, or a file no song can be: the song stays, the name becomes the chosen
// file's, and the status says why. A FIFO or a device is never opened in a way that waits, and
// a file larger than any song is refused before it is read.
TEST(SongLoading, NothingToLoadLeavesTheSong) {
  struct Case {
    const char* what;
    // Prepares the folder and answers the chooser (or not); returns the name expected after.
    std::function<std::string(SongFolder&)> choose;
    const char16_t* status;
  };
  auto choose = [](SongFolder& s, const std::string& name) {
    s.requester.AnswerFile(FromLatin1(s.SongPath(name)));
    return name;
  };
  const Case cases[] = {
      {"an empty file",
       [&](SongFolder& s) {
         s.WriteSong("empty.dat", {});
         return choose(s, "empty.dat");
       },
       u"Loading Failed!"},
      {"a UTF-16 file holding only its byte-order mark",
       [&](SongFolder& s) {
         s.WriteSong("mark.dat", {0xFF, 0xFE});
         return choose(s, "mark.dat");
       },
       u"Loading Failed!"},
      {"a file that is not there", [&](SongFolder& s) { return choose(s, "missing.dat"); },
       u"Loading Failed!"},
      // Cancelling changes nothing at all, the name included, and says nothing.
      {"a cancelled chooser", [](SongFolder&) { return std::string("before"); }, u""},
      {"a folder",
       [&](SongFolder& s) {
         s.folder.MakeFolder("data/songs/sub");
         return choose(s, "sub");
       },
       u"Not a File!"},
      {"a FIFO without a writer",
       [&](SongFolder& s) {
         EXPECT_EQ(mkfifo(s.SongPath("pipe").c_str(), 0600), 0);
         return choose(s, "pipe");
       },
       u"Not a File!"},
      {"a link to an endless device",
       [&](SongFolder& s) {
         fs::create_symlink("/dev/zero", s.SongPath("zero"));
         return choose(s, "zero");
       },
       u"Not a File!"},
      {"a file larger than any song",
       [&](SongFolder& s) {
         s.WriteSong("huge.dat", Utf8Bytes(Header(1, 4, 1)));
         fs::resize_file(s.SongPath("huge.dat"), 300u << 20);  // sparse: takes no space
         return choose(s, "huge.dat");
       },
       u"File Too Large!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongFolder s;
    Tracker& e = s.Engine();
    FillWithOldValues(e);
    TrackerSetup::Song(e).name = u"before";
    const SongData before = SongData::Of(e);
    const std::string name = c.choose(s);
    EXPECT_EQ(TrackerSetup::Store(e).Load(), String(c.status));
    EXPECT_EQ(TrackerSetup::Song(e).name, FromLatin1(name));
    EXPECT_TRUE(SongData::Of(e) == before);
  }
}

// A song picked anywhere loads under its file name, and F11 saves it back to that file; a new
// name saves into the songs folder. Names outside the Basic Multilingual Plane work both ways.
TEST(SongLoading, ASongPickedAnywhereLoadsAndSavesBackToItsFile) {
  struct Case {
    const char* what;
    std::string relative;  // the song's place under the program folder
    String name;
  };
  const Case cases[] = {
      {"outside the songs folder", "elsewhere/tune.dat", u"tune.dat"},
      {"in a subfolder of the songs folder", "data/songs/sub/tune.dat", u"tune.dat"},
      {"named with an emoji", "data/songs/\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongFolder s;
    Tracker& e = s.Engine();
    s.folder.Write(c.relative, Utf8Bytes(Header(2, 6, 1) + Columns(1)));
    // The chooser answers with the text it decoded from the path's UTF-8.
    const std::string path = s.PathOf(c.relative);
    s.requester.AnswerFile(
        FromLatin1(s.folder.Path()) + u"/" +
        DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(c.relative.data()),
                            c.relative.size()));
    EXPECT_EQ(TrackerSetup::Store(e).Load(), u"File Loaded...");
    EXPECT_EQ(TrackerSetup::Song(e).name, c.name);
    EXPECT_EQ(TrackerSetup::Song(e).speed, 6);

    TrackerSetup::Song(e).speed = 7;
    EXPECT_EQ(s.Save("x"), u"File Saved...");  // another name: the songs folder
    s.requester.AnswerConfirm(true);
    EXPECT_EQ(TrackerSetup::Store(e).Save(TrackerSetup::Song(e).name), u"File Saved...");
    std::ifstream in(path, std::ios::binary);
    const Bytes saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(saved.size(), 5u);
    EXPECT_EQ(saved[5], 7) << "the speed saved back into the file it came from";
    EXPECT_EQ(s.ReadSong("x").size(), 1675u);
  }
}

// The loader pads every column to the grid's 256 patterns with empty cells (when the file
// stores fewer), and that is all it adds to what the parser returns: saving the loaded song
// writes what the parser's result gives without any grid (the fuzz target relies on this).
TEST(SongLoading, LoadingPadsTheGridAsTheParserSays) {
  struct Case {
    const char* what;
    String text;
  };
  const String tail = Repeat(256, 3) + Repeat(249, 0x41) + Repeat(31 * 21, u'd');
  const Case cases[] = {
      {"one pattern, complete", Header(1, 4, 1) + Columns(1) + tail},
      {"speed 0 and the order list reaching pattern 9",
       Header(2, 0, 1) + Columns(1) + Repeat(1, 9)},
      {"ends inside the columns", Header(1, 4, 2) + Repeat(100, u'q')},
      {"ends after the header", Header(3, 5, 7)},
      {"all 256 patterns", Header(1, 4, 256) + Columns(256) + Repeat(256, 255)},
      {"more patterns than the grid", Header(1, 4, 300) + Columns(300) + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StoredSong stored = ParseSongText(c.text);
    Song song;
    ApplySongText(song, c.text);
    for (int i = 0; i < 16; ++i) {
      const String& column = i < 4    ? song.notes[size_t(i + 1)]
                             : i < 8  ? song.volumes[size_t(i - 3)]
                             : i < 12 ? song.instruments[size_t(i - 7)]
                                      : song.octaves[size_t(i - 11)];
      String expected = stored.columns[size_t(i)];
      if (stored.patterns < PATTERN_COUNT) {
        expected += Repeat(size_t(32 * (PATTERN_COUNT - stored.patterns)), EmptyCellOf(i));
      }
      EXPECT_EQ(column, expected) << "column " << i;
    }
    String saved;
    SavedSongText(stored, saved);
    EXPECT_EQ(BuildSongText(song), saved);
  }
}

}  // namespace
