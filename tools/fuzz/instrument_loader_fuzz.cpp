// Any bytes are read as an instrument file without reading outside them, and either refused
// with a status that fits the status line and a reason, or read as values within their ranges
// whose file, written again, reads back as the same values and writes as the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tracker/song/instrument_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

InstrumentRead Read(const std::string& text) {
  return ReadInstrumentText(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so AddressSanitizer sees any read past its end.
  const std::vector<unsigned char> bytes(data, data + size);
  const InstrumentRead read = ReadInstrumentText(bytes.empty() ? nullptr : bytes.data(), size);
  if (!read.ok) {
    Require(!read.status.empty() && read.status.size() <= 15 && !read.reason.empty());
    return 0;
  }
  const InstrumentValues::Params& p = read.values.params;
  Require(p[0] >= 1 && p[0] <= 7 && p[1] >= 0 && p[1] <= 15 && p[2] >= 0 && p[2] <= 15);
  Require(p[3] >= 0 && p[3] <= 255 && p[4] >= 1 && p[4] <= 255 && p[5] >= 0 && p[5] <= 15);
  Require(p[6] >= 0 && p[6] <= 12 && p[7] >= 0 && p[7] <= 12);
  // Trailing spaces are the field's padding, never part of a description read.
  Require(read.values.description.size() <= 21 &&
          (read.values.description.empty() || read.values.description.back() != u' '));
  for (char16_t c : read.values.description) Require(IsDescriptionCharacter(c));

  const std::string written = InstrumentFileText(read.values);
  const InstrumentRead again = Read(written);
  Require(again.ok && again.values == read.values);
  Require(InstrumentFileText(again.values) == written);
  return 0;
}
