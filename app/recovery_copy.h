// The recovery copy: the unsaved song kept in the user's state folder
// ($XDG_STATE_HOME/vexa-tracker/, by default ~/.local/state/vexa-tracker/), never in the songs
// folder, so that a crash, a kill or a power loss loses at most the last moments of work. The
// copy is the song file's text with the song's name before it, replaced whole or not at all.
// Keep writes it on a thread of its own, away from the frame loop.
#pragma once

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "runtime/text.h"
#include "tracker/song.h"

// The bytes of a recovery copy of the song, as Write puts them on disk.
std::string RecoveryCopyBytes(const Song& song);

class RecoveryCopy {
 public:
  // The copy's file in the user's state folder; empty when neither XDG_STATE_HOME nor HOME is
  // set.
  static std::string DefaultPath();

  explicit RecoveryCopy(std::string path);
  ~RecoveryCopy();
  RecoveryCopy(const RecoveryCopy&) = delete;
  RecoveryCopy& operator=(const RecoveryCopy&) = delete;

  // Copies the song and writes it in the background (a newer song replaces one not yet written).
  void Keep(const Song& song);
  // Writes the song before returning (on the way out of the program).
  void KeepNow(const Song& song);
  // Removes the copy, and any copy not yet written.
  void Remove();
  // Returns when the copy handed to Keep is written.
  void Wait();

  struct Recovered {
    String name;
    String songText;
    std::time_t written = 0;
  };
  // The copy on disk; none when there is none or it is not one.
  std::optional<Recovered> Read() const;

  const std::string& Path() const { return path; }

 private:
  bool Write(const Song& song);
  void Work();

  std::string path;
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<Song> pending;
  bool writing = false;
  bool stopping = false;
  std::condition_variable idle;
  // Held while a copy is written or removed, so the two never cross.
  std::mutex fileMutex;
  std::thread worker;
};
