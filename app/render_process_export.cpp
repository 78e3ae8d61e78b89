/*
 * Exports a song to a WAV file by running a separate renderer program without blocking the caller.
 * Start writes the song text to a temporary file, launches the renderer with two pipes and hands
 * their read ends to a worker thread. Watch reads "progress N" lines from standard output,
 * collects standard error, then reaps the child and records the outcome. Poll returns that outcome
 * and resets it once it is final, so a result is reported once. Cancel and EndAtExit signal the
 * child; child, cancelled, songFile and progress are shared under one mutex, and EndAtExit is
 * registered through CloseAtExit.
 */
#include "app/render_process_export.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/data_path.h"
#include "platform/process/child_process.h"
#include "runtime/process_hooks.h"

namespace {

// Writes the whole text; false on any failure.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Loops over short writes; EINTR retries, and any other negative result or a zero ends with
    // false.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A temporary song file holding the text; empty with the reason in error when it cannot be
// written.
std::string TemporarySongFile(const std::string& bytes, std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR that is not an absolute path is ignored in favour of /tmp.
  std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vexa-export-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp replaces the six X characters in place, so name then holds the real file name.
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    *error = "cannot write a temporary song file: " + std::string(std::strerror(errno));
    return "";
  }
  const bool written = WriteAll(fd, bytes);
  // A failed close counts as a failed write too, and the partial file is removed.
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    *error = "cannot write a temporary song file: " + std::string(std::strerror(errno));
    unlink(name.data());
    return "";
  }
  return name.data();
}

void EndExportAtExit(void* running) {
  static_cast<RenderProcessExport*>(running)->EndAtExit();
}

}  // namespace

std::string RenderProgramBesideTracker() {
  return EncodeUtf8(ProgramFolder()) + "/vexa-render";
}

RenderProcessExport::RenderProcessExport(std::string renderProgram)
    : program(std::move(renderProgram)) {
  CloseAtExit(this, EndExportAtExit);
}

RenderProcessExport::~RenderProcessExport() {
  // The exit hook is forgotten first so it never reaches a destroyed object; Cancel signals the
  // child and the join waits for Watch to reap it.
  ForgetAtExit(this);
  Cancel();
  if (worker.joinable()) worker.join();
}

bool RenderProcessExport::Start(const String& songText, const std::string& wavPath,
                                std::string* error) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A second Start while a child runs is refused.
    if (child > 0) {
      *error = "an export is running";
      return false;
    }
  }
  // A previous worker, finished once child was cleared, is joined here because assigning over a
  // joinable std::thread terminates the program.
  if (worker.joinable()) worker.join();
  if (access(program.c_str(), X_OK) != 0) {
    *error = "no renderer at " + program;
    return false;
  }
  const std::string song = TemporarySongFile(EncodeUtf8(songText), error);
  if (song.empty()) return false;

  int out[2];
  int err[2];
  // O_CLOEXEC keeps the parent's pipe ends from being inherited across exec.
  if (pipe2(out, O_CLOEXEC) != 0) {
    *error = "cannot start the renderer: " + std::string(std::strerror(errno));
    unlink(song.c_str());
    return false;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    *error = "cannot start the renderer: " + std::string(std::strerror(errno));
    close(out[0]);
    close(out[1]);
    unlink(song.c_str());
    return false;
  }
  // "--" keeps a file name that starts with "-" a file name. The renderer stops (and leaves no
  // file) when the tracker ends before it.
  LaunchOptions options;
  options.outputFd = out[1];
  options.errorFd = err[1];
  options.dieWithParent = true;
  const pid_t pid = LaunchChild(program, {program, "--progress", "--", song, wavPath}, options);
  // errno is saved at once because the closes below may change it.
  const int launchError = errno;
  // The parent closes its write ends so that Watch reads end of file once the child's copies are
  // gone.
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    *error = "cannot start the renderer: " + std::string(std::strerror(launchError));
    close(out[0]);
    close(err[0]);
    unlink(song.c_str());
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    child = pid;
    cancelled = false;
    songFile = song;
    progress = ExportProgress();
    progress.state = ExportProgress::RUNNING;
  }
  // The worker owns both read ends and closes them.
  worker = std::thread(&RenderProcessExport::Watch, this, out[0], err[0]);
  return true;
}

void RenderProcessExport::Watch(int outFd, int errFd) {
  std::string outLine;
  std::string errText;
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  char buffer[1024];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& p : fds) {
      if (p.fd < 0 || p.revents == 0) continue;
      // One read per ready descriptor per poll round; end of file or an error closes that
      // descriptor, and the loop ends when both are closed.
      const ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(p.fd);
        p.fd = -1;
        --open;
        continue;
      }
      if (p.fd == errFd) {
        errText.append(buffer, static_cast<size_t>(n));
        continue;
      }
      outLine.append(buffer, static_cast<size_t>(n));
      size_t end;
      // A partial line stays in outLine until its newline arrives; each complete "progress N" line
      // sets the percent, and other lines are dropped.
      while ((end = outLine.find('\n')) != std::string::npos) {
        const std::string line = outLine.substr(0, end);
        outLine.erase(0, end + 1);
        int percent = 0;
        if (std::sscanf(line.c_str(), "progress %d", &percent) == 1) {
          std::lock_guard<std::mutex> lock(mutex);
          progress.percent = percent;
        }
      }
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }

  // Waits without reaping, so the process id stays valid for a cancel until it is cleared.
  pid_t pid;
  {
    std::lock_guard<std::mutex> lock(mutex);
    pid = child;
  }
  siginfo_t info{};
  // WNOWAIT leaves the child unreaped, so its process id cannot be reused while Cancel may still
  // signal it; child is cleared under the mutex before the real reap below.
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> lock(mutex);
  child = -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  unlink(songFile.c_str());
  songFile.clear();
  // A cancel wins over the exit status, since the renderer then ended on SIGTERM.
  if (cancelled) {
    progress.state = ExportProgress::CANCELLED;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    progress.state = ExportProgress::DONE;
    progress.percent = 100;
  } else {
    // vexa-render's reason: its first line, without the program's name.
    std::string reason = errText.substr(0, errText.find('\n'));
    const std::string prefix = "vexa-render: ";
    if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
    if (reason.empty()) reason = "the renderer ended without a reason";
    progress.state = ExportProgress::FAILED;
    progress.reason = reason;
    std::fprintf(stderr, "vexa-tracker: export failed: %s\n", reason.c_str());
  }
}

ExportProgress RenderProcessExport::Poll() {
  std::lock_guard<std::mutex> lock(mutex);
  const ExportProgress now = progress;
  // A final state is handed out once; the next Poll gets a default ExportProgress.
  if (now.state != ExportProgress::RUNNING) progress = ExportProgress();
  return now;
}

void RenderProcessExport::EndAtExit() {
  std::lock_guard<std::mutex> lock(mutex);
  if (child > 0) {
    cancelled = true;
    kill(child, SIGTERM);
    // The renderer removes its unfinished file on the way out; a moment is enough for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    siginfo_t info{};
    while (std::chrono::steady_clock::now() < deadline) {
      info.si_pid = 0;
      if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
          errno != EINTR) {
        break;
      }
      if (info.si_pid == child) break;
      poll(nullptr, 0, 5);
    }
  }
  // The worker removes it too when it gets there; the name is cleared so it removes nothing.
  if (!songFile.empty()) unlink(songFile.c_str());
  songFile.clear();
}

void RenderProcessExport::Cancel() {
  std::lock_guard<std::mutex> lock(mutex);
  // With no child there is nothing to signal; otherwise the worker records CANCELLED once the
  // child has ended.
  if (child <= 0) return;
  cancelled = true;
  kill(child, SIGTERM);
}
