/*
 * Keeps one run's unsaved song on disk and finds copies left by runs that have ended. The
 * constructor takes an flock on a ".lock" file beside the copy and starts a worker thread. Keep
 * hands the newest song to that thread, KeepNow writes on the caller's thread and Remove unlinks
 * the file; each of these takes a ticket from nextTicket, and a write renames its file into place,
 * under fileMutex, only when its ticket is above doneTicket. FindLeftBehind scans the folder,
 * takes the free locks of other copies and keeps them in heldLocks until Discard or Release,
 * moving unparsable files aside rather than deleting them. The destructor stops and joins the
 * worker before it closes any lock.
 */
#include "app/recovery_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/crash_copy.h"
#include "runtime/file_paths.h"
#include "runtime/file_replacement.h"
#include "runtime/regular_file.h"
#include "runtime/user_folders.h"

namespace {

const char kPrefix[] = "recovery";
const char kSuffix[] = ".dat";
const char kLockSuffix[] = ".lock";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "recovery.dat" (the single copy of earlier versions) or "recovery-<anything>.dat".
bool IsCopyName(const std::string& name) {
  // Example: start is "recovery-" (9 characters), so "recovery-.dat" (13) fails the size test and
  // "recovery-x.dat" (14) passes; at least one character must lie between the dash and the suffix.
  if (name == std::string(kPrefix) + kSuffix) return true;
  const std::string start = std::string(kPrefix) + "-";
  return name.size() > start.size() + 4 && name.compare(0, start.size(), start) == 0 &&
         EndsWith(name, kSuffix);
}

// The lock file beside a copy: "….dat" becomes "….lock".
std::string LockPathOf(const std::string& copyPath) {
  // The 4 removed is the length of ".dat": "a/recovery-1.dat" gives "a/recovery-1.lock", and a
  // path without that suffix gets ".lock" appended whole.
  const std::string stem =
      EndsWith(copyPath, kSuffix) ? copyPath.substr(0, copyPath.size() - 4) : copyPath;
  return stem + kLockSuffix;
}

// The local time for file names: 20261213-025012.
std::string TimeStamp(std::time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

enum class LockResult { kTaken, kBusy, kFailed };

// Opens the lock file and locks it without waiting. The lock counts only while the file is still
// the one at the path (another start may have removed a stale one between the open and the
// lock): then the open is tried again.
LockResult TakeLock(const std::string& lockPath, bool create, int* fd, int* error) {
  *fd = -1;
  // Each try that finds its lock file removed or replaced goes round again; after the third such
  // try the result is a failure with EAGAIN.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Read-only: a lock in a folder that became read-only can still be taken.
    const int flags =
        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
    const int opened = open(lockPath.c_str(), flags, 0600);
    if (opened < 0) {
      *error = errno;
      return LockResult::kFailed;
    }
    struct stat held {};
    // A fifo, device or directory at the path is refused with EINVAL, so a lock is only held on a
    // plain file; O_NOFOLLOW makes open itself fail on a symbolic link.
    if (fstat(opened, &held) != 0 || !S_ISREG(held.st_mode)) {
      *error = S_ISREG(held.st_mode) ? errno : EINVAL;
      close(opened);
      return LockResult::kFailed;
    }
    // LOCK_NB makes a lock held by another process fail at once with EWOULDBLOCK, which is read as
    // kBusy: that copy's owner still runs.
    if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
      *error = errno;
      close(opened);
      return *error == EWOULDBLOCK ? LockResult::kBusy : LockResult::kFailed;
    }
    struct stat now {};
    // Device and inode of the path are compared with those of the open descriptor; if the file was
    // unlinked or replaced after the open, this lock guards nothing and the loop opens again.
    if (stat(lockPath.c_str(), &now) == 0 && now.st_dev == held.st_dev &&
        now.st_ino == held.st_ino) {
      *fd = opened;
      return LockResult::kTaken;
    }
    close(opened);
  }
  *error = EAGAIN;
  return LockResult::kFailed;
}

bool Exists(const std::string& path) {
  struct stat info {};
  // Any lstat failure other than ENOENT, a permission error say, counts as existing, so a name
  // that cannot be checked is neither reused nor treated as gone.
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Builds the text for the skipped report; a file that was read but did not parse leaves the switch
// and gets the last line's text.
std::string Reason(const FileRead& read) {
  switch (read.status) {
    case FileReadStatus::kNotRegular:
      return "not a regular file";
    case FileReadStatus::kTooLarge:
      return "too large";
    case FileReadStatus::kCannotOpen:
    case FileReadStatus::kReadFailed:
      return std::strerror(read.error);
    case FileReadStatus::kRead:
      break;
  }
  return "not a recovery copy";
}

}  // namespace

std::string RecoveryCopy::DefaultPath() {
  const std::string folder = XdgFolder("XDG_STATE_HOME", ".local/state");
  // An empty folder becomes an empty path, which Write reports as a failure and Read and
  // FindLeftBehind treat as no copy.
  if (folder.empty()) return folder;
  const std::string stem = folder + "/vexa-tracker/" + kPrefix + "-" +
                           TimeStamp(std::time(nullptr)) + "-" + std::to_string(getpid());
  // A name no earlier run left behind.
  for (int n = 0;; ++n) {
    // Tries stem, then stem-1, stem-2 and so on, until neither the copy nor its lock file exists,
    // and adds the suffix last.
    const std::string candidate = n == 0 ? stem : stem + "-" + std::to_string(n);
    if (!Exists(candidate + kSuffix) && !Exists(candidate + kLockSuffix)) {
      return candidate + kSuffix;
    }
  }
}

RecoveryCopy::RecoveryCopy(std::string path) : path(std::move(path)) {
  if (!this->path.empty()) {
    lockPath = LockPathOf(this->path);
    int error = 0;
    // Folders are made first so the lock file can be created; either failure leaves lockFd at -1
    // and only records the reason, and Write still tries to make the folder again later.
    if (!MakeFolders(FolderOf(this->path))) {
      lockError = FolderOf(this->path) + ": " + std::strerror(errno);
    } else if (TakeLock(lockPath, true, &lockFd, &error) != LockResult::kTaken) {
      lockError = lockPath + ": " + std::strerror(error);
    }
  }
  // The worker starts in every case, even with an empty path, where each Write then reports the
  // missing folder.
  worker = std::thread([this] { Work(); });
}

RecoveryCopy::~RecoveryCopy() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // stopping is set under the mutex so the worker cannot miss it between checking its predicate
    // and waiting; a song still pending is written first, as Work only returns with pending empty.
    stopping = true;
  }
  wake.notify_one();
  worker.join();
  // Locks of left-behind copies never discarded or released are freed here, leaving those copies
  // on disk for a later start.
  for (const auto& held : heldLocks) {
    if (held.second >= 0) close(held.second);
  }
  if (lockFd >= 0) {
    // Without a copy the lock file has nothing left to guard.
    if (!Exists(path)) unlink(lockPath.c_str());
    close(lockFd);
  }
}

void RecoveryCopy::Keep(const Song& song) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A song the worker has not picked up yet is replaced, so only the newest one is ever written.
    pending = song;
    pendingTicket = ++nextTicket;
  }
  wake.notify_one();
}

bool RecoveryCopy::KeepNow(const Song& song) {
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The queued song is dropped because this call writes a newer one, and idle is notified
    // because Wait may now be satisfied.
    pending.reset();
    ticket = ++nextTicket;
  }
  idle.notify_all();
  // Runs on the caller's thread, possibly while the worker writes an older song; the tickets
  // decide which of the two ends up at the path.
  const bool ok = Write(song, ticket);
  return ok;
}

void RecoveryCopy::Remove() {
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    pending.reset();
    ticket = ++nextTicket;
  }
  idle.notify_all();
  std::lock_guard<std::mutex> lock(fileMutex);
  // A write that started before this ticket finds it done and renames nothing into place.
  doneTicket = std::max(doneTicket, ticket);
  if (!path.empty()) unlink(path.c_str());
}

void RecoveryCopy::Wait() {
  std::unique_lock<std::mutex> lock(mutex);
  // KeepNow does not set writing, so this waits only for the queued song and the worker's write.
  idle.wait(lock, [this] { return !pending && !writing; });
}

bool RecoveryCopy::Failing() const {
  std::lock_guard<std::mutex> lock(mutex);
  return failing;
}

std::string RecoveryCopy::WriteError() const {
  std::lock_guard<std::mutex> lock(mutex);
  return failing ? writeError : std::string();
}

unsigned RecoveryCopy::FailureStreaks() const {
  std::lock_guard<std::mutex> lock(mutex);
  return failureStreaks;
}

void RecoveryCopy::Work() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    // The predicate covers spurious wakes and a Keep whose notify came before the wait began.
    wake.wait(lock, [this] { return stopping || pending.has_value(); });
    if (!pending) return;  // stopping with nothing left to write
    Song song = std::move(*pending);
    const uint64_t ticket = pendingTicket;
    pending.reset();
    writing = true;
    // The mutex is dropped for the disk work so Keep, Wait and the status getters do not block on
    // it.
    lock.unlock();
    Write(song, ticket);
    lock.lock();
    writing = false;
    idle.notify_all();
  }
}

void RecoveryCopy::NoteWrite(bool ok, const std::string& error) {
  std::lock_guard<std::mutex> lock(mutex);
  if (ok) {
    failing = false;
    writeError.clear();
    return;
  }
  // Only the first failure after a success starts a streak: failure, failure, success, failure
  // counts two streaks.
  if (!failing) ++failureStreaks;
  failing = true;
  writeError = error;
}

bool RecoveryCopy::Write(const Song& song, uint64_t ticket) {
  if (writeHook) writeHook(WritePoint::kBeforeOpen);
  if (path.empty()) {
    NoteWrite(false, "no state folder (neither XDG_STATE_HOME nor HOME is set)");
    return false;
  }
  const std::string folder = FolderOf(path);
  if (!MakeFolders(folder)) {
    NoteWrite(false, folder + ": " + std::strerror(errno));
    return false;
  }
  const std::string bytes = RecoveryCopyBytes(song);
  // The file goes through open, write and Finish before anything at the path is touched; only
  // Commit below puts it there.
  FileReplacement file;
  if (!file.Open(path)) {
    NoteWrite(false, path + ": " + std::strerror(file.Error()));
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.File()) != bytes.size()) {
    NoteWrite(false, path + ": " + std::strerror(errno));
    return false;
  }
  if (writeHook) writeHook(WritePoint::kAfterWrite);
  if (!file.Finish()) {
    NoteWrite(false, path + ": " + std::strerror(file.Error()));
    return false;
  }
  if (writeHook) writeHook(WritePoint::kBeforeRename);
  {
    std::lock_guard<std::mutex> lock(fileMutex);
    // A removal or a newer copy came after this song, or a crash handler is writing the song as
    // it was at the crash: this one stays out of the folder.
    if (ticket <= doneTicket || CrashCopyStarted()) {
      file.Discard();
      return true;
    }
    if (!file.Commit()) {
      NoteWrite(false, path + ": " + std::strerror(file.Error()));
      return false;
    }
    // doneTicket is raised only past the check above, so it never goes back.
    doneTicket = ticket;
  }
  NoteWrite(true, std::string());
  if (writeHook) writeHook(WritePoint::kAfterRename);
  return true;
}

std::optional<RecoveryCopy::Recovered> RecoveryCopy::Read() const {
  if (path.empty()) return std::nullopt;
  // A file over MAX_COPY_BYTES, not regular or unreadable gives no result, the same as one that
  // does not parse.
  const FileRead file = ReadRegularFile(path, MAX_COPY_BYTES);
  if (file.status != FileReadStatus::kRead) return std::nullopt;
  const std::optional<RecoveryCopyContent> content =
      ParseRecoveryCopy(file.bytes.data(), file.bytes.size());
  if (!content) return std::nullopt;
  Recovered recovered;
  recovered.name = content->name;
  recovered.songText = content->songText;
  struct stat info {};
  // written stays 0 when stat fails.
  if (stat(path.c_str(), &info) == 0) recovered.written = info.st_mtime;
  return recovered;
}

RecoveryCopy::Search RecoveryCopy::FindLeftBehind() {
  Search search;
  if (path.empty()) return search;
  const std::string folder = FolderOf(path);
  const std::string own = FileNameOf(path);
  std::vector<std::string> names;
  std::vector<std::string> locks;
  // A folder that cannot be opened gives no names, so the search returns empty with no report.
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // This run's own copy is left out; its lock is held by this object already.
      if (name == own) continue;
      if (IsCopyName(name)) names.push_back(name);
      // Lock files are picked by prefix and suffix only; the second loop below pairs each with its
      // copy's path.
      if (EndsWith(name, kLockSuffix) && name.compare(0, 8, kPrefix) == 0) locks.push_back(name);
    }
    closedir(dir);
  }
  // Sorting fixes the order in which locks are taken and gives the stable_sort below a fixed order
  // for copies of equal time.
  std::sort(names.begin(), names.end());
  std::vector<std::string> skipped;
  for (const std::string& name : names) {
    const std::string copyPath = folder + "/" + name;
    const std::string copyLock = LockPathOf(copyPath);
    int fd = -1;
    int error = 0;
    LockResult taken = TakeLock(copyLock, false, &fd, &error);
    // ENOENT from the open without O_CREAT means the copy has no lock file at all.
    if (taken == LockResult::kFailed && error == ENOENT) {
      // No lock file: no tracker runs with this copy. One is made so that no other start
      // offers it at the same time; a folder that takes no new file still lets it be offered.
      taken = TakeLock(copyLock, true, &fd, &error);
      // The copy is offered with fd -1 here, so Discard removes no lock file for it and Release
      // closes nothing.
      if (taken == LockResult::kFailed && !Exists(copyLock)) taken = LockResult::kTaken;
    }
    if (taken == LockResult::kBusy) continue;  // its tracker runs
    if (taken == LockResult::kFailed) {
      skipped.push_back(copyPath + " (cannot tell whether its tracker runs: " + copyLock + ": " +
                        std::strerror(error) + "), left in place");
      continue;
    }
    const FileRead file = ReadRegularFile(copyPath, MAX_COPY_BYTES);
    // Only an ENOENT confirmed by the path being gone counts as removed; any other open error
    // falls through and is reported below.
    if (file.status == FileReadStatus::kCannotOpen && file.error == ENOENT && !Exists(copyPath)) {
      // Gone meanwhile (another start restored or declined it).
      if (fd >= 0) close(fd);
      continue;
    }
    std::optional<RecoveryCopyContent> content;
    if (file.status == FileReadStatus::kRead) {
      content = ParseRecoveryCopy(file.bytes.data(), file.bytes.size());
    }
    if (!content) {
      // Never deleted: moved aside for the user to look at.
      const std::string aside = copyPath + ".unreadable-" + TimeStamp(std::time(nullptr));
      if (rename(copyPath.c_str(), aside.c_str()) == 0) {
        skipped.push_back(copyPath + " (" + Reason(file) + "), moved to " + aside);
        // The lock file goes once the copy is renamed away, as nothing is left for it to guard.
        unlink(copyLock.c_str());
      } else {
        skipped.push_back(copyPath + " (" + Reason(file) + "), left in place (" +
                          std::strerror(errno) + ")");
      }
      if (fd >= 0) close(fd);
      continue;
    }
    LeftBehind copy;
    copy.path = copyPath;
    copy.content.name = std::move(content->name);
    copy.content.songText = std::move(content->songText);
    struct stat info {};
    if (stat(copyPath.c_str(), &info) == 0) copy.content.written = info.st_mtime;
    // The descriptor, -1 included, stays in heldLocks under the copy's path until Discard, Release
    // or the destructor.
    heldLocks[copyPath] = fd;
    search.copies.push_back(std::move(copy));
  }
  // Lock files of trackers that ended with nothing to keep.
  for (const std::string& name : locks) {
    const std::string lockFile = folder + "/" + name;
    if (lockFile == lockPath) continue;
    // Removes ".lock" (5 characters) and adds ".dat", so "recovery-x.lock" pairs with
    // "recovery-x.dat".
    const std::string copyPath = lockFile.substr(0, lockFile.size() - 5) + kSuffix;
    // A lock whose copy exists was dealt with in the loop above (offered, busy or skipped) and is
    // left alone.
    if (Exists(copyPath)) continue;
    int fd = -1;
    int error = 0;
    if (TakeLock(lockFile, false, &fd, &error) == LockResult::kTaken) {
      // The copy is checked again once the lock is held, so a copy that appeared in between keeps
      // its lock file.
      if (!Exists(copyPath)) unlink(lockFile.c_str());
      close(fd);
    }
  }
  std::stable_sort(search.copies.begin(), search.copies.end(),
                   [](const LeftBehind& a, const LeftBehind& b) {
                     // Newest first by modification time; copies whose stat failed have 0 and sort
                     // last.
                     return a.content.written > b.content.written;
                   });
  for (size_t i = 0; i < skipped.size(); ++i) {
    // Example: two entries A and B give "skipped recovery copies: A; B".
    search.skipped += (i == 0 ? "skipped recovery copies: " : "; ") + skipped[i];
  }
  return search;
}

void RecoveryCopy::Discard(const LeftBehind& copy) {
  // The copy is unlinked even when this run holds no lock for it.
  unlink(copy.path.c_str());
  const auto held = heldLocks.find(copy.path);
  if (held == heldLocks.end()) return;
  if (held->second >= 0) {
    // The lock file is unlinked while still locked and then closed; with fd -1 this run made no
    // lock file, so none is removed.
    unlink(LockPathOf(copy.path).c_str());
    close(held->second);
  }
  heldLocks.erase(held);
}

void RecoveryCopy::Release(const LeftBehind& copy) {
  const auto held = heldLocks.find(copy.path);
  if (held == heldLocks.end()) return;
  // Only the lock is freed and the lock file stays, so a later start finds it free and offers the
  // copy again.
  if (held->second >= 0) close(held->second);
  heldLocks.erase(held);
}
