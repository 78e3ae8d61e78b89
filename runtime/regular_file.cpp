#include "runtime/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

FileRead Failed(FileReadStatus status, int error = 0) {
  FileRead result;
  result.status = status;
  result.error = error;
  return result;
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t limit) {
  // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(FileReadStatus::kCannotOpen, errno);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int reason = errno;
    close(fd);
    return Failed(FileReadStatus::kCannotOpen, reason);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return Failed(FileReadStatus::kNotRegular);
  }
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
    close(fd);
    return Failed(FileReadStatus::kTooLarge);
  }
  FileRead result;
  result.status = FileReadStatus::kRead;
  result.bytes.resize(static_cast<size_t>(info.st_size) + 1);
  size_t filled = 0;
  // The file may grow while it is read: one byte more than the limit is enough to tell.
  while (true) {
    if (filled == result.bytes.size()) {
      if (filled > limit) break;
      result.bytes.resize(std::min(limit + 1, filled * 2 + 4096));
    }
    const ssize_t n = read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int reason = errno;
      close(fd);
      return Failed(FileReadStatus::kReadFailed, reason);
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  close(fd);
  if (filled > limit) return Failed(FileReadStatus::kTooLarge);
  result.bytes.resize(filled);
  return result;
}
