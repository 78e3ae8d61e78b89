// Decoding the bytes of a whole text file into text.
#pragma once

#include <cstddef>

#include "runtime/text.h"

// Decodes a text file's bytes: FE FF / FF FE start UTF-16 (big / little endian, a last odd byte
// ignored); otherwise, unless the file is exactly 2 bytes long, a UTF-8 byte-order mark is
// skipped and the rest decoded as UTF-8 (a character above U+FFFF becomes a surrogate pair),
// falling back to one character per byte (ISO-8859-1) for the whole content only when it is not
// valid UTF-8.
String DecodeTextFileBytes(const unsigned char* bytes, size_t count);
// The same into text, replacing its content (a caller decoding many files keeps one buffer).
void DecodeTextFileBytes(const unsigned char* bytes, size_t count, String& text);
