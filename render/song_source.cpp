/*
 * Explains in one sentence why a song file can't be used, both before and after it is read: a
 * probe with stat and a trial open, a mapping of a read's status to the same wording, and a check
 * for the song magic at the start of the text. Throughout, an empty string means there is no
 * problem.
 */
#include "render/song_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tracker/song/song_text.h"

namespace {

std::string TooLarge(const std::string& path) {
  return "song " + path + " is larger than any song file (over " +
         std::to_string(MAX_SONG_FILE_BYTES / 1024) + " KB)";
}

}  // namespace

std::string ProbeSongFile(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    return "cannot read song " + path + ": " + std::strerror(errno);
  }
  if (S_ISDIR(info.st_mode)) return "cannot read song " + path + ": it is a folder";
  if (!S_ISREG(info.st_mode)) return "cannot read song " + path + ": it is not a regular file";
  // The descriptor is closed at once, because the open only tests that reading is allowed.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return "cannot read song " + path + ": " + std::strerror(errno);
  close(fd);
  if (info.st_size == 0) return "song " + path + " is empty";
  // st_size is positive by this point, so the unsigned cast only matches the type of the limit.
  if (static_cast<unsigned long long>(info.st_size) > MAX_SONG_FILE_BYTES) return TooLarge(path);
  return std::string();
}

std::string SongFileProblem(const std::string& path, const FileRead& read) {
  switch (read.status) {
    case FileReadStatus::kRead:
      return std::string();
    case FileReadStatus::kNotRegular:
      return "cannot read song " + path + ": it is not a regular file";
    case FileReadStatus::kTooLarge:
      return TooLarge(path);
    case FileReadStatus::kCannotOpen:
    case FileReadStatus::kReadFailed:
      break;
  }
  // A failed open and a failed read share one wording, built from the errno text kept in the read.
  return "cannot read song " + path + ": " + std::strerror(read.error);
}

bool HasSongMagic(const String& text) {
  return text.compare(0, 4, u"QNT1") == 0;
}
