// The recovery copies on disk: their format, one file and one lock per running tracker, the list
// of copies a start offers, the writer against a removal, and files named like copies that are
// none.
#include "app/recovery_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "runtime/crash_copy.h"
#include "tests/support/in_child.h"
#include "tests/support/temp_folder.h"
#include "tracker/song/song_text.h"

namespace {

// Clears the patterns, sets the name and writes the given note into one cell of notes[2], so songs
// built with different notes give different song text and a read-back can tell them apart.
Song TestSong(const String& name, char16_t note) {
  Song song;
  song.ClearPatterns();
  song.name = name;
  WriteCell(song.notes[2], 40, note);
  return song;
}

// The names in the folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted because directory_iterator visits entries in no set order, so the comparisons with
  // fixed expected vectors could not hold otherwise.
  std::sort(names.begin(), names.end());
  return names;
}

// Sets both the access and the modification time to `when`; an ASSERT failing here ends only this
// helper, not the calling test.
void SetWritten(const std::string& path, std::time_t when) {
  const utimbuf times{when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(RecoveryCopyFormat, AnyNameAndSongReadBackUnitForUnit) {
  // The names cover line breaks, a name that looks like the header, an embedded NUL, a byte-order
  // mark, non-ASCII text, lone surrogate halves and a 5000-unit name; the NUL case passes its
  // length, 10, because the plain literal constructor would stop at the NUL.
  const std::vector<String> names = {
      u"",
      u"tune",
      u"two\nlines",
      u"ends with a line break\n",
      u"\r\n\r\n",
      String(u"nul\0inside", 10),
      u"\uFEFFbyte-order mark first",
      u"m\u00fcsic \u266b",
      String(1, u'\xD800') + u" lone surrogate halves " + String(1, u'\xDFFF'),
      u"Vexa Tracker recovery copy\nname 3\n",
      String(5000, u'x'),
  };
  for (const String& name : names) {
    // Only the first 40 units go into the trace, so the 5000-unit name does not flood a failure
    // message.
    SCOPED_TRACE(EncodeUtf8(name.substr(0, 40)));
    Song song = TestSong(name, u'q');
    // A description with a line break puts a line break into the song text as well, not only into
    // the name.
    song.descriptions[1] = u"Lead\nSynth";
    const std::string bytes = RecoveryCopyBytes(song);
    const std::optional<RecoveryCopyContent> read =
        ParseRecoveryCopy(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->name == name);
    EXPECT_TRUE(read->songText == BuildSongText(song));
    // Rebuilding a song from the parsed parts and encoding it again must give the very same bytes,
    // so the format has one encoding for each name and song.
    Song again;
    ApplySongText(again, read->songText);
    again.name = read->name;
    EXPECT_EQ(RecoveryCopyBytes(again), bytes);
  }
}

TEST(RecoveryCopyFormat, TheEarlierFormIsReadAndBrokenCopiesAreNone) {
  const Song song = TestSong(u"old", u'w');
  // The earlier form has a header without " 2" and the name ends at the first line break, with no
  // count; it can only hold names without line breaks, which "old" is.
  const std::string old = "Vexa Tracker recovery copy\nold\n" + EncodeUtf8(BuildSongText(song));
  const auto* data = reinterpret_cast<const unsigned char*>(old.data());
  const std::optional<RecoveryCopyContent> read = ParseRecoveryCopy(data, old.size());
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->name == u"old");
  EXPECT_TRUE(read->songText == BuildSongText(song));

  const std::string good = RecoveryCopyBytes(song);
  // Each case must parse to nothing; the cuts are taken from a good copy, so every one starts with
  // a valid header.
  const std::vector<std::pair<const char*, std::string>> broken = {
      {"empty", ""},
      {"another file", "QNT1"},
      {"cut in the header", good.substr(0, 10)},
      {"cut in the name", good.substr(0, good.find("old") + 1)},
      {"cut in the song", good.substr(0, good.size() - 1)},
      {"bytes after the end", good + "x"},
      {"a count beyond the file", "Vexa Tracker recovery copy 2\nname 99999\nab"},
      {"a count too long", "Vexa Tracker recovery copy 2\nname 1234567890123\n"},
      {"no count", "Vexa Tracker recovery copy 2\nname \n\nsong 0\n"},
      {"an overlong encoding", "Vexa Tracker recovery copy 2\nname 1\n\xC0\x80\nsong 0\n"},
      {"a four-byte character", "Vexa Tracker recovery copy 2\nname 1\n\xF0\x9F\x8E\xB5\nsong 0\n"},
      {"old form without a name line", "Vexa Tracker recovery copy\nno line end"},
  };
  for (const auto& [what, bytes] : broken) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(
        ParseRecoveryCopy(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  }
}

// Copies live under <temp>/state/vexa-tracker, the layout that XDG_STATE_HOME pointing at
// <temp>/state gives, each as recovery-<id>.dat with a recovery-<id>.lock beside it.
class RecoveryFolder : public ::testing::Test {
 protected:
  std::string Folder() const { return folder.Path() + "/state/vexa-tracker"; }
  std::string CopyPath(const std::string& id) const {
    return Folder() + "/recovery-" + id + ".dat";
  }
  // A copy whose tracker ended: written, then its lock freed.
  void LeaveCopy(const std::string& id, const Song& song, std::time_t written) {
    {
      // The block ends the RecoveryCopy, so its lock is freed, while the lock file itself stays,
      // as the later folder listings show.
      RecoveryCopy copy(CopyPath(id));
      ASSERT_TRUE(copy.KeepNow(song));
    }
    // The time is set after the write, because the write itself stamps the file with the current
    // time and would undo the newest-first order.
    SetWritten(CopyPath(id), written);
  }

  TempFolder folder;
};

TEST_F(RecoveryFolder, EachRunHasAFileOfItsOwnHeldWithALock) {
  ASSERT_EQ(setenv("XDG_STATE_HOME", (folder.Path() + "/state").c_str(), 1), 0);
  const std::string first = RecoveryCopy::DefaultPath();
  EXPECT_EQ(first.rfind(Folder() + "/recovery-", 0), 0u) << first;
  // The process id is part of the name, so trackers running at once do not pick the same file.
  EXPECT_NE(first.find("-" + std::to_string(getpid())), std::string::npos) << first;
  EXPECT_EQ(first.substr(first.size() - 4), ".dat");
  RecoveryCopy running(first);
  EXPECT_EQ(running.LockError(), "");
  // A second call while the first file's lock is held must give a new name.
  const std::string second = RecoveryCopy::DefaultPath();
  EXPECT_NE(second, first) << "a name in use is never handed out again";
  unsetenv("XDG_STATE_HOME");

  // The lock beside the copy is held: nobody else can take it.
  const std::string lock = first.substr(0, first.size() - 4) + ".lock";
  const int fd = open(lock.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // flock locks belong to an open file description, so this separate open conflicts with the
  // RecoveryCopy's lock even within the same process.
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
}

TEST_F(RecoveryFolder, AStartOffersOnlyCopiesOfEndedRunsNewestFirst) {
  // All times are relative to now: the copies are 60, 600 and 3600 seconds old.
  const std::time_t now = std::time(nullptr);
  LeaveCopy("older", TestSong(u"older", u'q'), now - 600);
  LeaveCopy("newer", TestSong(u"newer", u'w'), now - 60);
  // A copy of the earlier single-file form, without a lock.
  {
    const Song song = TestSong(u"single", u'e');
    // Written by hand in the earlier form, since nothing here produces that form any more.
    std::ofstream(Folder() + "/recovery.dat") << "Vexa Tracker recovery copy\nsingle\n"
                                              << EncodeUtf8(BuildSongText(song));
  }
  SetWritten(Folder() + "/recovery.dat", now - 3600);
  // A tracker that runs now, with a copy of its own.
  RecoveryCopy running(CopyPath("running"));
  ASSERT_TRUE(running.KeepNow(TestSong(u"live", u'r')));
  // A tracker that ended with nothing unsaved left its lock only.
  { std::ofstream(Folder() + "/recovery-gone.lock"); }

  RecoveryCopy start(CopyPath("start"));
  // `start` has written nothing yet, so its own file cannot turn up in the search.
  RecoveryCopy::Search search = start.FindLeftBehind();
  EXPECT_EQ(search.skipped, "");
  std::vector<std::string> offered;
  for (const auto& copy : search.copies) offered.push_back(EncodeUtf8(copy.content.name));
  // Newest first by written time: newer (60 s), older (600 s), single (3600 s); `running` is left
  // out because its lock is held.
  EXPECT_EQ(offered, (std::vector<std::string>{"newer", "older", "single"}));
  // `written` is the file's modification time, the one SetWritten put there.
  EXPECT_EQ(search.copies[0].content.written, now - 60);
  EXPECT_EQ(EncodeUtf8(search.copies[0].content.songText),
            EncodeUtf8(BuildSongText(TestSong(u"newer", u'w'))));
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/recovery-gone.lock"))
      << "a free lock without a copy is removed";

  // While this start holds them, another start sees none of them.
  {
    RecoveryCopy other(CopyPath("other"));
    // The first search still holds the copies it found, so a second start finds none of them.
    EXPECT_TRUE(other.FindLeftBehind().copies.empty());
  }
  // Declined or restored: only that copy goes; released: it stays for the next start.
  start.Discard(search.copies[0]);
  start.Release(search.copies[1]);
  start.Discard(search.copies[2]);
  EXPECT_EQ(
      Names(Folder()),
      (std::vector<std::string>{"recovery-older.dat", "recovery-older.lock", "recovery-running.dat",
                                "recovery-running.lock", "recovery-start.lock"}));
  RecoveryCopy next(CopyPath("next"));
  search = next.FindLeftBehind();
  ASSERT_EQ(search.copies.size(), 1u);
  EXPECT_TRUE(search.copies[0].content.name == u"older");
  // The running tracker's copy was never touched.
  const std::optional<RecoveryCopy::Recovered> live = running.Read();
  ASSERT_TRUE(live);
  EXPECT_TRUE(live->name == u"live");
}

TEST_F(RecoveryFolder, FilesNamedLikeCopiesThatAreNoneAreMovedAsideNeverDeleted) {
  struct Case {
    const char* what;
    // Puts the thing that is not a copy at the given path.
    std::function<void(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero",
       [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
      {"a huge file",
       [](const std::string& p) {
         std::ofstream(p) << "Vexa Tracker recovery copy 2\n";
         // 200 << 20 is 209,715,200 bytes: a valid header followed by zeros, far larger than any
         // copy.
         std::filesystem::resize_file(p, 200u << 20);
       }},
      {"a binary file",
       [](const std::string& p) {
         std::ofstream out(p, std::ios::binary);
         // 37 shares no factor with 256, so every 256 steps of i go through all 256 byte values.
         for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(i * 37));
       }},
      {"a directory", [](const std::string& p) { std::filesystem::create_directories(p + "/x"); }},
      {"a dangling link",
       [](const std::string& p) { ASSERT_EQ(symlink("/nonexistent/copy", p.c_str()), 0); }},
  };
  for (const Case& c : cases) {
    // Both the earlier single-file name and a per-run name are tried.
    for (const char* name : {"recovery.dat", "recovery-hostile.dat"}) {
      SCOPED_TRACE(std::string(c.what) + " as " + name);
      // A fresh folder for each case, so a file set aside by the previous case does not add to
      // `aside`.
      std::filesystem::remove_all(Folder());
      std::filesystem::create_directories(Folder());
      const std::string path = Folder() + "/" + name;
      c.make(path);
      RecoveryCopy start(CopyPath("start"));
      const RecoveryCopy::Search search = start.FindLeftBehind();
      EXPECT_TRUE(search.copies.empty());
      // The report names the path followed by its reason in parentheses, then the name it was
      // moved to.
      EXPECT_NE(search.skipped.find(path + " ("), std::string::npos) << search.skipped;
      EXPECT_NE(search.skipped.find("moved to " + path + ".unreadable-"), std::string::npos)
          << search.skipped;
      EXPECT_EQ(search.skipped.find('\n'), std::string::npos) << "one line";
      // Whatever it was is still there, under the new name.
      std::vector<std::string> aside;
      for (const std::string& n : Names(Folder())) {
        // rfind with position 0 is a starts-with test.
        if (n.rfind(std::string(name) + ".unreadable-", 0) == 0) aside.push_back(n);
      }
      ASSERT_EQ(aside.size(), 1u);
      struct stat info {};
      // lstat looks at a moved symlink itself rather than its target, so the dangling link still
      // counts as present.
      EXPECT_EQ(lstat((Folder() + "/" + aside[0]).c_str(), &info), 0);
      // symlink_status does not follow links, so a link left behind at the old path would still be
      // seen.
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
      // The next start does not meet it again.
      RecoveryCopy next(CopyPath("next"));
      // The moved name no longer looks like a copy, so the next start has nothing to report.
      EXPECT_EQ(next.FindLeftBehind().skipped, "");
    }
  }
}

TEST_F(RecoveryFolder, AFailedWriteIsReportedOncePerStreakAndRetried) {
  // A file where the state folder should be: no folder can be made there.
  std::filesystem::create_directories(folder.Path() + "/state");
  { std::ofstream(Folder()) << "in the way"; }
  RecoveryCopy copy(CopyPath("run"));
  // The lock cannot be made either, as its folder cannot exist.
  EXPECT_NE(copy.LockError(), "");
  const Song song = TestSong(u"tune", u'q');
  EXPECT_FALSE(copy.KeepNow(song));
  EXPECT_TRUE(copy.Failing());
  EXPECT_NE(copy.WriteError().find(Folder()), std::string::npos) << copy.WriteError();
  // Keep hands the write to the writer; Wait blocks until it is done, so the streak count is read
  // after the second failure.
  copy.Keep(song);
  copy.Wait();
  EXPECT_EQ(copy.FailureStreaks(), 1u) << "the same streak";
  // Removing the file lets the next write make the folder and succeed, which ends the streak.
  std::filesystem::remove(Folder());
  copy.Keep(song);
  copy.Wait();
  EXPECT_FALSE(copy.Failing());
  EXPECT_EQ(copy.WriteError(), "");
  ASSERT_TRUE(copy.Read());
  std::filesystem::remove_all(Folder());
  { std::ofstream(Folder()) << "in the way again"; }
  // A failure after a success starts a new streak.
  EXPECT_FALSE(copy.KeepNow(song));
  EXPECT_EQ(copy.FailureStreaks(), 2u);
}

// Holds the writer the first time it reaches one point of its write, until released.
class HeldWriter {
 public:
  HeldWriter(RecoveryCopy& copy, RecoveryCopy::WritePoint at) {
    // The hook captures `this`, and the writer runs it at each point it passes; the tests call
    // Wait before `held` goes out of scope.
    copy.writeHook = [this, at](RecoveryCopy::WritePoint point) {
      std::unique_lock<std::mutex> lock(mutex);
      // Only the first arrival at the chosen point blocks, so later passes, such as the KeepNow in
      // the older-write test, go straight through.
      if (point != at || reached) return;
      reached = true;
      changed.notify_all();
      // The wait releases the mutex, so AwaitReached can wake and Release can set `released`.
      changed.wait(lock, [this] { return released; });
    };
  }
  void AwaitReached() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return reached; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }

 private:
  std::mutex mutex;
  std::condition_variable changed;
  bool reached = false;
  bool released = false;
};

TEST_F(RecoveryFolder, NoWriteUnderWayBringsARemovedCopyBack) {
  using Point = RecoveryCopy::WritePoint;
  for (Point at :
       {Point::kBeforeOpen, Point::kAfterWrite, Point::kBeforeRename, Point::kAfterRename}) {
    // Cast to int because the enum is not printable in a trace.
    SCOPED_TRACE(static_cast<int>(at));
    std::filesystem::remove_all(Folder());
    RecoveryCopy copy(CopyPath("run"));
    HeldWriter held(copy, at);
    copy.Keep(TestSong(u"before the save", u'q'));
    held.AwaitReached();
    // The removal happens while the writer is stopped at the chosen point of an earlier Keep.
    copy.Remove();  // the save
    held.Release();
    copy.Wait();
    EXPECT_FALSE(copy.Read()) << "a copy came back after the save";
    // Only the lock may remain: neither the copy nor the write's temporary file.
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{"recovery-run.lock"})
        << "no temporary file is left";
  }
}

TEST_F(RecoveryFolder, AnOlderWriteNeverReplacesANewerCopy) {
  using Point = RecoveryCopy::WritePoint;
  for (Point at : {Point::kBeforeOpen, Point::kAfterWrite, Point::kBeforeRename}) {
    SCOPED_TRACE(static_cast<int>(at));
    std::filesystem::remove_all(Folder());
    RecoveryCopy copy(CopyPath("run"));
    HeldWriter held(copy, at);
    copy.Keep(TestSong(u"older", u'q'));
    held.AwaitReached();
    // KeepNow completes while the older write is stopped, so the older write finishes last in
    // time.
    ASSERT_TRUE(copy.KeepNow(TestSong(u"newer", u'w')));
    held.Release();
    copy.Wait();
    const std::optional<RecoveryCopy::Recovered> read = copy.Read();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->name == u"newer");
  }
}

TEST_F(RecoveryFolder, AWriteUnderWayNeverReplacesTheCopyACrashWrote) {
  // In a child: a crash's handler marks the process as ending for good, for every copy after it.
  const std::string outcome = vexa_test::InChild([this]() -> std::string {
    RecoveryCopy copy(CopyPath("run"));
    PrepareCrashCopy(copy.Path(), 1 << 16);
    PublishCrashCopy(RecoveryCopyBytes(TestSong(u"at the crash", u'w')));
    HeldWriter held(copy, RecoveryCopy::WritePoint::kBeforeRename);
    copy.Keep(TestSong(u"older", u'q'));
    held.AwaitReached();
    // The crash copy is written while the older write waits just before its rename, the last point
    // at which that write could still replace it.
    if (!WriteCrashCopy()) return "the crash copy was not written";
    held.Release();
    copy.Wait();
    const std::optional<RecoveryCopy::Recovered> read = copy.Read();
    if (!read) return "no copy";
    return read->name == u"at the crash" ? "crash copy kept" : "replaced by the older write";
  });
  EXPECT_EQ(outcome, "crash copy kept");
}

}  // namespace
