/*
 * Wraps a C file opened through a caller-supplied FileOpener, keeping its own byte position and
 * length as ints rather than asking the C stream each time. Open measures the length once by
 * seeking to the end. Write extends the length when it passes the old end. Read and Write first
 * cut the request to what the buffer holds, then call SwitchAccess so the C stream gets its
 * required positioning call between reads and writes. Seek and Close reset that access record.
 */
#include "runtime/file_stream.h"

#include <unistd.h>

#include <climits>

namespace {

// The byte range [offset, offset + count) cut to what the buffer holds; count 0 when the
// offset lies outside it.
int FittingCount(const RawBuffer* buffer, int offset, int count) {
  // Example: for a buffer of length 10, offset 8 and count 5 leave room 2, so 2 bytes. Offset 10
  // or a negative offset gives 0.
  if (!buffer || offset < 0 || count <= 0 || offset >= buffer->Length()) return 0;
  const int room = buffer->Length() - offset;
  return count < room ? count : room;
}

// ftell returns -1 on failure, which becomes 0. Sizes beyond INT_MAX stop at INT_MAX.
int ClampToInt(long value) {
  if (value < 0) return 0;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

RawStream::~RawStream() = default;

RawFileStream::RawFileStream() = default;

RawFileStream::~RawFileStream() {
  if (file) std::fclose(file);
}

int RawFileStream::Eof() {
  if (!file) return -1;
  // Compares the tracked position and length, not the C stream's end-of-file flag.
  return position == length ? 1 : 0;
}

int RawFileStream::Close() {
  int result = 0;
  if (file) result = std::fclose(file);
  file = nullptr;
  position = 0;
  length = 0;
  lastAccess = LastAccess::NONE;
  return result;
}

int RawFileStream::Length() {
  return length;
}
int RawFileStream::Position() {
  return position;
}

int RawFileStream::Seek(int offset) {
  if (!file) return 0;
  std::fseek(file, offset, SEEK_SET);
  // The position comes from ftell rather than from offset, so it reflects where the C stream
  // actually stands. The seek itself counts as the positioning call, hence NONE.
  position = ClampToInt(std::ftell(file));
  lastAccess = LastAccess::NONE;
  return position;
}

void RawFileStream::SwitchAccess(LastAccess access) {
  // fseek(0, SEEK_CUR) moves nowhere but satisfies the C rule. The first access after Open or Seek
  // needs no call.
  if (lastAccess != LastAccess::NONE && lastAccess != access) std::fseek(file, 0, SEEK_CUR);
  lastAccess = access;
}

int RawFileStream::Read(RawBuffer* buffer, int offset, int count) {
  if (!file) return 0;
  const int fitting = FittingCount(buffer, offset, count);
  if (fitting == 0) return 0;
  SwitchAccess(LastAccess::READ);
  const int n = static_cast<int>(std::fread(buffer->Data() + offset, 1, fitting, file));
  position += n;
  return n;
}

int RawFileStream::Write(RawBuffer* buffer, int offset, int count) {
  if (!file) return 0;
  const int fitting = FittingCount(buffer, offset, count);
  if (fitting == 0) return 0;
  SwitchAccess(LastAccess::WRITE);
  const int n = static_cast<int>(std::fwrite(buffer->Data() + offset, 1, fitting, file));
  position += n;
  // Writes inside the existing content leave the length unchanged.
  if (position > length) length = position;
  return n;
}

bool RawFileStream::Open(const FileOpener& fileOpener, const String& path, const String& mode) {
  if (file) return false;
  String cMode;
  if (mode == u"r") {
    cMode = u"rb";
  } else if (mode == u"w") {
    cMode = u"wb";
  } else if (mode == u"u" || mode == u"a") {
    cMode = u"rb+";
  } else {
    return false;
  }
  if (!fileOpener) return false;
  file = fileOpener(path, cMode);
  // For "u" and "a", a missing file makes "rb+" fail, so "wb+" creates it empty. "wb+" truncates,
  // but it is only reached after "rb+" failed.
  if (!file && cMode == u"rb+") file = fileOpener(path, u"wb+");
  if (!file) return false;

  std::fseek(file, 0, SEEK_END);
  length = ClampToInt(std::ftell(file));
  std::fseek(file, 0, SEEK_SET);
  position = 0;
  lastAccess = LastAccess::NONE;
  // "a" is "u" moved to the end. A later Seek can still write anywhere.
  if (mode == u"a") Seek(length);
  return true;
}

bool RawFileStream::Sync() {
  if (!file) return false;
  if (std::fflush(file) != 0) return false;
  return fsync(fileno(file)) == 0;
}
