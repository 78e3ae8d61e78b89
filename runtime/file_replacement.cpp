#include "runtime/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "runtime/file_paths.h"

namespace {

// The file a path names once symbolic links are followed: saving over a link replaces the file
// it points to and keeps the link. A link to nothing names the file it would point to. Gives up
// after as many links as the system follows (a loop), naming the last one.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(current.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return current;
    link.resize(static_cast<size_t>(n));
    current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
  }
  return current;
}

// The longest file name most file systems take (NAME_MAX).
constexpr size_t kNameLimit = 255;
constexpr char kUniqueTail[] = ".XXXXXX";
constexpr size_t kUniqueLength = 6;

// The part of the file name the temporary name repeats: "." + part + ".XXXXXX" must fit into a
// file name, so a long name is cut, at a character boundary of its UTF-8.
std::string TemporaryStem(const std::string& name) {
  const size_t room = kNameLimit - 1 - (sizeof kUniqueTail - 1);
  if (name.size() <= room) return name;
  size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

bool IsUniqueCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Temporary files left over more than this many seconds ago may be removed once unlocked.
constexpr std::time_t kStaleAge = 2;

// Removes the temporary files of earlier replacements of the same file that ended without
// cleaning up (the process was killed). A replacement in progress holds a lock on its file, so
// only files that nobody locks, and that are not brand new (another process may be between
// creating its file and locking it), are removed.
void RemoveStaleTemporaries(const std::string& folder, const std::string& stem,
                            const std::string& own) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + stem + ".";
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    if (name == own) continue;
    bool unique = true;
    for (size_t i = prefix.size(); i < name.size(); ++i)
      unique = unique && IsUniqueCharacter(name[i]);
    if (!unique) continue;
    const int fd =
        openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        std::time(nullptr) - info.st_mtime >= kStaleAge && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlinkat(dirFd, name.c_str(), 0);
    }
    close(fd);
  }
  closedir(dir);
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

void FileReplacement::ReleaseLock() {
  if (lock >= 0) close(lock);
  lock = -1;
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

  destination = FollowLinks(path);
  const std::string folder = FolderOf(destination);
  const std::string stem = TemporaryStem(FileNameOf(destination));
  std::string pattern = folder + "/." + stem + kUniqueTail;
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  temporary = pattern;
  // Tells other replacements that this one is alive; a second descriptor holds the lock from
  // the file's creation until it is renamed or removed, past the close of the file itself.
  flock(fd, LOCK_EX | LOCK_NB);
  lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  RemoveStaleTemporaries(folder, stem, FileNameOf(temporary));
  fchmod(fd, ModeFor(destination));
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
  if (std::rename(temporary.c_str(), destination.c_str()) != 0) return Fail(errno);
  temporary.clear();
  finished = false;
  RestoreFileSizeSignal();
  SyncFolder(FolderOf(destination));
  ReleaseLock();
  return true;
}

void FileReplacement::Discard() {
  if (file) std::fclose(file);
  file = nullptr;
  if (!temporary.empty()) unlink(temporary.c_str());
  temporary.clear();
  ReleaseLock();
  finished = false;
  RestoreFileSizeSignal();
}
