#include "runtime/crash_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct Slot {
  std::unique_ptr<char[]> data;
  size_t capacity = 0;
  size_t size = 0;
};

// The two buffers; current names the one a crash writes, -1 when there is nothing to write.
// The publisher fills the other one and then stores its index.
Slot slots[2];
std::atomic<int> current{-1};
// Set by the writer before it reads current: from then on publishes leave the buffers alone.
std::atomic<bool> writing{false};

std::string targetPath;
std::string temporaryPath;  // "." + the file's name + ".crash", beside it
std::string folderPath;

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
  int fd = open(temporaryPath.c_str(), flags, 0666);
  if (fd < 0 && errno == ENOENT && !folderPath.empty()) {
    MakeFoldersOf(folderPath.c_str());
    fd = open(temporaryPath.c_str(), flags, 0666);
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
  current.store(-1);
  writing.store(false);
  targetPath = path;
  temporaryPath.clear();
  folderPath.clear();
  if (path.empty()) return;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  folderPath = folder;
  temporaryPath =
      (slash == std::string::npos ? std::string() : folder + "/") + "." + name + ".crash";
  // The buffers' pages are taken from the system only when first filled.
  for (Slot& slot : slots) Reserve(slot, capacity);
}

bool CrashCopyOn() {
  return !targetPath.empty();
}

void PublishCrashCopy(const std::string& bytes) {
  if (targetPath.empty() || writing.load()) return;
  const int now = current.load();
  Slot& slot = slots[now == 0 ? 1 : 0];
  // Only this buffer grows: a writer that started reads the current one.
  Reserve(slot, bytes.size());
  std::memcpy(slot.data.get(), bytes.data(), bytes.size());
  slot.size = bytes.size();
  current.store(now == 0 ? 1 : 0);
}

void ClearCrashCopy() {
  current.store(-1);
}

bool CrashCopyStarted() {
  return writing.load();
}

bool WriteCrashCopy() {
  if (writing.exchange(true)) return false;
  const int index = current.load();
  if (index < 0 || targetPath.empty()) return false;
  const Slot& slot = slots[index];
  const int fd = OpenTemporary();
  if (fd < 0) return false;
  const bool written = WriteAll(fd, slot.data.get(), slot.size) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
    unlink(temporaryPath.c_str());
    return false;
  }
  // The folder's entry for the renamed file goes to the storage device as well.
  const int folder = open(folderPath.empty() ? "." : folderPath.c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}
