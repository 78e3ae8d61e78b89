/*
 * Reads whole open files into bytes and picks a sound reader from the name's extension, leaving
 * each file open for the caller to close.
 */
#include "platform/files/file_contents.h"

#include "platform/files/ogg_reader.h"
#include "platform/files/wav_reader.h"

namespace {

bool EndsWithLower(const String& path, const char* suffix) {
  const String tail = FromLatin1(suffix);
  if (path.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char16_t c = path[path.size() - tail.size() + i];
    // Only ASCII A to Z are folded, so "A.WAV" matches ".wav"; the suffix must be passed in lower
    // case.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != tail[i]) return false;
  }
  return true;
}

}  // namespace

bool ReadAll(std::FILE* file, std::vector<unsigned char>& bytes) {
  unsigned char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.insert(bytes.end(), block, block + n);
  }
  // End of file and a read error both end the loop; ferror tells which one happened.
  return std::ferror(file) == 0;
}

std::optional<AudioFileData> DecodeSoundFile(std::FILE* file, const String& name) {
  if (EndsWithLower(name, ".wav")) return ReadWavFile(file);
  if (EndsWithLower(name, ".ogg")) return ReadOggFile(file);
  return std::nullopt;
}
