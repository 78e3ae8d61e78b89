/*
 * Writes a 16-bit stereo PCM WAV file through a FileReplacement, with calls in a fixed order. Open
 * writes a 44-byte header with a zero data size. Each Write converts float frames with ToPcm16
 * into a reused buffer and appends them. Finish rewrites the header with the real sizes and syncs,
 * and Publish renames the file over the target. After the first failed write, later Writes return
 * false and Finish reports that write's errno. StemPath derives the file names of per-channel
 * stems.
 */
#include "render/wav_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr long long kHeaderBytes = 44;
// The RIFF size field counts everything after its own 8 bytes and must fit into 32 bits.
constexpr long long kMaxDataBytes = 0xFFFFFFFFLL - (kHeaderBytes - 8);

// Stores the low bytes of value, least significant first, and moves at past them.
void PutLittle(unsigned char*& at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *at++ = static_cast<unsigned char>(value >> (8 * i));
}

void PutTag(unsigned char*& at, const char* tag) {
  std::memcpy(at, tag, 4);
  at += 4;
}

// The 44-byte header of a PCM WAV file with dataBytes of samples.
void BuildHeader(unsigned char* header, int rate, uint32_t dataBytes) {
  unsigned char* at = header;
  PutTag(at, "RIFF");
  // The RIFF size is dataBytes + 36. For one second at 44100 Hz, dataBytes is 176400, so this
  // field is 176436.
  PutLittle(at, dataBytes + static_cast<uint32_t>(kHeaderBytes - 8), 4);
  PutTag(at, "WAVE");
  PutTag(at, "fmt ");
  PutLittle(at, 16, 4);
  PutLittle(at, 1, 2);  // integer PCM
  PutLittle(at, kChannels, 2);
  PutLittle(at, static_cast<uint32_t>(rate), 4);
  // The byte rate is rate × 4, and the block align is 4, because a stereo 16-bit frame takes four
  // bytes (44100 Hz gives 176400).
  PutLittle(at, static_cast<uint32_t>(rate * kChannels * kBytesPerSample), 4);
  PutLittle(at, kChannels * kBytesPerSample, 2);
  PutLittle(at, 8 * kBytesPerSample, 2);
  PutTag(at, "data");
  PutLittle(at, dataBytes, 4);
}

std::string Reason(int error) {
  return std::strerror(error);
}

}  // namespace

WavOutput::~WavOutput() {
  Discard();
}

// Every field is reset first, so one WavOutput can write several files in turn, and the meter
// starts over for each file.
bool WavOutput::Open(const std::string& path, int sampleRate, std::string* error) {
  Discard();
  target = path;
  rate = sampleRate;
  frames = 0;
  failed = false;
  writeError = 0;
  finished = false;
  meter = LevelMeter();

  struct stat info;
  // A folder is reported by name here, before the replacement tries to make a temporary file
  // beside it.
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    *error = "cannot write " + path + ": it is a folder";
    return false;
  }
  if (!replacement.Open(path)) {
    *error = "cannot write " + path + ": " + Reason(replacement.Error());
    return false;
  }
  unsigned char header[kHeaderBytes];
  // The data size stays 0 until Finish rewrites the header over these bytes.
  BuildHeader(header, rate, 0);
  if (std::fwrite(header, 1, sizeof header, replacement.File()) != sizeof header) {
    *error = "cannot write " + path + ": " + Reason(errno);
    Discard();
    return false;
  }
  return true;
}

bool WavOutput::Write(const float* samples, int count) {
  std::FILE* file = replacement.File();
  // An empty write returns true on a good file; it returns false when nothing is open or a write
  // has already failed.
  if (!file || failed || count <= 0) return file && !failed;
  const size_t values = static_cast<size_t>(count) * kChannels;
  buffer.resize(values);
  ToPcm16(samples, buffer.data(), values, meter);
  // The limit is checked in bytes before anything is written. At 4 bytes a frame, kMaxDataBytes of
  // 4294967259 allows at most 1073741814 frames.
  if ((frames + count) * kChannels * kBytesPerSample > kMaxDataBytes) {
    failed = true;
    writeError = EFBIG;
    return false;
  }
  // The file holds little-endian samples, as this machine keeps them.
  if (std::fwrite(buffer.data(), sizeof(int16_t), values, file) != values) {
    failed = true;
    // A short fwrite can leave errno at 0, so EIO stands in as the reason.
    writeError = errno != 0 ? errno : EIO;
    return false;
  }
  frames += count;
  return true;
}

bool WavOutput::Finish(std::string* error) {
  std::FILE* file = replacement.File();
  if (!file) {
    *error = "cannot write " + target + ": the file is not open";
    return false;
  }
  unsigned char header[kHeaderBytes];
  // This fits 32 bits because Write keeps frames × 4 within kMaxDataBytes.
  BuildHeader(header, rate, static_cast<uint32_t>(frames * kChannels * kBytesPerSample));
  // errno is preset so that, when failed cuts the chain short, the failed write's reason reaches
  // the message instead of a stale errno.
  errno = failed ? writeError : 0;
  const bool ok = !failed && std::fflush(file) == 0 && std::fseek(file, 0, SEEK_SET) == 0 &&
                  std::fwrite(header, 1, sizeof header, file) == sizeof header;
  if (!ok) {
    const int reason = errno;
    *error = "cannot write " + target + ": " + Reason(reason != 0 ? reason : EIO);
    Discard();
    return false;
  }
  // The replacement's Finish flushes, fsyncs and closes the file, and it discards its own
  // temporary file when any of these steps fails.
  if (!replacement.Finish()) {
    *error = "cannot write " + target + ": " + Reason(replacement.Error());
    return false;
  }
  finished = true;
  return true;
}

bool WavOutput::Publish(std::string* error) {
  if (!finished) {
    *error = "cannot write " + target + ": the file is not complete";
    return false;
  }
  // finished is cleared before Commit, so a second Publish reports an incomplete file.
  finished = false;
  if (!replacement.Commit()) {
    *error = "cannot write " + target + ": " + Reason(replacement.Error());
    return false;
  }
  return true;
}

std::string WavOutput::WriteFailure() const {
  return "cannot write " + target + ": " + Reason(writeError != 0 ? writeError : EIO);
}

void WavOutput::Discard() {
  replacement.Discard();
  finished = false;
}

std::string StemPath(const std::string& target, int channel) {
  // A dot inside a folder name falls before nameStart and is ignored, so "out.d/mix" gives
  // "out.d/mix-1".
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = target.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string::npos || dot <= nameStart) dot = target.size();
  return target.substr(0, dot) + "-" + std::to_string(channel) + target.substr(dot);
}
