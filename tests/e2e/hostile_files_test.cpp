// Hostile files where the tracker keeps its settings and its recovery copies: a FIFO, a link to
// /dev/zero, a 200 MB file, a folder, a file nobody may read, and a state folder that is
// read-only or full. With each, the real program starts about as fast as without it, stays
// small, still offers the song a crashed tracker left, and deletes nothing it could not read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/recovery_copy_format.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/process.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/e2e/tracker_user.h"
#include "tests/support/temp_folder.h"

namespace vexa_test {
namespace {

namespace fs = std::filesystem;

const std::string KEPT_ROW = "00: C-381 ---00 ---00 ---00";

// The peak resident memory of the process in MiB (VmHWM); negative when unknown.
double PeakMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return -1;
}

// Everything below the folder that is not a folder itself (links not followed).
std::vector<std::string> Contents(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
    ASSERT_TRUE(reader.Ok());
  }
  std::string Home() const { return scratch.Path() + "/home"; }
  std::string State() const { return Home() + "/state/vexa-tracker"; }
  std::string Config() const { return Home() + "/config/vexa-tracker"; }
  std::string LeftCopy() const { return State() + "/recovery-20200101-000000-1.dat"; }

  // A fresh home with the copy a crashed tracker left: the song "kept" with one note.
  void FreshHome() {
    if (fs::exists(Home())) {
      // Whatever a row made unreadable is made readable again to be cleared.
      for (const auto& entry : fs::recursive_directory_iterator(Home())) {
        if (!entry.is_symlink()) chmod(entry.path().c_str(), 0700);
      }
      fs::remove_all(Home());
    }
    fs::create_directories(State());
    fs::create_directories(Config());
    WriteLeftCopy(LeftCopy());
  }
  static void WriteLeftCopy(const std::string& path) {
    Song song;
    song.ClearPatterns();
    song.name = u"kept";
    WriteCell(song.notes[1], 0, u'q');
    WriteCell(song.volumes[1], 0, u'8');
    WriteCell(song.instruments[1], 0, u'1');
    WriteCell(song.octaves[1], 0, u'2');
    std::ofstream(path, std::ios::binary) << RecoveryCopyBytes(song);
    // The lock file its tracker held, free since it ended.
    std::ofstream(path.substr(0, path.size() - 4) + ".lock");
    const std::time_t written = std::time(nullptr) - 60;
    const utimbuf times{written, written};
    utime(path.c_str(), &times);
  }

  struct Run {
    std::string problem;  // empty when the start went as a user expects
    double startSeconds = 0;
    double peakMegabytes = 0;
    std::string stderrText;
  };
  // Starts the tracker, times it to its window, answers the restore offer (expected or not),
  // sees the kept song's note, and closes, discarding it.
  Run StartAndRestore(bool offered) {
    Run run;
    TrackerOptions options;
    options.env = DesktopFoldersIn(Home());
    TrackerSession tracker(options);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    if (!tracker.Start(&error)) {
      run.problem = "did not start: " + error;
      return run;
    }
    run.startSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DialogUser dialogs;
    if (offered) {
      const std::string question = dialogs.WaitForDialog(DialogUser::RESTORE_TITLE, 15);
      if (question.empty() || !dialogs.CloseWith(question, "Return")) {
        run.problem = "the kept song was not offered";
      } else if (!tracker.Focus() ||
                 !AwaitRows(tracker, reader, {KEPT_ROW}, "hostile_restored.png").empty()) {
        run.problem = "the kept song's note is not on the screen";
      }
    } else if (!dialogs.WaitForDialog(DialogUser::RESTORE_TITLE, 2).empty()) {
      run.problem = "a song was offered";
    }
    run.peakMegabytes = PeakMegabytes(tracker.Process().Pid());
    if (tracker.RequestClose() && offered) dialogs.AnswerSaveQuestion("alt+d", &error);
    if (!tracker.WaitForExit(20)) {
      tracker.Kill();
      if (run.problem.empty()) run.problem = "did not end after the close";
    }
    run.stderrText = tracker.Stderr();
    return run;
  }

  ScreenReader reader;
  TempFolder scratch;
};

// A mount namespace of this test's own, where mounts over the scratch folder are seen by it and
// the programs it starts only. Empty when it worked.
std::string OwnMounts() {
  if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + strerror(errno);
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("cannot make the mounts private: ") + strerror(errno);
  }
  return std::string();
}

TEST_F(HostileFiles, EachStartsPromptlyStaysSmallAndLosesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  const bool sanitized = true;
#else
  const bool sanitized = false;
#endif
  struct Row {
    const char* what;
    // Makes the hostile thing (after FreshHome); returns a reason to skip the row, or "".
    std::function<std::string()> make;
    bool offered;            // the kept song is offered
    std::string survivor;    // a path, or a prefix of one, that must still exist afterwards
    bool copyStays = false;  // the kept copy stays on disk (this run cannot keep it)
  };
  const std::string settings = Config() + "/settings";
  const std::string copy = State() + "/recovery-20200101-000001-2.dat";
  const auto fifo = [](const std::string& path) {
    return mkfifo(path.c_str(), 0600) == 0 ? "" : std::string("mkfifo: ") + strerror(errno);
  };
  const auto zero = [](const std::string& path) {
    return symlink("/dev/zero", path.c_str()) == 0 ? "" : std::string("symlink failed");
  };
  const auto huge = [](const std::string& path) {
    { std::ofstream(path) << "edit-octave = 3\n"; }
    fs::resize_file(path, 200u << 20);
    return std::string();
  };
  const auto folder = [](const std::string& path) {
    fs::create_directories(path + "/inside");
    return std::string();
  };
  const auto unreadable = [](const std::string& path) {
    { std::ofstream(path) << "edit-octave = 3\n"; }
    chmod(path.c_str(), 0);
    return std::string();
  };
  const std::vector<Row> rows = {
      {"nothing hostile", [] { return std::string(); }, true, ""},
      {"settings: a FIFO", [&] { return fifo(settings); }, true, settings},
      {"settings: a link to /dev/zero", [&] { return zero(settings); }, true, settings},
      {"settings: 200 MB", [&] { return huge(settings); }, true, settings},
      {"settings: a folder", [&] { return folder(settings); }, true, settings},
      {"settings: unreadable", [&] { return unreadable(settings); }, true, settings},
      {"copy: a FIFO", [&] { return fifo(copy); }, true, copy + ".unreadable-"},
      {"copy: a link to /dev/zero", [&] { return zero(copy); }, true, copy + ".unreadable-"},
      {"copy: 200 MB", [&] { return huge(copy); }, true, copy + ".unreadable-"},
      {"copy: a folder", [&] { return folder(copy); }, true, copy + ".unreadable-"},
      {"copy: recovery.dat a folder", [&] { return folder(State() + "/recovery.dat"); }, true,
       State() + "/recovery.dat.unreadable-"},
      // Only a user bound by the permissions cannot read it; it is then moved aside.
      {"copy: unreadable",
       [&] {
         chmod(LeftCopy().c_str(), 0);
         return std::string();
       },
       geteuid() == 0, geteuid() == 0 ? "" : LeftCopy() + ".unreadable-"},
      {"state folder read-only",
       [&] {
         const std::string own = OwnMounts();
         if (!own.empty()) return own;
         if (mount(State().c_str(), State().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
             mount(nullptr, State().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                 0) {
           return std::string("no read-only mount: ") + strerror(errno);
         }
         return std::string();
       },
       true, LeftCopy(), true},
      {"state folder full",
       [&] {
         const std::string own = OwnMounts();
         if (!own.empty()) return own;
         if (mount("vexa-full", State().c_str(), "tmpfs", 0, "size=64k") != 0) {
           return std::string("no tmpfs: ") + strerror(errno);
         }
         WriteLeftCopy(LeftCopy());
         const int filler = open((State() + "/filler").c_str(), O_CREAT | O_WRONLY, 0600);
         const std::vector<char> block(1024, 'f');
         while (filler >= 0 && write(filler, block.data(), block.size()) > 0) {
         }
         if (filler >= 0) close(filler);
         return std::string();
       },
       true, LeftCopy(), true},
  };
  double baselineSeconds = 0;
  double baselineMegabytes = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FreshHome();
    const std::string skip = row.make();
    if (!skip.empty()) {
      std::printf("skipped row \"%s\": %s\n", row.what, skip.c_str());
      continue;
    }
    const Run run = StartAndRestore(row.offered);
    umount2(State().c_str(), MNT_DETACH);  // a row's mount, if any
    std::printf("%-32s start %.2f s, peak %.0f MB\n", row.what, run.startSeconds,
                run.peakMegabytes);
    std::fflush(stdout);
    EXPECT_EQ(run.problem, "") << run.stderrText;
    if (baselineSeconds == 0) {
      baselineSeconds = run.startSeconds;
      baselineMegabytes = run.peakMegabytes;
    }
    // Within a second of a start without anything hostile.
    EXPECT_LT(run.startSeconds, baselineSeconds + 1.0) << run.stderrText;
    // The sanitizers' shadow memory is counted too: there, within 50 MB of the plain start.
    EXPECT_LT(run.peakMegabytes, sanitized ? baselineMegabytes + 50 : 150.0);
    if (!row.survivor.empty()) {
      const std::string folderOf = row.survivor.substr(0, row.survivor.rfind('/'));
      const std::string prefix = row.survivor.substr(row.survivor.rfind('/') + 1);
      bool found = false;
      for (const std::string& name : Contents(folderOf)) found |= name.rfind(prefix, 0) == 0;
      EXPECT_TRUE(found) << row.survivor << " is gone; left:" << Joined(Contents(folderOf)) << "\n"
                         << run.stderrText;
    }
    if (row.copyStays) {
      EXPECT_TRUE(fs::exists(LeftCopy())) << "a song no copy of this run holds was removed";
      EXPECT_NE(run.stderrText.find("recovery copy not written"), std::string::npos)
          << run.stderrText;
    }
    if (row.survivor.find(".unreadable-") != std::string::npos) {
      EXPECT_NE(run.stderrText.find("moved to " + row.survivor), std::string::npos)
          << run.stderrText;
    }
  }
}

}  // namespace
}  // namespace vexa_test
