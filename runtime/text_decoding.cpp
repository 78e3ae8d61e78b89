#include "runtime/text_decoding.h"

#include <cstdint>
#include <cstring>

namespace {

void DecodeUtf16(const unsigned char* bytes, size_t count, bool bigEndian, String& text) {
  text.assign(count / 2 - 1, u'\0');
  char16_t* to = text.data();
  for (size_t i = 2; i + 1 < count; i += 2) {
    const unsigned hi = bigEndian ? bytes[i] : bytes[i + 1];
    const unsigned lo = bigEndian ? bytes[i + 1] : bytes[i];
    *to++ = static_cast<char16_t>((hi << 8) | lo);
  }
}

// UTF-8 of one to four bytes, overlong forms accepted; a four-byte character above U+FFFF
// becomes a surrogate pair. False when any sequence is malformed: a stray continuation byte, a
// lead byte of five or more bytes, a character above U+10FFFF, a missing or wrong continuation
// byte, or a sequence cut off by the end.
bool DecodeUtf8(const unsigned char* bytes, size_t count, String& text) {
  // At most one unit per byte; written through a pointer, the text shrunk to fit at the end.
  text.assign(count, u'\0');
  char16_t* to = text.data();
  size_t i = 0;
  auto continuation = [bytes](size_t at) { return (bytes[at] & 0xC0) == 0x80; };
  while (i < count) {
    // Runs of ASCII, the most of any song file, eight bytes at a time.
    while (i + 8 <= count) {
      uint64_t eight;
      std::memcpy(&eight, bytes + i, 8);
      if ((eight & 0x8080808080808080ull) != 0) break;
      for (int k = 0; k < 8; ++k) to[k] = bytes[i + static_cast<size_t>(k)];
      to += 8;
      i += 8;
    }
    if (i >= count) break;
    const unsigned c = bytes[i];
    if (c < 0x80) {
      *to++ = static_cast<char16_t>(c);
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      if (i + 1 >= count || !continuation(i + 1)) return false;
      *to++ = static_cast<char16_t>(((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
      i += 2;
    } else if ((c & 0xF0) == 0xE0) {
      if (i + 2 >= count || !continuation(i + 1) || !continuation(i + 2)) return false;
      *to++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                    (bytes[i + 2] & 0x3F));
      i += 3;
    } else if ((c & 0xF8) == 0xF0) {
      if (i + 3 >= count || !continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3)) {
        return false;
      }
      const unsigned code = ((c & 0x07) << 18) | ((bytes[i + 1] & 0x3Fu) << 12) |
                            ((bytes[i + 2] & 0x3Fu) << 6) | (bytes[i + 3] & 0x3Fu);
      if (code > 0x10FFFF) return false;
      if (code < 0x10000) {
        *to++ = static_cast<char16_t>(code);
      } else {
        *to++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        *to++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      }
      i += 4;
    } else {
      return false;
    }
  }
  text.resize(static_cast<size_t>(to - text.data()));
  return true;
}

}  // namespace

String DecodeTextFileBytes(const unsigned char* bytes, size_t count) {
  String text;
  DecodeTextFileBytes(bytes, count, text);
  return text;
}

void DecodeTextFileBytes(const unsigned char* bytes, size_t count, String& text) {
  text.clear();
  if (count == 0) return;
  if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
    return DecodeUtf16(bytes, count, true, text);
  if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    return DecodeUtf16(bytes, count, false, text);
  }
  size_t start = 0;
  if (count != 2 && count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    start = 3;
  }
  if (DecodeUtf8(bytes + start, count - start, text)) return;
  text.assign(count - start, u'\0');
  char16_t* to = text.data();
  for (size_t i = start; i < count; ++i) *to++ = static_cast<char16_t>(bytes[i]);
}
