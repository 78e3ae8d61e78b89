/*
 * Implements the byte buffers. RawBuffer owns a zero-filled vector sized once at construction, and
 * DataBuffer::PokeText encodes text and copies as much of it as fits from the given offset.
 */
#include "runtime/data_buffer.h"

#include <string>

#include "runtime/runtime_error.h"

// A negative length becomes 0 for both the vector and length, so Length() always matches the
// vector's size.
RawBuffer::RawBuffer(int length)
    : data(length > 0 ? static_cast<size_t>(length) : 0), length(length > 0 ? length : 0) {}

RawBuffer::~RawBuffer() = default;

namespace {

// Copies bytes to the buffer from offset on, as many as fit.
void StoreFitting(unsigned char* data, int length, int offset, const std::string& bytes) {
  // An offset outside the buffer stores nothing, but PokeText still returns the full count.
  if (offset < 0 || offset >= length) return;
  const size_t room = static_cast<size_t>(length - offset);
  const size_t count = bytes.size() < room ? bytes.size() : room;
  for (size_t i = 0; i < count; ++i) data[offset + i] = static_cast<unsigned char>(bytes[i]);
}

}  // namespace

int DataBuffer::PokeText(int offset, const String& text, const String& encoding) {
  if (encoding == u"utf8") {
    const std::string bytes = EncodeUtf8(text);
    StoreFitting(Data(), length, offset, bytes);
    return static_cast<int>(bytes.size());
  }
  if (encoding == u"ascii") {
    std::string bytes;
    bytes.reserve(text.size());
    // Units above 0xFF lose their high byte, so 0x263A is stored as 0x3A.
    for (char16_t unit : text) bytes.push_back(static_cast<char>(unit & 0xFF));
    StoreFitting(Data(), length, offset, bytes);
    return static_cast<int>(text.size());
  }
  RuntimeError(u"Invalid string encoding:" + encoding);
}
