#include "runtime/crash_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "runtime/process_hooks.h"

namespace {

using Slot = CrashCopyState::Slot;

// The crash copy's buffers and paths live with the program's other process-wide State().
CrashCopyState& State() {
  return ProcessCrashCopy();
}

void Reserve(Slot& slot, size_t capacity) {
  if (slot.capacity >= capacity) return;
  slot.data.reset(new char[capacity]);
  slot.capacity = capacity;
}

// Makes the folders of the path that are missing, from the top down (mkdir alone, so a crash
// handler may call it). The path is copied onto the stack; a longer one is left as it is.
void MakeFoldersOf(const char* path) {
  char copy[4096];
  const size_t length = std::strlen(path);
  if (length >= sizeof copy) return;
  std::memcpy(copy, path, length + 1);
  for (size_t i = 1; i < length; ++i) {
    if (copy[i] != '/') continue;
    copy[i] = '\0';
    mkdir(copy, 0700);
    copy[i] = '/';
  }
  mkdir(copy, 0700);
}

int OpenTemporary() {
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(State().temporaryPath.c_str(), flags, 0666);
  if (fd < 0 && errno == ENOENT && !State().folderPath.empty()) {
    MakeFoldersOf(State().folderPath.c_str());
    fd = open(State().temporaryPath.c_str(), flags, 0666);
  }
  return fd;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void PrepareCrashCopy(const std::string& path, size_t capacity) {
  State().current.store(-1);
  State().writing.store(false);
  State().targetPath = path;
  State().temporaryPath.clear();
  State().folderPath.clear();
  if (path.empty()) return;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  State().folderPath = folder;
  State().temporaryPath =
      (slash == std::string::npos ? std::string() : folder + "/") + "." + name + ".crash";
  // The buffers' pages are taken from the system only when first filled.
  for (Slot& slot : State().slots) Reserve(slot, capacity);
}

bool CrashCopyOn() {
  return !State().targetPath.empty();
}

void PublishCrashCopy(const std::string& bytes) {
  if (State().targetPath.empty() || State().writing.load()) return;
  const int now = State().current.load();
  Slot& slot = State().slots[now == 0 ? 1 : 0];
  // Only this buffer grows: a writer that started reads the State().current one.
  Reserve(slot, bytes.size());
  std::memcpy(slot.data.get(), bytes.data(), bytes.size());
  slot.size = bytes.size();
  State().current.store(now == 0 ? 1 : 0);
}

void ClearCrashCopy() {
  State().current.store(-1);
}

bool CrashCopyStarted() {
  return State().writing.load();
}

bool WriteCrashCopy() {
  if (State().writing.exchange(true)) return false;
  const int index = State().current.load();
  if (index < 0 || State().targetPath.empty()) return false;
  const Slot& slot = State().slots[index];
  const int fd = OpenTemporary();
  if (fd < 0) return false;
  const bool written = WriteAll(fd, slot.data.get(), slot.size) && fsync(fd) == 0;
  if (close(fd) != 0 || !written ||
      rename(State().temporaryPath.c_str(), State().targetPath.c_str()) != 0) {
    unlink(State().temporaryPath.c_str());
    return false;
  }
  // The folder's entry for the renamed file goes to the storage device as well.
  const int folder =
      open(State().folderPath.empty() ? "." : State().folderPath.c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}
