// An instrument on its own, as a small UTF-8 text file: the magic line "VEXA INSTRUMENT 1", then
// one "name = value" line for each of its values and its description. The names are the
// screen's labels in small letters:
//
//   VEXA INSTRUMENT 1
//   description = Soft Lead
//   wav = 4
//   pwm = 0
//   e2p = 0
//   swp = 0
//   amt = 0
//   env = 120
//   spd = 0
//   arp1 = 0
//   arp2 = 0
//
// Empty lines and lines starting with "#" are skipped; a line may end in CR LF. The nine values
// must each be there exactly once, as decimal digits within their spinner's range; the
// description may be left out (empty). After its "=" one space is skipped and the rest of the
// line is the description, its trailing spaces dropped: at most 21 characters the description
// box takes. A file that breaks any of this is refused whole.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "runtime/text.h"
#include "tracker/song/song.h"

// More bytes than any instrument file needs; a larger file is refused before it is parsed.
constexpr size_t MAX_INSTRUMENT_FILE_BYTES = 4096;
// The extension the bank's files and the save box use.
constexpr char16_t INSTRUMENT_FILE_EXTENSION[] = u".vxi";

// The characters a description keeps: every character the tracker's font draws, and "ü", "ä"
// and "ö".
bool IsDescriptionCharacter(int character);

// One instrument: its eight table elements (in the order of InstrumentParam, SWP and AMT packed
// as the table holds them) and its description without the padding to its field.
struct InstrumentValues {
  using Params = std::array<int, INSTRUMENT_PARAMS>;
  Params params{};
  String description;
  bool operator==(const InstrumentValues& other) const {
    return params == other.params && description == other.description;
  }
};

// Instrument i of the song (1 to 15), its description's trailing spaces dropped.
InstrumentValues InstrumentOf(const Song& song, int instrument);
// Gives instrument i (1 to 15) the values; the description is padded to its field as the
// description box stores it (an empty one stays empty).
void PutInstrument(Song& song, int instrument, const InstrumentValues& values);

// The file's bytes for the values, which must be within their ranges.
std::string InstrumentFileText(const InstrumentValues& values);

// What reading a file gave: the values, or why it was refused.
struct InstrumentRead {
  bool ok = false;
  InstrumentValues values;
  // When refused: a few words for the status line ("Not Instrument!", "Bad Instrument!",
  // "File Too Large!") and the whole reason, with the line it found it on.
  String status;
  std::string reason;
};
InstrumentRead ReadInstrumentText(const unsigned char* bytes, size_t count);
