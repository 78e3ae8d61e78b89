#include "platform/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "runtime/termination_signals.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> merged;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string& added : extra) {
      if (added.substr(0, added.find('=')) == name) replaced = true;
    }
    if (!replaced) merged.push_back(text);
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

std::vector<char*> PointerVector(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// Milliseconds left until deadline (at least 0), or -1 (wait forever) without a deadline.
int RemainingMs(bool hasDeadline, Clock::time_point deadline) {
  if (!hasDeadline) return -1;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Sends the signal to the child's process group, and to the child itself should it have none.
void SignalChild(pid_t pid, int signal) {
  kill(-pid, signal);
  kill(pid, signal);
}

// Whether the child has ended, without reaping it (its process id and group stay taken).
bool ChildEnded(pid_t pid) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) return true;  // nothing to wait for
  }
  return info.si_pid == pid;
}

// Ends the child's process group: SIGTERM, and SIGKILL for the child if it still runs a moment
// later and for anything it started and left behind. Reaps the child; its status goes to status.
void EndChild(pid_t pid, int* status) {
  SignalChild(pid, SIGTERM);
  constexpr int kGraceMs = 300;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kGraceMs);
  while (!ChildEnded(pid) && RemainingMs(true, deadline) > 0) poll(nullptr, 0, 5);
  SignalChild(pid, SIGKILL);
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

pid_t LaunchChild(const std::string& programPath, const std::vector<std::string>& arguments,
                  const LaunchOptions& options) {
  if (arguments.empty()) {
    errno = EINVAL;
    return -1;
  }
  // Everything the child needs is made before the fork: between fork and exec the child calls
  // only what is safe in a copy of a process with other threads.
  std::vector<std::string> argumentTexts = arguments;
  std::vector<std::string> environment = MergedEnvironment(options.extraEnvironment);
  std::vector<char*> argv = PointerVector(argumentTexts);
  std::vector<char*> envp = PointerVector(environment);
  const char* path = programPath.c_str();
  const pid_t parent = getpid();
  // The child reports a failure before the program runs through this pipe; its end closes on
  // exec, so an empty read means the program runs.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  // Above the standard streams, which the child replaces (a program started without them gets
  // its first files there).
  if (report[1] < 3) {
    const int moved = fcntl(report[1], F_DUPFD_CLOEXEC, 3);
    close(report[1]);
    if (moved < 0) {
      close(report[0]);
      return -1;
    }
    report[1] = moved;
  }

  // No handler of this process may run in the child: every signal stays blocked until the
  // child has set them all to their default action.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    auto fail = [&report]() {
      const int reason = errno;
      ssize_t ignored = write(report[1], &reason, sizeof reason);
      (void)ignored;
      _exit(127);
    };
    if (options.dieWithParent) {
      if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) fail();
      if (getppid() != parent) _exit(127);
    }
    if (options.ownProcessGroup && setpgid(0, 0) != 0) fail();
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, 0) < 0) fail();
    if (options.outputFd >= 0 && dup2(options.outputFd, 1) < 0) fail();
    if (options.errorFd >= 0 && dup2(options.errorFd, 2) < 0) fail();
    // The three standard streams and the report pipe (closed by the exec) only.
    for (int fd = 3; fd < report[1]; ++fd) close(fd);
#ifdef SYS_close_range
    if (syscall(SYS_close_range, report[1] + 1, ~0U, 0) != 0)
#endif
    {
      for (int fd = report[1] + 1; fd < 1024; ++fd) close(fd);
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &defaultAction, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path, argv.data(), envp.data());
    fail();
  }
  const int forkError = errno;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    errno = forkError;
    return -1;
  }
  int reason = 0;
  ssize_t got;
  while ((got = read(report[0], &reason, sizeof reason)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got > 0) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    errno = reason != 0 ? reason : ECHILD;
    return -1;
  }
  return pid;
}

ChildResult RunChild(const std::string& programPath, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extraEnvironment, int timeoutMs) {
  ChildResult result;
  if (arguments.empty()) return result;
  // The program is ending: no dialog is shown any more.
  result.interruptedBy = TerminationSignal();
  if (result.interruptedBy != 0) return result;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  LaunchOptions options;
  options.outputFd = pipeFds[1];
  options.extraEnvironment = extraEnvironment;
  options.ownProcessGroup = true;
  const pid_t pid = LaunchChild(programPath, arguments, options);
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return result;
  }
  result.started = true;

  // Read the output until it closes. A grandchild may inherit the output and keep it open, so
  // the child's own end is checked in between and ends the reading as well.
  const bool hasDeadline = timeoutMs >= 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  constexpr int kCheckIntervalMs = 100;
  bool reaped = false;
  bool timedOut = false;
  int status = 0;
  char buffer[4096];
  while (true) {
    if ((result.interruptedBy = TerminationSignal()) != 0) {
      EndChild(pid, &status);
      reaped = true;
      break;
    }
    const int remaining = RemainingMs(hasDeadline, deadline);
    const int wait = remaining < 0 || remaining > kCheckIntervalMs ? kCheckIntervalMs : remaining;
    pollfd readable = {pipeFds[0], POLLIN, 0};
    const int ready = poll(&readable, 1, wait);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      const ssize_t count = read(pipeFds[0], buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      result.output.append(buffer, static_cast<size_t>(count));
      continue;
    }
    const pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited == pid) {
      reaped = true;
      // Take what the child wrote before it ended, without waiting for a grandchild.
      fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
      ssize_t count;
      while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<size_t>(count));
      }
      break;
    }
    if (hasDeadline && RemainingMs(hasDeadline, deadline) == 0) {
      timedOut = true;
      SignalChild(pid, SIGKILL);
      break;
    }
  }
  close(pipeFds[0]);

  // The output has closed; the child normally ends right away, but the deadline and the
  // termination signals still hold.
  bool blocking = timedOut;
  while (!reaped) {
    if (!blocking && (result.interruptedBy = TerminationSignal()) != 0) {
      EndChild(pid, &status);
      break;
    }
    const pid_t waited = waitpid(pid, &status, blocking ? 0 : WNOHANG);
    if (waited == pid) break;
    if (waited < 0) {
      if (errno == EINTR) continue;
      return result;
    }
    if (RemainingMs(hasDeadline, deadline) == 0) {
      timedOut = true;
      SignalChild(pid, SIGKILL);
      blocking = true;
      continue;
    }
    poll(nullptr, 0, 5);
  }
  result.exited = !timedOut && result.interruptedBy == 0 && WIFEXITED(status);
  if (result.exited) result.exitStatus = WEXITSTATUS(status);
  return result;
}

std::string FindProgram(const std::string& name, const std::string& searchPath) {
  if (name.empty() || name.find('/') != std::string::npos) return std::string();
  size_t start = 0;
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    std::string folder = searchPath.substr(start, end - start);
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + name;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return std::string();
}
