// The launcher of helper programs on the real system: where a child's streams go, what it
// inherits of this process (files, signal mask and dispositions, process group) and that it
// ends with the thread that started it when asked to.
#include "platform/process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/in_child.h"
#include "tests/support/temp_folder.h"

namespace {

// Everything readable on fd until it closes.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Runs the program with its output in a pipe and returns the output once it ended.
std::string OutputOf(const std::vector<std::string>& arguments, LaunchOptions options = {}) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "no pipe";
  options.outputFd = out[1];
  const pid_t pid = LaunchChild(arguments[0], arguments, options);
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return "not started";
  }
  std::string text = ReadAll(out[0]);
  close(out[0]);
  Reap(pid);
  return text;
}

// The value of a line "Name:\tvalue" of /proc/PID/status as the child printed it.
std::string StatusField(const std::string& status, const std::string& name) {
  std::istringstream lines(status);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(name + ":", 0) == 0)
      return line.substr(line.find_first_not_of(" \t", name.size() + 1));
  }
  return "missing";
}

}  // namespace

TEST(ChildProcess, StreamsGoWhereAskedAndNothingElseIsInherited) {
  TempFolder folder;
  const std::string errorPath = folder.Path() + "/errors";
  const int errorFd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(errorFd, 0);
  // A file this process has open without close-on-exec must not reach the child either.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 0);

  LaunchOptions options;
  options.errorFd = errorFd;
  options.extraEnvironment = {"VEXA_LAUNCH_VALUE=given"};
  const std::string output = OutputOf(
      {"/bin/sh", "-c",
       "printf 'out %s\\n' \"$VEXA_LAUNCH_VALUE\"; echo err >&2; cat; ls /proc/$$/fd | sort -n"},
      options);
  close(leaked);
  close(errorFd);

  // Standard input is empty (cat ends at once); the shell holds only the three standard streams
  // (ls adds the one it reads the folder with, above them).
  EXPECT_EQ(output.substr(0, output.find('\n') + 1), "out given\n");
  std::istringstream rest(output.substr(output.find('\n') + 1));
  std::string fd, fds;
  while (rest >> fd) fds += fd + " ";
  EXPECT_EQ(fds.substr(0, 6), "0 1 2 ") << fds;
  EXPECT_LE(fds.size(), 8u) << "only the folder ls reads may follow: " << fds;
  std::ifstream errors(errorPath);
  std::string errorText((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
  EXPECT_EQ(errorText, "err\n");
}

TEST(ChildProcess, TheChildTakesEverySignalAtItsDefaultWhateverThisProcessBlocksOrIgnores) {
  const std::string result = vexa_test::InChild([]() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    signal(SIGHUP, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    const std::string status = OutputOf({"/bin/cat", "/proc/self/status"});
    return "blocked " + StatusField(status, "SigBlk") + ", ignored " +
           StatusField(status, "SigIgn");
  });
  EXPECT_EQ(result, "blocked 0000000000000000, ignored 0000000000000000");
}

TEST(ChildProcess, AnOwnProcessGroupOnlyWhenAsked) {
  for (const bool own : {true, false}) {
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    LaunchOptions options;
    options.outputFd = out[1];
    options.ownProcessGroup = own;
    // /proc/self/stat: "pid (comm) state ppid pgrp ...".
    const pid_t pid = LaunchChild("/bin/cat", {"cat", "/proc/self/stat"}, options);
    close(out[1]);
    ASSERT_GT(pid, 0);
    std::istringstream stat(ReadAll(out[0]));
    close(out[0]);
    Reap(pid);
    std::string ownPid, name, state, parent;
    pid_t group = 0;
    stat >> ownPid >> name >> state >> parent >> group;
    EXPECT_EQ(group, own ? pid : getpgrp()) << "own group " << own;
  }
}

TEST(ChildProcess, DiesWithItsParentOnlyWhenAsked) {
  for (const bool dies : {true, false}) {
    const std::string result = vexa_test::InChild([dies]() -> std::string {
      // Orphans come to this process, which can then see how they end.
      prctl(PR_SET_CHILD_SUBREAPER, 1);
      int pidPipe[2];
      if (pipe(pidPipe) != 0) return "no pipe";
      const pid_t parent = fork();
      if (parent == 0) {
        LaunchOptions options;
        options.dieWithParent = dies;
        const pid_t sleeper = LaunchChild("/bin/sleep", {"sleep", "30"}, options);
        ssize_t ignored = write(pidPipe[1], &sleeper, sizeof sleeper);
        (void)ignored;
        _exit(0);
      }
      close(pidPipe[1]);
      pid_t sleeper = -1;
      if (read(pidPipe[0], &sleeper, sizeof sleeper) != sizeof sleeper || sleeper <= 0) {
        return "not started";
      }
      Reap(parent);
      if (!dies) {
        // Nothing ends it: it is still there (a child of this process now) until killed.
        int status = 0;
        const bool running = waitpid(sleeper, &status, WNOHANG) == 0;
        kill(sleeper, SIGKILL);
        Reap(sleeper);
        return running ? "outlived its parent" : "ended with its parent";
      }
      const int status = Reap(sleeper);
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) return "ended by SIGTERM";
      return "ended otherwise, status " + std::to_string(status);
    });
    EXPECT_EQ(result, dies ? "ended by SIGTERM" : "outlived its parent");
  }
}

TEST(ChildProcess, AProgramThatCannotRunIsNoChild) {
  TempFolder folder;
  errno = 0;
  EXPECT_EQ(LaunchChild(folder.Path() + "/missing", {"missing"}, {}), -1);
  EXPECT_EQ(errno, ENOENT);
  // Not executable: refused by the system, reported the same way.
  const std::string plain = folder.Path() + "/plain";
  std::ofstream(plain) << "#!/bin/sh\n";
  errno = 0;
  EXPECT_EQ(LaunchChild(plain, {"plain"}, {}), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(LaunchChild("/bin/true", {}, {}), -1) << "no argument vector";
}
