// The bytes of a recovery copy: a header line, the song's name and the song file's text, each
// text stored as its exact number of UTF-16 units followed by their UTF-8 encoding (every unit
// on its own), so that any name (line breaks, control characters, lone surrogate halves) and any
// song text reads back unit for unit. Copies of the earlier form (the name on a line of its own,
// the song file after it) are still read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "runtime/text.h"
#include "tracker/song/song.h"

// The exact bytes of a recovery copy of the song.
std::string RecoveryCopyBytes(const Song& song);

struct RecoveryCopyContent {
  String name;
  String songText;
};

// What a recovery copy holds; none when the bytes are not one (another file, cut short, or
// anything after the end).
std::optional<RecoveryCopyContent> ParseRecoveryCopy(const unsigned char* bytes, size_t count);
