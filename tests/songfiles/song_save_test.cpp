// Saving songs: the file byte for byte, the status texts, and that a failed save never harms the
// song already on disk nor ends the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "runtime/key_codes.h"
#include "tests/songfiles/song_folder.h"
#include "tests/support/in_child.h"
#include "tests/support/tracker_setup.h"
#include "tracker/song/song_text.h"

namespace {

namespace fs = std::filesystem;

const String kTitle = u"File Operation";
const String kMessage = u"There might be an existing File ! Do you really want to continue ?";

void Append(Bytes& bytes, size_t count, unsigned char value) {
  bytes.insert(bytes.end(), count, value);
}

void Append(Bytes& bytes, const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

// The empty song's file, written out from the layout: magic, one position, speed 4, one
// pattern, 32 cells in each of the sixteen columns, 256 order entries, 249 table elements and
// 31 descriptions of 21 spaces.
Bytes EmptySongFile() {
  Bytes bytes = BytesOf("QNT1");
  Append(bytes, {1, 4, 1});
  Append(bytes, 4 * 32, '.');
  Append(bytes, 12 * 32, '0');
  Append(bytes, 256 + 249, 0);
  Append(bytes, 31 * 21, ' ');
  return bytes;
}

Bytes Slice(const Bytes& bytes, size_t at, size_t count) {
  if (at >= bytes.size()) return Bytes();
  return Bytes(bytes.begin() + static_cast<long>(at),
               bytes.begin() + static_cast<long>(std::min(bytes.size(), at + count)));
}

TEST(SongSaving, TheEmptySongIsExactlyItsLayout) {
  SongFolder s;
  // Neither description 0 nor table elements 249 to 254 are stored.
  TrackerSetup::Song(s.Engine()).descriptions[0] = u"not stored";
  for (size_t k = 249; k < INSTRUMENT_TABLE_SIZE; ++k)
    TrackerSetup::Song(s.Engine()).instrumentTable[k] = 77;

  EXPECT_EQ(s.Save("empty.dat"), u"File Saved...");
  const Bytes file = s.ReadSong("empty.dat");
  EXPECT_EQ(file.size(), 1675u);
  EXPECT_EQ(file, EmptySongFile());
}

TEST(SongSaving, StoresThePatternsUpToTheHighestInTheOrderList) {
  SongFolder s;
  TrackerSetup::Song(s.Engine()).orderList[5] = 200;
  s.t.WriteRow(1, 200 * 32, "q812");
  s.t.WriteRow(4, 200 * 32 + 31, "w9f3");
  s.t.WriteRow(2, 201 * 32, "e111");  // pattern 201 is not reached, so not stored

  ASSERT_EQ(s.Save("p201.dat"), u"File Saved...");
  const Bytes file = s.ReadSong("p201.dat");
  const size_t r = 201 * 32;
  // 1163 + 512 * 201 characters; P and the order entry 200 take two bytes each.
  ASSERT_EQ(file.size(), 1163u + 512u * 201u + 2u);
  EXPECT_EQ(Slice(file, 0, 8), Bytes({'Q', 'N', 'T', '1', 1, 4, 0xC3, 0x89}));

  // Column i starts at byte 8 + i * R.
  auto cell = [&](int column, size_t index) { return file[8 + column * r + index]; };
  EXPECT_EQ(cell(0, 6400), 'q');
  EXPECT_EQ(cell(4, 6400), '8');
  EXPECT_EQ(cell(8, 6400), '1');
  EXPECT_EQ(cell(12, 6400), '2');
  EXPECT_EQ(cell(3, 6431), 'w');
  EXPECT_EQ(cell(7, 6431), '9');
  EXPECT_EQ(cell(11, 6431), 'f');
  EXPECT_EQ(cell(15, 6431), '3');
  EXPECT_EQ(cell(1, 6400), '.');
  EXPECT_EQ(cell(15, 6430), '0');

  const size_t order = 8 + 16 * r;
  EXPECT_EQ(Slice(file, order, 8), Bytes({0, 0, 0, 0, 0, 0xC3, 0x88, 0}));
  Bytes tail(256 - 6 + 249, 0);
  Append(tail, 31 * 21, ' ');
  EXPECT_EQ(Slice(file, order + 7, tail.size() + 1), tail);
}

TEST(SongSaving, NumbersFrom128OnTakeMoreThanOneByte) {
  struct Case {
    int value;
    Bytes bytes;
  };
  const Case cases[] = {
      {127, {0x7F}},        {128, {0xC2, 0x80}},        {191, {0xC2, 0xBF}},
      {192, {0xC3, 0x80}},  {255, {0xC3, 0xBF}},        {256, {0xC4, 0x80}},
      {2047, {0xDF, 0xBF}}, {2048, {0xE0, 0xA0, 0x80}}, {65535, {0xEF, 0xBF, 0xBF}},
  };
  SongFolder s;
  const size_t table = 7 + 16 * 32 + 256;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TrackerSetup::Song(s.Engine()).instrumentTable[0] = c.value;
    ASSERT_EQ(s.Save("numbers.dat"), u"File Saved...");
    const Bytes file = s.ReadSong("numbers.dat");
    EXPECT_EQ(file.size(), 1674u + c.bytes.size());
    Bytes expected = c.bytes;
    expected.push_back(0);  // element 1
    EXPECT_EQ(Slice(file, table, expected.size()), expected);
  }
}

TEST(SongSaving, PatternCountIsAtMost256) {
  // The order entry 255 uses the last pattern; an entry above it (left by a loaded file) names
  // no pattern, so no more than the 256 patterns there are can be stored.
  struct Case {
    int entry;
    Bytes entryBytes;
  };
  const Case cases[] = {{255, {0xC3, 0xBF}}, {300, {0xC4, 0xAC}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    SongFolder s;
    TrackerSetup::Song(s.Engine()).orderList[98] = c.entry;
    ASSERT_EQ(s.Save("p256.dat"), u"File Saved...");
    const Bytes file = s.ReadSong("p256.dat");
    ASSERT_EQ(file.size(), 1163u + 512u * 256u + 2u);
    EXPECT_EQ(Slice(file, 4, 4), Bytes({1, 4, 0xC4, 0x80}));
    EXPECT_EQ(Slice(file, 8 + 16 * 8192 + 98, 2), c.entryBytes);
  }
}

TEST(SongSaving, DescriptionsAreFieldsOf21Characters) {
  SongFolder s;
  Tracker& e = s.Engine();
  TrackerSetup::Song(e).descriptions[1] = u"abc";
  TrackerSetup::Song(e).descriptions[2] = u"\u00fc";
  TrackerSetup::Song(e).descriptions[31] = String(21, u'x');
  // Description 3 typed through the editor's description box, ending with Enter.
  TrackerSetup::Editor(e).ChooseInstrument(3);
  s.t.ClickAndUpdate(500, 130);
  for (int ch : {int('h'), 0xFC}) {
    s.t.TypeChar(ch);
    s.t.Update();
  }
  s.t.TapKey(KEY_ENTER);
  ASSERT_FALSE(TrackerSetup::Editor(e).DescriptionEntry());

  ASSERT_EQ(s.Save("described.dat"), u"File Saved...");
  const Bytes file = s.ReadSong("described.dat");
  Bytes expected = BytesOf("abc" + std::string(18, ' '));
  Append(expected, BytesOf("\xC3\xBC" + std::string(20, ' ')));
  Append(expected, BytesOf("h\xC3\xBC" + std::string(19, ' ')));
  Append(expected, 27 * 21, ' ');
  Append(expected, BytesOf(std::string(21, 'x')));
  const size_t descriptions = 7 + 16 * 32 + 256 + 249;
  EXPECT_EQ(file.size(), descriptions + expected.size());
  EXPECT_EQ(Slice(file, descriptions, expected.size()), expected);
}

TEST(SongSaving, StatusTextsAndTheConfirmation) {
  SongFolder s;
  Tracker& e = s.Engine();

  // No name: nothing is asked and nothing written.
  EXPECT_EQ(TrackerSetup::Store(e).Save(String()), u"Enter a Name...");
  EXPECT_TRUE(s.requester.calls.empty());
  EXPECT_TRUE(s.SongFolderEntries().empty());

  // The confirmation is asked whether or not the file exists; refusing it writes nothing.
  s.WriteSong("tune.dat", BytesOf("old song"));
  for (const char* name : {"tune.dat", "fresh.dat"}) {
    SCOPED_TRACE(name);
    s.requester.calls.clear();
    s.requester.AnswerConfirm(false);
    EXPECT_EQ(TrackerSetup::Store(e).Save(FromLatin1(name)), u"Save Failed...");
    ASSERT_EQ(s.requester.calls.size(), 1u);
    const FakeSongDialogs::Call& call = s.requester.calls[0];
    EXPECT_EQ(call.kind, FakeSongDialogs::Call::kConfirmDialog);
    EXPECT_EQ(call.title, kTitle);
    EXPECT_EQ(call.message, kMessage);
    EXPECT_FALSE(call.serious);
  }
  EXPECT_EQ(s.ReadSong("tune.dat"), BytesOf("old song"));
  EXPECT_EQ(s.SongFolderEntries(), std::vector<std::string>({"tune.dat"}));

  EXPECT_EQ(s.Save("fresh.dat"), u"File Saved...");
  EXPECT_EQ(s.ReadSong("fresh.dat"), EmptySongFile());
}

// Saving over an existing song replaces it whole, keeps its permissions, leaves no temporary
// file and never touches a file that happens to carry the temporary name.
TEST(SongSaving, SavingOverASongReplacesItWhole) {
  SongFolder s;
  s.WriteSong("tune.dat", Bytes(5000, 'z'));
  ASSERT_EQ(chmod(s.SongPath("tune.dat").c_str(), 0640), 0);
  s.WriteSong(".tune.dat.saving", BytesOf("someone else's"));

  ASSERT_EQ(s.Save("tune.dat"), u"File Saved...");
  EXPECT_EQ(s.ReadSong("tune.dat"), EmptySongFile());
  struct stat info;
  ASSERT_EQ(stat(s.SongPath("tune.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(s.ReadSong(".tune.dat.saving"), BytesOf("someone else's"));
  EXPECT_EQ(s.SongFolderEntries(), std::vector<std::string>({".tune.dat.saving", "tune.dat"}));
}

// Runs F11 in a child process whose files may grow to at most limit bytes, then one more update.
// A write past the limit raises SIGXFSZ, which ends a process unless it ignores the signal. Returns
// the status line the child ended with, or a note of how it ended when it did not end normally.
std::string SaveInChild(SongFolder& s, rlim_t limit) {
  return vexa_test::InChild([&] {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    s.requester.AnswerConfirm(true);
    s.t.TapKey(KEY_F11);
    s.t.Update();
    std::string status = ToLatin1(TrackerSetup::Status(s.Engine()).text);
    struct sigaction after {};
    sigaction(SIGXFSZ, nullptr, &after);
    if (after.sa_handler != SIG_DFL) status += " (SIGXFSZ left changed)";
    return status;
  });
}

TEST(SongSaving, AFailedWriteKeepsTheOldSongAndTheProgramGoesOn) {
  struct Case {
    const char* what;
    int highestPattern;  // 0: the 1675-byte song; 255: 132 KB
    rlim_t limit;
    const char* status;
  };
  // The C library keeps a write that fails in its buffer and reports it at the flush, unless
  // the very first write of a large text fails: then the write itself reports no progress.
  const Case cases[] = {
      {"small song, held in the buffer, fails at the flush", 0, 1000, "Saving Failed!"},
      {"large song, cut off part-way, fails at the flush", 255, 20000, "Saving Failed!"},
      {"large song, its first write fails", 255, 0, "Saving Failed!"},
      {"large song without a limit", 255, RLIM_INFINITY, "File Saved..."},
  };
  const Bytes oldSong = BytesOf("the old song, byte for byte\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongFolder s;
    TrackerSetup::Song(s.Engine()).name = u"tune.dat";
    TrackerSetup::Song(s.Engine()).orderList[0] = c.highestPattern;
    s.WriteSong("tune.dat", oldSong);

    EXPECT_EQ(SaveInChild(s, c.limit), c.status);
    EXPECT_EQ(s.SongFolderEntries(), std::vector<std::string>({"tune.dat"}));
    if (std::string(c.status) == "Saving Failed!") {
      EXPECT_EQ(s.ReadSong("tune.dat"), oldSong);
    } else {
      EXPECT_EQ(s.ReadSong("tune.dat").size(), 1163u + 512u * 256u + 2u);
    }
  }
}

TEST(SongSaving, ATargetThatCannotBeReplacedKeepsWhatIsThere) {
  // The song's name is taken by a folder: the complete temporary file cannot be renamed over it.
  SongFolder s;
  s.WriteSong("tune.dat/inner", BytesOf("inside"));
  EXPECT_EQ(s.Save("tune.dat"), u"Saving Failed!");
  EXPECT_TRUE(fs::is_directory(s.SongPath("tune.dat")));
  EXPECT_EQ(s.ReadSong("tune.dat/inner"), BytesOf("inside"));
  EXPECT_EQ(s.SongFolderEntries(), std::vector<std::string>({"tune.dat"}));
}

TEST(SongSaving, ASongsPlaceTakenByAFileGivesSavingFailed) {
  SongFolder s;
  fs::remove(s.SongPath(""));
  s.folder.Write("data/songs", BytesOf("a file"));
  EXPECT_EQ(s.Save("tune.dat"), u"Saving Failed!");
  EXPECT_FALSE(fs::is_directory(s.SongPath("")));
}

TEST(SongSaving, AMissingSongsFolderIsMade) {
  SongFolder s;
  fs::remove(s.SongPath(""));
  EXPECT_EQ(s.Save("tune.dat"), u"File Saved...");
  EXPECT_EQ(s.ReadSong("tune.dat"), EmptySongFile());
}

// Everything under the program folder except the songs folder, to see that a save wrote nothing
// else anywhere.
std::vector<std::string> OutsideTheSongs(const SongFolder& s) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(s.folder.Path())) {
    const std::string path = entry.path().string();
    if (path.rfind(s.SongPath(""), 0) != 0) found.push_back(path);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A song name is one file name in the songs folder: whatever is typed, a save writes that file
// or nothing, never anything outside the folder. Names the file system takes up to its limit
// are saved (the temporary file's name is cut to fit); a longer one fails and leaves nothing.
TEST(SongSaving, ANameIsOneFileInTheSongsFolder) {
  struct Case {
    const char* what;
    String name;
    const char16_t* status;
    std::string file;  // the file in the songs folder it writes; empty: none
  };
  const String umlauts(127, u'\u00fc');  // 254 bytes of UTF-8
  const Case cases[] = {
      {"plain", u"tune", u"File Saved...", "tune"},
      {"with spaces and dots", u"my tune.v2.dat", u"File Saved...", "my tune.v2.dat"},
      {"emoji", u"\U0001F3B5.dat", u"File Saved...", "\xF0\x9F\x8E\xB5.dat"},
      {"255 bytes", String(255, u'a'), u"File Saved...", std::string(255, 'a')},
      {"254 bytes of umlauts", umlauts, u"File Saved...", EncodeUtf8CodePoints(umlauts)},
      {"a lone surrogate half (no UTF-8 at all)", String{u'x', 0xD800}, u"File Saved...",
       "x\xED\xA0\x80"},
      {"256 bytes: more than a file name holds", String(256, u'a'), u"Saving Failed!", ""},
      {"parent folder", u"..", u"Invalid Name!", ""},
      {"this folder", u".", u"Invalid Name!", ""},
      {"up and out", u"../escape", u"Invalid Name!", ""},
      {"up to a resource", u"../button1.png", u"Invalid Name!", ""},
      {"up to the program", u"../../vexa-tracker", u"Invalid Name!", ""},
      {"subfolder", u"sub/tune.dat", u"Invalid Name!", ""},
      {"absolute", u"/tmp/escape", u"Invalid Name!", ""},
      {"a NUL inside", String(u"a\0b", 3), u"Invalid Name!", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongFolder s;
    const std::vector<std::string> outside = OutsideTheSongs(s);
    s.requester.AnswerConfirm(true);
    EXPECT_EQ(TrackerSetup::Store(s.Engine()).Save(c.name), String(c.status));
    EXPECT_EQ(OutsideTheSongs(s), outside);
    const std::vector<std::string> expected =
        c.file.empty() ? std::vector<std::string>() : std::vector<std::string>{c.file};
    EXPECT_EQ(s.SongFolderEntries(), expected);
    if (!c.file.empty()) {
      EXPECT_EQ(s.ReadSong(c.file), EmptySongFile());
    }
    // A refused name is refused before anything is asked.
    if (String(c.status) == u"Invalid Name!") {
      EXPECT_TRUE(s.requester.calls.empty());
    }
  }
}

// What a user does: the name box takes "." and "/", but F11 with OK writes nothing and says why.
TEST(SongSaving, TypingAnEscapingNameWritesNothing) {
  SongFolder s;
  Tracker& e = s.Engine();
  const std::vector<std::string> outside = OutsideTheSongs(s);
  s.t.ClickAndUpdate(100, 450);
  for (char ch : std::string("../escape")) {
    s.t.TypeChar(ch);
    s.t.Update();
  }
  s.t.TapKey(KEY_ENTER);
  ASSERT_EQ(TrackerSetup::Song(e).name, u"../escape");
  s.requester.AnswerConfirm(true);
  s.t.TapKey(KEY_F11);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Invalid Name!");
  EXPECT_EQ(OutsideTheSongs(s), outside);
  EXPECT_TRUE(s.SongFolderEntries().empty());
}

// A song file that is a symbolic link stays one: the file it points to gets the song.
TEST(SongSaving, SavingOverALinkChangesItsTarget) {
  SongFolder s;
  s.folder.Write("elsewhere/real.dat", BytesOf("old song"));
  fs::create_symlink("../../elsewhere/real.dat", s.SongPath("tune.dat"));
  ASSERT_EQ(s.Save("tune.dat"), u"File Saved...");
  EXPECT_TRUE(fs::is_symlink(s.SongPath("tune.dat")));
  EXPECT_EQ(fs::read_symlink(s.SongPath("tune.dat")), "../../elsewhere/real.dat");
  EXPECT_EQ(s.ReadSong("tune.dat"), EmptySongFile());
  EXPECT_EQ(s.SongFolderEntries(), std::vector<std::string>({"tune.dat"}));
  std::vector<std::string> elsewhere;
  for (const auto& entry : fs::directory_iterator(s.PathOf("elsewhere"))) {
    elsewhere.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(elsewhere, std::vector<std::string>({"real.dat"}));
}

// Without zenity or kdialog the status line asks: F11 again saves, Escape drops the save, and F12
// loads the song named in the name box.
TEST(SongSaving, WithoutDialogProgramsTheStatusLineAsks) {
  SongFolder s;
  Tracker& e = s.Engine();
  s.requester.canShow = false;
  TrackerSetup::Song(e).name = u"tune";

  s.t.TapKey(KEY_F11);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"F11=Save Esc=No");
  EXPECT_TRUE(s.SongFolderEntries().empty());
  s.t.TapKey(KEY_ESCAPE);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Save Failed...");
  s.t.TapKey(KEY_F11);  // asks again: the Escape ended the first question
  EXPECT_EQ(TrackerSetup::Status(e).text, u"F11=Save Esc=No");
  EXPECT_TRUE(s.SongFolderEntries().empty());
  s.t.TapKey(KEY_F11);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"File Saved...");
  EXPECT_EQ(s.ReadSong("tune"), Utf8Bytes(BuildSongText(TrackerSetup::Song(e))));
  EXPECT_TRUE(s.requester.calls.empty());

  // Loading takes the name box; over unsaved changes the status line asks first, and F12 again
  // lets them go.
  TrackerSetup::Song(e).speed = 9;
  s.t.TapKey(KEY_F12);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Unsaved! Load?");
  EXPECT_EQ(TrackerSetup::Song(e).speed, 9);
  s.t.TapKey(KEY_F12);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"File Loaded...");
  EXPECT_EQ(TrackerSetup::Song(e).speed, 4);
  TrackerSetup::Song(e).name = u"missing";
  s.t.TapKey(KEY_F12);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Loading Failed!");
  TrackerSetup::Song(e).name = u"../escape";
  s.t.TapKey(KEY_F12);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Invalid Name!");
  // With nothing to go by, the status names the package that adds the chooser.
  TrackerSetup::Song(e).name.clear();
  s.t.TapKey(KEY_F12);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Install zenity");
  EXPECT_TRUE(s.requester.calls.empty());
}

}  // namespace
