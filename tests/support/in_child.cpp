/*
 * Forks to run test steps in a throwaway child and carries the child's text back over a pipe. It
 * also offers two steps meant for such a child: entering a private user and mount namespace, and
 * dropping the file-access capabilities. The parent reads until the child's write end closes, then
 * reaps the child and turns an abnormal end into a note. Both helpers change the calling process
 * for good, which is why they belong inside InChild's steps.
 */
#include "tests/support/in_child.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vexa_test {

std::string InChild(const std::function<std::string()>& steps) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    // The child closes the read end and the parent closes the write end, so the parent's read loop
    // sees end of file once the child exits.
    close(ends[0]);
    const std::string report = steps();
    const ssize_t written = write(ends[1], report.data(), report.size());
    // _exit skips atexit handlers and stdio flushes inherited through fork; a short write exits
    // with 1, which the parent reports as abnormal.
    _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  close(ends[1]);
  // The pipe is drained before waitpid, so a report larger than the pipe buffer cannot leave the
  // child blocked in write.
  std::string report;
  char buffer[512];
  ssize_t n;
  while ((n = read(ends[0], buffer, sizeof buffer)) > 0) report.append(buffer, size_t(n));
  close(ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "child ended by signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child ended abnormally: " + report;
  return report;
}

namespace {

bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

}  // namespace

std::string OwnMountNamespace() {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  // Both namespaces are made in one call: the new user namespace supplies the capability that
  // creating the mount namespace needs.
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    return std::string("skip: no user namespaces here (") + std::strerror(errno) + ")";
  }
  // setgroups has to be denied before an unprivileged process may write gid_map.
  WriteText("/proc/self/setgroups", "deny");
  // Maps only the outer user to root inside, e.g. "0 1000 1" for uid 1000.
  if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    return "skip: cannot map the user into the namespace";
  }
  // Marking every mount private, recursively, keeps mounts made afterwards from propagating to
  // other namespaces.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("skip: cannot make the mounts private (") + std::strerror(errno) + ")";
  }
  return std::string();
}

bool DropFilePrivileges() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the header goes with two data words, covering capabilities 0 through 63.
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  // Each capability number picks a word (cap / 32) and a bit in it (cap % 32); e.g.
  // CAP_DAC_OVERRIDE, number 1, clears bit 1 of data[0].
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    data[cap / 32].effective &= ~(1u << (cap % 32));
    data[cap / 32].permitted &= ~(1u << (cap % 32));
    data[cap / 32].inheritable &= ~(1u << (cap % 32));
  }
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace vexa_test
