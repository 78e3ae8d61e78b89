#include "runtime/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions of a replaced file: those of the file it replaces, else those a new file gets
// under the process's umask (mkstemp makes its files private).
mode_t ModeFor(const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  const mode_t mask = umask(022);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Puts the folder's entry of a renamed file on the storage device. The file is already in place
// when this runs; a failure here only weakens the guarantee after a power loss.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

FileReplacement::~FileReplacement() {
  Discard();
}

bool FileReplacement::Fail(int reason) {
  error = reason != 0 ? reason : EIO;
  Discard();
  return false;
}

void FileReplacement::RestoreFileSizeSignal() {
  if (signalSaved) sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
  signalSaved = false;
}

bool FileReplacement::Open(const std::string& path) {
  Discard();
  target = path;
  error = 0;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  signalSaved = sigaction(SIGXFSZ, &ignore, &previousFileSizeAction) == 0;

  std::string pattern = FolderOf(path) + "/." + NameOf(path) + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return Fail(errno);
  temporary = pattern;
  fchmod(fd, ModeFor(path));
  file = fdopen(fd, "wb");
  if (!file) {
    const int reason = errno;
    close(fd);
    return Fail(reason);
  }
  return true;
}

bool FileReplacement::Finish() {
  if (finished) return true;
  if (!file) return Fail(EBADF);
  errno = 0;
  const bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  int reason = errno;
  // The close's own result counts too: a file system may report a failed write only there.
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) reason = errno;
  file = nullptr;
  if (!written || !closed) return Fail(reason);
  finished = true;
  return true;
}

bool FileReplacement::Commit() {
  if (!Finish()) return false;
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return Fail(errno);
  temporary.clear();
  finished = false;
  RestoreFileSizeSignal();
  SyncFolder(FolderOf(target));
  return true;
}

void FileReplacement::Discard() {
  if (file) std::fclose(file);
  file = nullptr;
  if (!temporary.empty()) unlink(temporary.c_str());
  temporary.clear();
  finished = false;
  RestoreFileSizeSignal();
}
