#include "app/recovery_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/file_replacement.h"
#include "runtime/text_decoding.h"
#include "runtime/user_folders.h"
#include "tracker/song_text.h"

namespace {

// The first line of a recovery copy; the second is the song's name, the rest the song file.
const char kHeader[] = "Vexa Tracker recovery copy\n";

}  // namespace

std::string RecoveryCopyBytes(const Song& song) {
  return std::string(kHeader) + EncodeUtf8(song.name) + "\n" + EncodeUtf8(BuildSongText(song));
}

std::string RecoveryCopy::DefaultPath() {
  const std::string folder = XdgFolder("XDG_STATE_HOME", ".local/state");
  return folder.empty() ? folder : folder + "/vexa-tracker/recovery.dat";
}

RecoveryCopy::RecoveryCopy(std::string path) : path(std::move(path)) {
  worker = std::thread([this] { Work(); });
}

RecoveryCopy::~RecoveryCopy() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_one();
  worker.join();
}

void RecoveryCopy::Keep(const Song& song) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    pending = song;
  }
  wake.notify_one();
}

void RecoveryCopy::KeepNow(const Song& song) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    pending.reset();
  }
  Write(song);
}

void RecoveryCopy::Remove() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    pending.reset();
  }
  idle.notify_all();
  std::lock_guard<std::mutex> lock(fileMutex);
  if (!path.empty()) unlink(path.c_str());
}

void RecoveryCopy::Wait() {
  std::unique_lock<std::mutex> lock(mutex);
  idle.wait(lock, [this] { return !pending && !writing; });
}

void RecoveryCopy::Work() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || pending.has_value(); });
    if (!pending) return;  // stopping with nothing left to write
    Song song = std::move(*pending);
    pending.reset();
    writing = true;
    lock.unlock();
    Write(song);
    lock.lock();
    writing = false;
    idle.notify_all();
  }
}

bool RecoveryCopy::Write(const Song& song) {
  if (path.empty()) return false;
  std::lock_guard<std::mutex> lock(fileMutex);
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  const std::string bytes = RecoveryCopyBytes(song);
  FileReplacement file;
  if (!file.Open(path)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.File()) != bytes.size()) return false;
  return file.Commit();
}

std::optional<RecoveryCopy::Recovered> RecoveryCopy::Read() const {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string header(kHeader);
  if (bytes.compare(0, header.size(), header) != 0) return std::nullopt;
  const size_t nameEnd = bytes.find('\n', header.size());
  if (nameEnd == std::string::npos) return std::nullopt;
  Recovered recovered;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  recovered.name = DecodeTextFileBytes(data + header.size(), nameEnd - header.size());
  recovered.songText = DecodeTextFileBytes(data + nameEnd + 1, bytes.size() - nameEnd - 1);
  struct stat info;
  if (stat(path.c_str(), &info) == 0) recovered.written = info.st_mtime;
  return recovered;
}
