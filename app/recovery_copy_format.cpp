#include "app/recovery_copy_format.h"

#include <cstring>

#include "runtime/text_decoding.h"
#include "tracker/song/song_text.h"

namespace {

const char kHeader[] = "Vexa Tracker recovery copy 2\n";
// The earlier form: this line, the name on the next line, then the song file.
const char kOldHeader[] = "Vexa Tracker recovery copy\n";

// "label <units>\n" and the units, each encoded on its own.
void AppendCounted(std::string& out, const char* label, const String& text) {
  out += label;
  out += ' ';
  out += std::to_string(text.size());
  out += '\n';
  for (char16_t unit : text) AppendUtf8Unit(out, unit);
}

class Reader {
 public:
  Reader(const unsigned char* bytes, size_t count) : at(bytes), end(bytes + count) {}

  bool Literal(const char* text) {
    const size_t n = std::strlen(text);
    if (static_cast<size_t>(end - at) < n || std::memcmp(at, text, n) != 0) return false;
    at += n;
    return true;
  }

  // "label <units>\n" then that many units encoded one by one.
  bool Counted(const char* label, String& text) {
    if (!Literal(label) || !Literal(" ")) return false;
    size_t units = 0;
    int digits = 0;
    while (at < end && *at >= '0' && *at <= '9') {
      if (++digits > 9) return false;  // more units than any file of ours holds
      units = units * 10 + static_cast<size_t>(*at++ - '0');
    }
    if (digits == 0 || !Literal("\n")) return false;
    // Each unit takes at least one byte: a count beyond what is left is no copy.
    if (units > static_cast<size_t>(end - at)) return false;
    text.clear();
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
      char16_t unit = 0;
      if (!Unit(unit)) return false;
      text.push_back(unit);
    }
    return true;
  }

  bool AtEnd() const { return at == end; }
  const unsigned char* Here() const { return at; }
  const unsigned char* End() const { return end; }
  void Skip(size_t n) { at += n; }

 private:
  // One unit as AppendUtf8Unit writes it: exactly its shortest encoding.
  bool Unit(char16_t& unit) {
    if (at >= end) return false;
    const unsigned char first = *at;
    if (first < 0x80) {
      unit = first;
      at += 1;
      return true;
    }
    if ((first & 0xE0) == 0xC0) {
      if (end - at < 2 || (at[1] & 0xC0) != 0x80) return false;
      const unsigned value = ((first & 0x1Fu) << 6) | (at[1] & 0x3Fu);
      if (value < 0x80) return false;
      unit = static_cast<char16_t>(value);
      at += 2;
      return true;
    }
    if ((first & 0xF0) == 0xE0) {
      if (end - at < 3 || (at[1] & 0xC0) != 0x80 || (at[2] & 0xC0) != 0x80) return false;
      const unsigned value = ((first & 0x0Fu) << 12) | ((at[1] & 0x3Fu) << 6) | (at[2] & 0x3Fu);
      if (value < 0x800) return false;
      unit = static_cast<char16_t>(value);
      at += 3;
      return true;
    }
    return false;
  }

  const unsigned char* at;
  const unsigned char* end;
};

}  // namespace

std::string RecoveryCopyBytes(const Song& song) {
  std::string bytes = kHeader;
  AppendCounted(bytes, "name", song.name);
  bytes += '\n';
  AppendCounted(bytes, "song", BuildSongText(song));
  return bytes;
}

std::optional<RecoveryCopyContent> ParseRecoveryCopy(const unsigned char* bytes, size_t count) {
  Reader reader(bytes, count);
  RecoveryCopyContent content;
  if (reader.Literal(kHeader)) {
    if (!reader.Counted("name", content.name) || !reader.Literal("\n") ||
        !reader.Counted("song", content.songText) || !reader.AtEnd()) {
      return std::nullopt;
    }
    return content;
  }
  if (!reader.Literal(kOldHeader)) return std::nullopt;
  const unsigned char* nameStart = reader.Here();
  const unsigned char* nameEnd =
      static_cast<const unsigned char*>(std::memchr(nameStart, '\n', reader.End() - nameStart));
  if (!nameEnd) return std::nullopt;
  content.name = DecodeTextFileBytes(nameStart, nameEnd - nameStart);
  content.songText = DecodeTextFileBytes(nameEnd + 1, reader.End() - nameEnd - 1);
  return content;
}
