// Any bytes read as a recovery copy are either no copy or a name and a song, and one round trip
// holds: the song they restore, written as a copy, reads back as exactly that name and song
// text, and the copy written from that reads the same (write(read(x)) is stable).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/recovery_copy_format.h"
#include "tracker/song/song_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::optional<RecoveryCopyContent> Parse(const std::string& bytes) {
  return ParseRecoveryCopy(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace

extern "C" const char* __asan_default_options() {
  return "max_malloc_fill_size=0:quarantine_size_mb=16:malloc_context_size=8";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so AddressSanitizer sees any read past its end.
  const std::vector<unsigned char> bytes(data, data + size);
  const std::optional<RecoveryCopyContent> read =
      ParseRecoveryCopy(bytes.empty() ? nullptr : bytes.data(), bytes.size());
  if (!read) return 0;
  Require(read->name.size() <= size && read->songText.size() <= size);

  // The song the copy restores (kept from input to input: the grid is large).
  static Song& song = *new Song();
  ApplySongText(song, read->songText);
  song.name = read->name;
  const std::string first = RecoveryCopyBytes(song);
  const std::optional<RecoveryCopyContent> again = Parse(first);
  Require(again.has_value());
  Require(again->name == song.name);
  Require(again->songText == BuildSongText(song));

  static Song& second = *new Song();
  ApplySongText(second, again->songText);
  second.name = again->name;
  Require(RecoveryCopyBytes(second) == first);
  return 0;
}
