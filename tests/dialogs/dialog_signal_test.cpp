// A termination signal (SIGTERM, SIGINT, SIGHUP) while a dialog program runs and never answers:
// the dialog and what it started end within a second, the runner says the end was the signal's,
// and the application's calls end the program with 128 + the signal instead of answering, so
// no caller takes the closed dialog for a cancel. Each case runs in a child process of its own,
// which watches the termination signals as the program does.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/dialogs/desktop_requester.h"
#include "platform/process/child_process.h"
#include "runtime/termination_signals.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// Whether the process runs: it exists and is not a zombie waiting to be reaped.
bool Runs(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

class DialogSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vexa-dialog-signal-XXXXXX";
    folder = mkdtemp(pattern);
    // A dialog program that never answers: it notes its own process and the one it starts.
    for (const char* name : {"zenity", "dialog"}) {
      const std::string path = folder + "/" + name;
      std::ofstream(path) << "#!/bin/sh\n"
                             "echo $$ > '"
                          << folder
                          << "/shown'\n"
                             "sleep 30 &\n"
                             "echo $! > '"
                          << folder
                          << "/started'\n"
                             "wait\n";
      chmod(path.c_str(), 0755);
    }
  }
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

  struct Ending {
    bool exited = false;
    int status = -1;
    double seconds = 0;  // from the signal to the end
    std::string report;  // what the child wrote
  };

  // Runs steps in a child that watches the termination signals; once the dialog shows, sends
  // the child the signal and waits (at most 5 s) for its end.
  Ending SignalDuringDialog(int signal, const std::function<std::string()>& steps) {
    Ending ending;
    int ends[2];
    if (pipe(ends) != 0) return ending;
    const pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      WatchTerminationSignals(nullptr);
      const std::string report = steps();
      (void)!write(ends[1], report.data(), report.size());
      _exit(0);
    }
    close(ends[1]);
    const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
    while (!Exists(folder + "/started") && Clock::now() < until) poll(nullptr, 0, 5);
    const Clock::time_point sent = Clock::now();
    kill(pid, signal);
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, WNOHANG)) == 0 &&
           Clock::now() - sent < std::chrono::seconds(5)) {
      poll(nullptr, 0, 2);
    }
    ending.seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    if (waited == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    char buffer[256];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0) ending.report.append(buffer, size_t(n));
    close(ends[0]);
    ending.exited = WIFEXITED(status);
    ending.status = ending.exited ? WEXITSTATUS(status) : -1;
    return ending;
  }

  // The dialog program and the process it started are gone.
  void ExpectDialogEnded() {
    const pid_t shown = std::atoi(ReadFile(folder + "/shown").c_str());
    const pid_t started = std::atoi(ReadFile(folder + "/started").c_str());
    ASSERT_GT(shown, 0);
    ASSERT_GT(started, 0);
    const Clock::time_point until = Clock::now() + std::chrono::seconds(2);
    while ((Runs(shown) || Runs(started)) && Clock::now() < until) poll(nullptr, 0, 5);
    EXPECT_FALSE(Runs(shown)) << "the dialog program still runs";
    EXPECT_FALSE(Runs(started)) << "what the dialog program started still runs";
  }

  std::string folder;
};

TEST_F(DialogSignal, TheRunnerEndsTheDialogAndSaysTheSignalEndedIt) {
  const std::string program = folder + "/dialog";
  const Ending ending = SignalDuringDialog(SIGTERM, [&] {
    const ChildResult result = RunChild(program, {"dialog"});
    // The program is ending: a later dialog is not even started.
    const ChildResult later = RunChild(program, {"dialog"});
    return std::to_string(result.started) + std::to_string(result.exited) + " " +
           std::to_string(result.interruptedBy) + " " + std::to_string(later.started) + " " +
           std::to_string(later.interruptedBy);
  });
  EXPECT_TRUE(ending.exited);
  EXPECT_EQ(ending.status, 0);
  EXPECT_LT(ending.seconds, 1.0);
  EXPECT_EQ(ending.report, "10 " + std::to_string(SIGTERM) + " 0 " + std::to_string(SIGTERM))
      << "started and exited, the signal; the later dialog's started and signal";
  ExpectDialogEnded();
}

TEST_F(DialogSignal, TheApplicationsCallsEndTheProgramInsteadOfAnswering) {
  // The restore offer, the unsaved-work question and the chooser; a return would be taken for
  // an answer (status 7).
  struct Case {
    const char* what;
    int signal;
    std::function<void(Requester*)> call;
  };
  const Case cases[] = {
      {"confirmation", SIGTERM,
       [](Requester* r) { ConfirmDialog(r, nullptr, u"Restore Song", u"Restore?", false); }},
      {"save question", SIGINT,
       [](Requester* r) { AskToSave(r, nullptr, u"Unsaved Song", u"Save it?"); }},
      {"chooser", SIGHUP,
       [](Requester* r) { RequestFile(r, nullptr, u"Load", u"SongData:dat", false, u"/tmp/"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((folder + "/started").c_str());
    DesktopRequester requester({}, {}, folder);
    const Ending ending = SignalDuringDialog(c.signal, [&] {
      c.call(&requester);
      _exit(7);
      return std::string();
    });
    EXPECT_TRUE(ending.exited);
    EXPECT_EQ(ending.status, 128 + c.signal);
    EXPECT_LT(ending.seconds, 1.0);
    ExpectDialogEnded();
  }
}

}  // namespace
