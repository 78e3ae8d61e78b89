// Saving over a song file that changed on disk since this tracker loaded or saved it (another
// running tracker saved the same song, another program wrote it): the save says so and asks
// before replacing it; declining keeps the other's file, confirming replaces it. A file this
// tracker holds unchanged is asked about as before, and nothing else is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tracker/song/song_text.h"
#include "tracker/store/song_store.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

const String kSongsFolder = u"taliscor://data/songs/";
const String kChangedTitle = u"File Changed";
const String kUsualTitle = u"File Operation";

// Dialogs that answer from a script and map the songs folder to a folder of the test's.
class FakeDialogs : public SongDialogs {
 public:
  explicit FakeDialogs(std::string songs) : songs(std::move(songs)) {}

  String RequestFile(const String&, const String&, bool, const String&) override {
    const String path = chosen;
    chosen.clear();
    return path;
  }
  bool ConfirmDialog(const String& title, const String& message, bool serious) override {
    asked.push_back(title);
    if (title == kChangedTitle) {
      EXPECT_TRUE(serious);
      EXPECT_NE(message.find(u"changed on disk"), String::npos);
    }
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  SaveChoice AskToSave(const String&, const String&) override { return SaveChoice::CANCEL; }
  bool HasDialogs() override { return hasDialogs; }
  std::string FileSystemPath(const String& path) override {
    if (path.compare(0, kSongsFolder.size(), kSongsFolder) != 0) return std::string();
    return songs + "/" + EncodeUtf8CodePoints(path.substr(kSongsFolder.size()));
  }
  void Explain(const std::string& text) override { explained.push_back(text); }

  std::string songs;
  bool hasDialogs = true;
  String chosen;                       // the chooser's next answer
  std::deque<bool> answers;            // the confirmation boxes' next answers
  std::vector<String> asked;           // the titles of the boxes shown
  std::vector<std::string> explained;  // the explanations for the terminal
};

// One running tracker: its song (told apart by its speed) and its store.
struct Copy {
  Copy(const std::string& songs, int speed) : dialogs(songs), store(song, dialogs) {
    song.ClearPatterns();
    song.speed = speed;
    song.name = u"tune";
  }
  // A save with the boxes answered in turn; the titles asked are in dialogs.asked.
  String Save(std::initializer_list<bool> answers, bool confirm = true) {
    dialogs.asked.clear();
    dialogs.answers.assign(answers);
    return store.Save(song.name, confirm);
  }

  Song song;
  FakeDialogs dialogs;
  SongStore store;
};

class ChangedOnDisk : public ::testing::Test {
 protected:
  ChangedOnDisk() { fs::create_directories(songs); }
  std::string File() const { return songs + "/tune"; }
  // The song text a copy's song gives, as its file holds it.
  static std::string TextOf(const Song& song) { return EncodeUtf8CodePoints(BuildSongText(song)); }

  TempFolder folder;
  const std::string songs = folder.Path() + "/songs";
};

using Titles = std::vector<String>;

TEST_F(ChangedOnDisk, TwoTrackersSavingOneSongAskBeforeReplacingTheOthersFile) {
  Copy a(songs, 5);
  Copy b(songs, 9);
  ASSERT_EQ(a.Save({true}), u"File Saved...");
  EXPECT_EQ(a.dialogs.asked, Titles({kUsualTitle}));
  // Saved again with nothing changed on disk: only the usual question.
  ASSERT_EQ(a.Save({true}), u"File Saved...");
  EXPECT_EQ(a.dialogs.asked, Titles({kUsualTitle}));
  // B never held the file: the usual question warns that one may be there.
  ASSERT_EQ(b.Save({true}), u"File Saved...");
  EXPECT_EQ(b.dialogs.asked, Titles({kUsualTitle}));
  ASSERT_EQ(ReadFile(File()), TextOf(b.song));

  // A's file was replaced by B: A says so and asks instead; declining keeps B's song.
  EXPECT_EQ(a.Save({false}), u"Not Replaced...");
  EXPECT_EQ(a.dialogs.asked, Titles({kChangedTitle}));
  EXPECT_EQ(ReadFile(File()), TextOf(b.song));
  // The same question again (nothing was written); confirming replaces B's song.
  EXPECT_EQ(a.Save({true}), u"File Saved...");
  EXPECT_EQ(a.dialogs.asked, Titles({kChangedTitle}));
  EXPECT_EQ(ReadFile(File()), TextOf(a.song));
  // Now B's copy is the stale one; the question comes even where the user already chose to
  // save (the close question's "save"), and a declined one is no "saved".
  EXPECT_EQ(b.Save({false}, false), u"Not Replaced...");
  EXPECT_EQ(b.dialogs.asked, Titles({kChangedTitle}));
  EXPECT_EQ(ReadFile(File()), TextOf(a.song));
  // A, whose save is the last, saves as before.
  EXPECT_EQ(a.Save({true}), u"File Saved...");
  EXPECT_EQ(a.dialogs.asked, Titles({kUsualTitle}));
}

// What counts as a change of the loaded file: anything another program can do to it but
// removing it (a save then writes a new file, as the first save of a song does).
TEST_F(ChangedOnDisk, ALoadedFileWrittenOverInPlaceRenamedOrRemoved) {
  const struct {
    const char* name;
    void (*change)(const std::string& file);
    bool asks;
  } kCases[] = {
      {"left alone", [](const std::string&) {}, false},
      {"same bytes, later time",
       [](const std::string& file) {
         struct utimbuf later {
           time(nullptr) + 60, time(nullptr) + 60
         };
         ASSERT_EQ(utime(file.c_str(), &later), 0);
       },
       true},
      {"written in place, same size",
       [](const std::string& file) {
         struct stat before {};
         ASSERT_EQ(stat(file.c_str(), &before), 0);
         std::string text = ReadFile(file).value_or("");
         text[5] = 7;  // another speed
         ASSERT_TRUE(WriteFile(file, text));
         // One nanosecond on, whatever the file system's clock gave the write.
         struct timespec times[2] = {before.st_atim, before.st_mtim};
         times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
         ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
       },
       true},
      {"replaced by another file",
       [](const std::string& file) {
         ASSERT_TRUE(WriteFile(file + ".new", *ReadFile(file)));
         fs::rename(file + ".new", file);
       },
       true},
      {"grown",
       [](const std::string& file) { ASSERT_TRUE(WriteFile(file, *ReadFile(file) + "x")); }, true},
      {"removed", [](const std::string& file) { fs::remove(file); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Copy other(songs, 7);
    ASSERT_EQ(other.Save({true}), u"File Saved...");
    Copy a(songs, 5);
    a.dialogs.chosen = FromLatin1(File());
    ASSERT_EQ(a.store.Load(), u"File Loaded...");
    ASSERT_EQ(a.song.speed, 7);
    a.song.speed = 5;
    c.change(File());
    EXPECT_EQ(a.Save({true}), u"File Saved...");
    EXPECT_EQ(a.dialogs.asked, Titles({c.asks ? kChangedTitle : kUsualTitle}));
    EXPECT_EQ(ReadFile(File()), TextOf(a.song));
    fs::remove(File());
  }
}

// Without a dialog program the status line asks: F11 again replaces, Escape keeps the file. A
// change while the usual question waits is asked about before anything is written.
TEST_F(ChangedOnDisk, WithoutDialogsTheStatusLineAsks) {
  Copy a(songs, 5);
  Copy b(songs, 9);
  a.dialogs.hasDialogs = false;
  b.dialogs.hasDialogs = false;
  ASSERT_EQ(a.store.Save(u"tune"), u"F11=Save Esc=No");
  ASSERT_EQ(a.store.Save(u"tune"), u"File Saved...");
  ASSERT_EQ(b.store.Save(u"tune"), u"F11=Save Esc=No");
  ASSERT_EQ(b.store.Save(u"tune"), u"File Saved...");

  EXPECT_EQ(a.store.Save(u"tune"), u"Changed! Save?");
  EXPECT_TRUE(a.store.AwaitingConfirmation());
  // The terminal is told once that dialogs are missing, and why the status line asks again.
  ASSERT_EQ(a.dialogs.explained.size(), 2u);
  EXPECT_NE(a.dialogs.explained[0].find("no dialog program found"), std::string::npos);
  EXPECT_NE(a.dialogs.explained[1].find(File() + " was changed on disk"), std::string::npos);
  EXPECT_EQ(a.store.CancelSave(), u"Not Replaced...");
  EXPECT_EQ(ReadFile(File()), TextOf(b.song));
  EXPECT_EQ(a.store.Save(u"tune"), u"Changed! Save?");
  EXPECT_EQ(a.store.Save(u"tune"), u"File Saved...");
  EXPECT_EQ(ReadFile(File()), TextOf(a.song));

  // B asked the usual question, then A saved before B's answer.
  EXPECT_EQ(b.store.Save(u"tune"), u"Changed! Save?");
  EXPECT_EQ(b.store.CancelSave(), u"Not Replaced...");
  EXPECT_EQ(a.store.Save(u"tune"), u"F11=Save Esc=No");
  EXPECT_EQ(b.song.speed, 9);
  Copy c(songs, 11);
  c.dialogs.hasDialogs = false;
  ASSERT_EQ(c.store.Save(u"tune"), u"F11=Save Esc=No");
  ASSERT_EQ(c.store.Save(u"tune"), u"File Saved...");
  EXPECT_EQ(a.store.Save(u"tune"), u"Changed! Save?");
  EXPECT_EQ(ReadFile(File()), TextOf(c.song));
  EXPECT_EQ(a.store.Save(u"tune"), u"File Saved...");
  EXPECT_EQ(ReadFile(File()), TextOf(a.song));
  EXPECT_TRUE(a.dialogs.asked.empty());
}

}  // namespace
