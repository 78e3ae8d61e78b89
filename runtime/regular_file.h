// Reading a whole file that must be a plain file of bounded size: the open never blocks (a FIFO
// or a device with no writer would hold the program forever), anything but a regular file is
// refused, and so is a file larger than the caller's limit, before its bytes are read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class FileReadStatus {
  kRead,        // bytes holds the whole file
  kCannotOpen,  // missing, not permitted, …; error holds the errno
  kNotRegular,  // a folder, FIFO, device or socket (after following symbolic links)
  kTooLarge,    // more than the limit
  kReadFailed,  // a read failed part-way; error holds the errno
};

struct FileRead {
  FileReadStatus status = FileReadStatus::kCannotOpen;
  int error = 0;
  std::vector<unsigned char> bytes;
};

// Reads the file at the file system path, at most limit bytes.
FileRead ReadRegularFile(const std::string& path, size_t limit);
