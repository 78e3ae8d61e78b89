// A crash with unsaved edits, in a child process running the whole application: it ends within
// a second by its own signal, with the song of the last update on disk where the recovery copy
// is read at the next start, also while the recovery writer is stuck inside a write holding its
// lock, and from a thread other than the main one. After a save a crash writes nothing.
#include "runtime/crash_copy.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/recovery_copy.h"
#include "runtime/key_codes.h"
#include "runtime/runtime_error.h"
#include "tests/support/scripted_requester.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tracker_fixture.h"
#include "tests/support/tracker_setup.h"
#include "tracker/song/song_text.h"

namespace {

// While armed, the first thread to put a file on the storage device stays inside the call for
// good: the recovery writer, stuck in the middle of its write with its lock held. Every other
// call goes to the system.
std::atomic<bool> holdFirstSync{false};
std::atomic<bool> syncHeld{false};

}  // namespace

extern "C" int fsync(int fd) {
  if (holdFirstSync.load() && !syncHeld.exchange(true)) {
    for (;;) pause();
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

__attribute__((no_sanitize("address", "undefined"))) void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

enum class Crash { NULL_WRITE, ABORT, SENT_FROM_OUTSIDE };

struct CrashCase {
  const char* what;
  Crash crash;
  bool otherThread;
  bool writerHeld;  // the recovery writer is stuck in a write, holding its lock
  bool saved;       // the edits were saved before the crash
  int signal;
};

// One note typed in editing mode, and the application's update.
void TypeNote(TrackerFixture& t, int ch) {
  t.TapKey(KEY_SPACE);
  t.TypeChar(ch);
  t.Update();
  t.TapKey(KEY_SPACE);
  t.app->OnUpdate();
  t.input.EndUpdate();
}

// In the child: edits, then the crash. Writes the size of what the copy must hold and then the
// bytes to out, just before the crash; "error: …" and status 3 when a step fails.
[[noreturn]] void CrashAfterEdits(const CrashCase& c, TempFolder& folder,
                                  const std::string& recoveryPath, int out) {
  const auto fail = [out](const std::string& why) {
    const std::string text = "error: " + why;
    (void)!write(out, text.data(), text.size());
    _exit(3);
  };
  ScriptedRequester requester;
  TrackerStart start;
  start.keepAfterQuietMs = 0;
  TrackerFixture t(folder.PathText(), {}, recoveryPath, &requester, std::move(start));
  PrepareCrashCopy(recoveryPath, 64);  // small: publishing has to grow the buffers
  InstallSignalHandlers();
  TrackerSetup::Song(*t.engine).name = u"crashed";
  TypeNote(t, 'q');
  if (c.writerHeld) {
    holdFirstSync = true;
    TypeNote(t, 'w');  // the writer takes this song and stays in its write
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!syncHeld && std::chrono::steady_clock::now() < until) poll(nullptr, 0, 5);
    if (!syncHeld) fail("the recovery writer never wrote");
  }
  TypeNote(t, 'e');  // newer than anything the writer has
  if (c.saved) {
    requester.AnswerConfirm(true);
    t.TapKey(KEY_F11);
    t.app->OnUpdate();
    t.input.EndUpdate();
    if (TrackerSetup::Status(*t.engine).text != u"File Saved...") fail("not saved");
  }
  if (!TrackerSetup::Changes(*t.engine).Unsaved() != c.saved) fail("unexpected unsaved state");
  const std::string expected =
      c.saved ? std::string() : RecoveryCopyBytes(TrackerSetup::Song(*t.engine));
  const uint64_t size = expected.size();
  (void)!write(out, &size, sizeof size);
  (void)!write(out, expected.data(), expected.size());
  const auto crash = [&c]() {
    switch (c.crash) {
      case Crash::NULL_WRITE:
        WriteThroughNull();
        break;
      case Crash::ABORT:
        std::abort();
      case Crash::SENT_FROM_OUTSIDE:
        kill(getppid(), SIGUSR1);  // the parent sends the signal
        for (;;) pause();
    }
  };
  if (c.otherThread) {
    std::thread(crash).join();
  } else {
    crash();
  }
  fail("no crash");
  _exit(3);
}

TEST(CrashCopy, ACrashEndsWithinASecondAndKeepsTheUnsavedSong) {
  const CrashCase cases[] = {
      {"null write", Crash::NULL_WRITE, false, false, false, SIGSEGV},
      {"null write, writer held", Crash::NULL_WRITE, false, true, false, SIGSEGV},
      {"null write in another thread, writer held", Crash::NULL_WRITE, true, true, false, SIGSEGV},
      {"abort, writer held", Crash::ABORT, false, true, false, SIGABRT},
      {"abort in another thread", Crash::ABORT, true, false, false, SIGABRT},
      {"SIGBUS sent from outside, writer held", Crash::SENT_FROM_OUTSIDE, false, true, false,
       SIGBUS},
      {"null write after a save", Crash::NULL_WRITE, false, false, true, SIGSEGV},
  };
  // The child asks for a signal from outside with SIGUSR1; it is taken here, not delivered.
  sigset_t request;
  sigemptyset(&request);
  sigaddset(&request, SIGUSR1);
  sigset_t previousMask;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &request, &previousMask), 0);
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.MakeFolder("data/songs");
    folder.LinkDataFiles({"tracker_font.png"});
    const std::string recoveryPath = folder.Path() + "/state/vexa-tracker/recovery.dat";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ends[0]);
      CrashAfterEdits(c, folder, recoveryPath, ends[1]);
    }
    close(ends[1]);

    // What the copy must hold; the crash comes right after it.
    uint64_t size = 0;
    std::string expected;
    bool complete = read(ends[0], &size, sizeof size) == sizeof size;
    char buffer[4096];
    while (complete && expected.size() < size) {
      const ssize_t n = read(ends[0], buffer, sizeof buffer);
      if (n <= 0) complete = false;
      if (n > 0) expected.append(buffer, static_cast<size_t>(n));
    }
    const auto crashed = std::chrono::steady_clock::now();
    if (c.crash == Crash::SENT_FROM_OUTSIDE && complete) {
      timespec wait{5, 0};
      if (sigtimedwait(&request, nullptr, &wait) == SIGUSR1) kill(pid, c.signal);
    }
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - crashed < std::chrono::seconds(5)) {
      poll(nullptr, 0, 2);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - crashed).count();
    if (waited == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    close(ends[0]);
    ASSERT_TRUE(complete) << "the child ended before its crash: " << expected;
    ASSERT_NE(waited, 0) << "still running 5 s after the crash";
    EXPECT_LT(seconds, 1.0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                : "exit status " + std::to_string(WEXITSTATUS(status)));

    if (c.saved) {
      EXPECT_FALSE(std::filesystem::exists(recoveryPath)) << "a copy after the save";
      continue;
    }
    std::ifstream file(recoveryPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == expected)
        << "the copy is not the song of the last update: " << bytes.size() << " bytes, "
        << expected.size() << " expected";
    const std::optional<RecoveryCopy::Recovered> copy = RecoveryCopy(recoveryPath).Read();
    ASSERT_TRUE(copy) << "the recovery reader takes no copy";
    EXPECT_EQ(copy->name, u"crashed");
    Song song;
    ApplySongText(song, copy->songText);
    bool lastNote = false;
    for (const String& column : song.notes)
      lastNote = lastNote || column.find(u'e') != String::npos;
    EXPECT_TRUE(lastNote) << "the last note typed is not in the restored song";
  }
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

}  // namespace
