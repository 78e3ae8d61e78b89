// The recovery copy: the unsaved song kept in the user's state folder
// ($XDG_STATE_HOME/vexa-tracker/, by default ~/.local/state/vexa-tracker/), never in the songs
// folder, so that a crash, a kill or a power loss loses at most the last moments of work.
//
// Every running tracker keeps a copy of its own, "recovery-<start time>-<process>.dat", replaced
// whole or not at all, and holds a lock on the file beside it ("….lock", flock) for as long as it
// runs; the system frees the lock when the process ends, however it ends. A start offers the
// copies whose lock is free: their owner no longer runs. Nothing another running tracker keeps
// is ever read, removed or overwritten. Keep writes on a thread of its own, away from the frame
// loop.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/recovery_copy_format.h"
#include "runtime/text.h"
#include "tracker/song/song.h"

// The exact bytes of a recovery copy of the song (see app/recovery_copy_format.h).
std::string RecoveryCopyBytes(const Song& song);

class RecoveryCopy {
 public:
  // A new copy's file for this run in the user's state folder; empty when neither
  // XDG_STATE_HOME nor HOME is set.
  static std::string DefaultPath();
  // The largest file read as a copy: a song file's limit and room for its name.
  static constexpr size_t MAX_COPY_BYTES = (1 << 20) * 2;

  // Takes the lock of the copy at path (making its folders); the copy itself is written by the
  // first Keep. A lock that cannot be taken (a read-only folder, …) is reported by LockError.
  explicit RecoveryCopy(std::string path);
  ~RecoveryCopy();
  RecoveryCopy(const RecoveryCopy&) = delete;
  RecoveryCopy& operator=(const RecoveryCopy&) = delete;

  // Copies the song and writes it in the background (a newer song replaces one not yet written).
  void Keep(const Song& song);
  // Writes the song before returning (on the way out of the program); true when it is on disk.
  bool KeepNow(const Song& song);
  // Removes the copy; no write asked for before (queued or under way) brings it back.
  void Remove();
  // Returns when the copy handed to Keep is written (or its write failed).
  void Wait();

  // Whether the last write failed, and why (empty while the writes succeed).
  bool Failing() const;
  std::string WriteError() const;
  // Counts the writes that failed after one that succeeded (or none): a new failure streak.
  unsigned FailureStreaks() const;
  const std::string& LockError() const { return lockError; }

  struct Recovered {
    String name;
    String songText;
    std::time_t written = 0;
  };
  // This run's copy on disk; none when there is none or it is not one.
  std::optional<Recovered> Read() const;

  // A copy left by a tracker that no longer runs, held (locked) by this one until it is
  // discarded or released, so that no other start offers it at the same time.
  struct LeftBehind {
    std::string path;
    Recovered content;
  };
  struct Search {
    std::vector<LeftBehind> copies;  // newest first
    // One line saying what was skipped and where it went; empty when nothing was.
    std::string skipped;
  };
  // The copies in this copy's folder whose owner no longer runs. A file named like a copy that
  // cannot be read as one (not a regular file, too large, unreadable, not a copy) is never
  // deleted: it is renamed aside to "<name>.unreadable-<time>", or left where it is when the
  // folder takes no renames, and the report says so.
  Search FindLeftBehind();
  // Removes a copy found by FindLeftBehind (restored or declined) and its lock file.
  void Discard(const LeftBehind& copy);
  // Leaves a copy found by FindLeftBehind on disk, for a later start, and frees its lock.
  void Release(const LeftBehind& copy);

  // This run's copy (the crash handler writes there too).
  const std::string& Path() const { return path; }

  // Where a write stands, for tests that hold the writer at each point: the hook runs on the
  // writing thread without any of this object's locks held.
  enum class WritePoint { kBeforeOpen, kAfterWrite, kBeforeRename, kAfterRename };
  std::function<void(WritePoint)> writeHook;

 private:
  bool Write(const Song& song, uint64_t ticket);
  void Work();
  void NoteWrite(bool ok, const std::string& error);

  std::string path;
  std::string lockPath;
  int lockFd = -1;
  std::string lockError;
  // Locks of left-behind copies held by this run, by the copy's path.
  std::map<std::string, int> heldLocks;

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::optional<Song> pending;
  uint64_t pendingTicket = 0;
  // Every Keep, KeepNow and Remove takes the next ticket; the file only ever goes forward.
  uint64_t nextTicket = 0;
  bool writing = false;
  bool stopping = false;
  std::condition_variable idle;
  std::string writeError;
  bool failing = false;
  unsigned failureStreaks = 0;
  // Held while a copy is renamed into place or removed, so the two never cross; the ticket of
  // the last one done.
  std::mutex fileMutex;
  uint64_t doneTicket = 0;
  std::thread worker;
};
