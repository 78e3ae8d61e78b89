// Any bytes, decoded as a song file's text is decoded, parse into what the file stores without
// reading outside the text, and one round trip holds: the song the bytes load as, written to
// memory, loads again as a song whose file is exactly the same. Everything stays in
// memory and the work grows with the input (the grid's padding to 256 patterns is never built;
// a unit test checks that loading pads as the parser's result says).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "runtime/text_decoding.h"
#include "tracker/song/song_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// What the parser returns stays within the text and the grid.
void CheckStored(const StoredSong& stored, const String& text) {
  const size_t r = 32 * static_cast<size_t>(stored.patterns);
  for (const String& column : stored.columns) {
    Require(column.size() <= r && column.size() <= static_cast<size_t>(COLUMN_CELLS));
  }
  size_t total = 0;
  for (const String& column : stored.columns) total += column.size();
  for (const String& description : stored.descriptions) {
    Require(description.size() <= static_cast<size_t>(DESCRIPTION_FIELD));
    total += description.size();
  }
  Require(total <= text.size());
}

// The text of the file saving the loaded song writes, into text.
void SavedText(const StoredSong& loaded, String& text) {
  SavedSongText(loaded, text);
  // A complete file of the patterns the order list reaches.
  Require(text.size() >= 1163 + 512 && (text.size() - 1163) % 512 == 0 &&
          text[6] == (text.size() - 1163) / 512);
}

bool Same(const String& a, const String& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// Buffers kept from input to input: a song of 256 patterns is about 132,000 characters, and
// blocks that large would otherwise be mapped and unmapped by the sanitizer's allocator for
// every input.
struct Buffers {
  String text, first, second;
};

}  // namespace

// Every input allocates a few dozen texts. AddressSanitizer's defaults would fill the first
// 4 KB of each with a pattern and hold 256 MB of freed blocks back, so every input touched fresh
// pages; a smaller quarantine still catches a use after free within one input.
extern "C" const char* __asan_default_options() {
  return "max_malloc_fill_size=0:quarantine_size_mb=16:malloc_context_size=8";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Buffers& b = *new Buffers();
  // A copy of exactly the input's size, so AddressSanitizer sees any read past its end.
  std::vector<unsigned char> bytes(data, data + size);
  DecodeTextFileBytes(bytes.empty() ? nullptr : bytes.data(), bytes.size(), b.text);
  if (b.text.empty()) return 0;  // nothing to load: the loader stops before reading
  // The text itself, at exactly its size.
  const String exact(b.text.begin(), b.text.end());
  const StoredSong loaded = ParseSongText(exact);
  CheckStored(loaded, exact);

  // Written to memory, the saved song loads again and saves as exactly the same text (and so the
  // same bytes: that the file's bytes decode back to the text written is the text decoding
  // target's round trip).
  SavedText(loaded, b.first);
  SavedText(ParseSongText(b.first), b.second);
  Require(Same(b.second, b.first));
  return 0;
}
