/*
 * Converts between the runtime's UTF-16 String and byte strings: UTF-8 one unit at a time or by
 * code point, Latin-1 both ways, and decimal integers through Latin-1 text.
 */
#include "runtime/text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Encodes each unit alone, surrogates included, in one to three bytes. Example: 0xE9 gives C3 A9.
int AppendUtf8Unit(std::string& out, char16_t unit) {
  const unsigned c = unit;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return 1;
  }
  if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    return 2;
  }
  out.push_back(static_cast<char>(0xE0 | (c >> 12)));
  out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  return 3;
}

std::string EncodeUtf8(const String& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t unit : text) AppendUtf8Unit(out, unit);
  return out;
}

std::string EncodeUtf8CodePoints(const String& text) {
  std::string out;
  EncodeUtf8CodePoints(text, out);
  return out;
}

// Three bytes per unit covers every case, since a surrogate pair takes four bytes for two units.
// The final resize trims the rest.
void EncodeUtf8CodePoints(const String& text, std::string& out) {
  // Written through a pointer into a buffer of the largest size (three bytes per unit), which
  // keeps a whole song's text to one pass without a call per byte.
  out.resize(3 * text.size());
  char* to = out.data();
  const char16_t* from = text.data();
  const char16_t* const end = from + text.size();
  while (from < end) {
    // Runs of ASCII, the most of any song, four units at a time.
    while (end - from >= 4) {
      uint64_t four;
      std::memcpy(&four, from, 8);
      // The mask tests bits 7-15 of each 16-bit lane. A zero result means all four units are below
      // 0x80, whichever the byte order.
      if ((four & 0xFF80FF80FF80FF80ull) != 0) break;
      for (int k = 0; k < 4; ++k) to[k] = static_cast<char>(from[k]);
      to += 4;
      from += 4;
    }
    if (from == end) break;
    const unsigned unit = *from++;
    if (unit < 0x80) {
      *to++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
      *to++ = static_cast<char>(0xC0 | (unit >> 6));
      *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else if ((unit & 0xFC00) == 0xD800 && from < end && (*from & 0xFC00) == 0xDC00) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80.
      // An unpaired surrogate takes the three-byte branch.
      const unsigned c = 0x10000 + ((unit - 0xD800) << 10) + (*from++ - 0xDC00u);
      *to++ = static_cast<char>(0xF0 | (c >> 18));
      *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *to++ = static_cast<char>(0xE0 | (unit >> 12));
      *to++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

String FromLatin1(const std::string& bytes) {
  String out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) out.push_back(static_cast<char16_t>(b));
  return out;
}

std::string ToLatin1(const String& text) {
  std::string out;
  out.reserve(text.size());
  // Units above 255 become '?'.
  for (char16_t unit : text) out.push_back(unit < 256 ? static_cast<char>(unit) : '?');
  return out;
}

// Only the first 63 units are read, and atoi stops at the first non-digit. Example: "42abc" gives
// 42. A '?' from a wide unit also ends the number.
int TextToInt(const String& text) {
  const std::string head = ToLatin1(text.substr(0, 63));
  return std::atoi(head.c_str());
}

String IntToText(int value) {
  return FromLatin1(std::to_string(value));
}
