// Writing and reading instrument files: the values of one instrument as "name = value" lines
// under a magic line of their own.
#include "tracker/song/instrument_text.h"

#include <vector>

namespace {

// The first line of a file must equal this exactly; non-ASCII characters or extra spaces on it
// make the file refused.
constexpr char kMagic[] = "VEXA INSTRUMENT 1";
// Descriptions are padded to this width in the song, and a read refuses any description longer
// than it.
constexpr size_t kDescriptionField = 21;

// The nine values in the order they are written: their names, ranges and where they are kept.
// SWP and AMT share one table element: the sweep in the high nibble, the amount in the low one.
struct ValueField {
  const char* name;
  // An inclusive range; a value read from a file outside it is refused.
  int min, max;
  InstrumentParam param;
  int nibble;  // 0: the whole element, 1: its high nibble, 2: its low nibble
};
// The array position of each entry is also its index into seen[] while reading; a file may list
// the names in any order.
constexpr ValueField kFields[] = {
    {"wav", 1, 7, InstrumentParam::WAVEFORM, 0},
    {"pwm", 0, 15, InstrumentParam::DETUNE, 0},
    {"e2p", 0, 15, InstrumentParam::PITCH_ENVELOPE, 0},
    {"swp", 0, 15, InstrumentParam::SWEEP, 1},
    {"amt", 0, 15, InstrumentParam::SWEEP, 2},
    {"env", 1, 255, InstrumentParam::ENVELOPE, 0},
    {"spd", 0, 15, InstrumentParam::ARP_SPEED, 0},
    {"arp1", 0, 12, InstrumentParam::ARP_FIRST, 0},
    {"arp2", 0, 12, InstrumentParam::ARP_SECOND, 0},
};
constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

// For a packed element 53 (0x35), swp reads 53 / 16 = 3 and amt reads 53 % 16 = 5.
int FieldValue(const InstrumentValues& values, const ValueField& field) {
  const int element = values.params[static_cast<size_t>(field.param)];
  if (field.nibble == 1) return element / 16;
  if (field.nibble == 2) return element % 16;
  return element;
}

// Keeps the other nibble, so swp and amt can be set in either order. For example, setting amt to 9
// in element 53 gives 53 / 16 * 16 + 9 = 57. Nibble values must be 0 to 15 or they spill into the
// other half.
void SetFieldValue(InstrumentValues& values, const ValueField& field, int value) {
  int& element = values.params[static_cast<size_t>(field.param)];
  if (field.nibble == 1) {
    element = value * 16 + element % 16;
  } else if (field.nibble == 2) {
    element = element / 16 * 16 + value;
  } else {
    element = value;
  }
}

// Decodes strict UTF-8 into code points: no overlong forms, no surrogates, nothing above
// U+10FFFF and no cut-off sequence. False on the first fault.
bool DecodeStrictUtf8(const unsigned char* bytes, size_t count, std::vector<char32_t>& out) {
  out.clear();
  // A decoded text never has more code points than the input has bytes, so one reservation is
  // enough.
  out.reserve(count);
  size_t i = 0;
  while (i < count) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(lead);
      i += 1;
      continue;
    }
    size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    // The top bits of the lead byte give the sequence length. A stray continuation byte (0x80 to
    // 0xBF) or a lead of 0xF8 or above falls to the else branch. For example, 0xC3 0xBC builds
    // 0x03 << 6 | 0x3C = 0xFC.
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, lowest = 0x10000;
    } else {
      return false;
    }
    // Refuses a sequence cut off by the end of the input before its continuation bytes are read.
    if (count - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // lowest refuses overlong forms: 0xC0 0x80 decodes to 0, below 0x80, and is refused.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    out.push_back(code);
    i += length;
  }
  return true;
}

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

// The returned read keeps ok false and default values, so callers check only ok.
InstrumentRead Refuse(const char16_t* status, const std::string& reason) {
  InstrumentRead read;
  read.status = status;
  read.reason = reason;
  return read;
}

std::string LineText(size_t line) {
  return "line " + std::to_string(line) + ": ";
}

// The name before "=" as ASCII (a name of other characters matches no field).
std::string AsciiOf(const std::vector<char32_t>& line, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to; ++i) text += line[i] < 0x80 ? static_cast<char>(line[i]) : '?';
  return text;
}

}  // namespace

// The range 32 to 126 is printable ASCII; the three umlauts are compared as UTF-16 code units.
bool IsDescriptionCharacter(int character) {
  return (character >= 32 && character < 127) || character == u'ü' || character == u'ä' ||
         character == u'ö';
}

InstrumentValues InstrumentOf(const Song& song, int instrument) {
  InstrumentValues values;
  for (int k = 0; k < INSTRUMENT_PARAMS; ++k) {
    values.params[static_cast<size_t>(k)] = song.TableElement(instrument, k);
  }
  // Only the parameters are read for any index; the description is read only when the index is
  // within the description list, otherwise it stays empty.
  if (instrument >= 0 && instrument < INSTRUMENT_DESCRIPTION_COUNT) {
    values.description = song.descriptions[static_cast<size_t>(instrument)];
    while (!values.description.empty() && values.description.back() == u' ') {
      values.description.pop_back();
    }
  }
  return values;
}

void PutInstrument(Song& song, int instrument, const InstrumentValues& values) {
  // Indices outside 1 to 15 change nothing. Instrument i occupies INSTRUMENT_PARAMS consecutive
  // table elements starting at INSTRUMENT_PARAMS * i.
  if (instrument < 1 || instrument > 15) return;
  for (int k = 0; k < INSTRUMENT_PARAMS; ++k) {
    song.instrumentTable[static_cast<size_t>(INSTRUMENT_PARAMS * instrument + k)] =
        values.params[static_cast<size_t>(k)];
  }
  String description = values.description;
  // resize pads with spaces up to 21 characters, or cuts to 21. An empty description is not
  // padded, so an instrument without one stays blank.
  if (!description.empty()) description.resize(kDescriptionField, u' ');
  song.descriptions[static_cast<size_t>(instrument)] = description;
}

std::string InstrumentFileText(const InstrumentValues& values) {
  std::string text = kMagic;
  text += "\ndescription = ";
  String description = values.description;
  while (!description.empty() && description.back() == u' ') description.pop_back();
  // The description is written with its padding stripped, matching what a read accepts: trailing
  // spaces are dropped again on reading.
  text += EncodeUtf8CodePoints(description);
  text += '\n';
  for (const ValueField& field : kFields) {
    text += field.name;
    text += " = ";
    text += std::to_string(FieldValue(values, field));
    text += '\n';
  }
  return text;
}

InstrumentRead ReadInstrumentText(const unsigned char* bytes, size_t count) {
  // The size check comes before decoding, so an oversized file is never decoded.
  if (count > MAX_INSTRUMENT_FILE_BYTES) {
    return Refuse(u"File Too Large!", "larger than an instrument file can be (" +
                                          std::to_string(MAX_INSTRUMENT_FILE_BYTES) + " bytes)");
  }
  std::vector<char32_t> text;
  if (!DecodeStrictUtf8(bytes, count, text)) {
    return Refuse(u"Not Instrument!", "not UTF-8 text, so not an instrument file");
  }
  // A byte-order mark some editors write is skipped. Split into lines; a CR before the LF
  // belongs to the line ending.
  std::vector<std::vector<char32_t>> lines(1);
  // A byte-order mark is skipped only as the very first code point.
  const size_t start = !text.empty() && text[0] == 0xFEFF ? 1 : 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\n') {
      if (!lines.back().empty() && lines.back().back() == U'\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  // The magic line is compared after the CR strip, so CR LF files match.
  if (AsciiOf(lines[0], 0, lines[0].size()) != kMagic) {
    return Refuse(u"Not Instrument!",
                  std::string("not an instrument file (its first line is not \"") + kMagic + "\")");
  }

  InstrumentRead read;
  bool seen[kFieldCount] = {};
  bool descriptionSeen = false;
  for (size_t n = 1; n < lines.size(); ++n) {
    const std::vector<char32_t>& line = lines[n];
    // n counts from 0 with the magic line at 0, so number is the 1-based line shown to the user.
    const size_t number = n + 1;
    size_t first = 0;
    while (first < line.size() && IsSpace(line[first])) ++first;
    // A "#" starts a comment only as the first non-blank character; blank lines of spaces or tabs
    // are skipped too.
    if (first == line.size() || line[first] == U'#') continue;
    size_t equals = first;
    while (equals < line.size() && line[equals] != U'=') ++equals;
    if (equals == line.size()) {
      return Refuse(u"Bad Instrument!", LineText(number) + "no \"name = value\"");
    }
    size_t nameEnd = equals;
    while (nameEnd > first && IsSpace(line[nameEnd - 1])) --nameEnd;
    const std::string name = AsciiOf(line, first, nameEnd);
    if (name == "description") {
      if (descriptionSeen) {
        return Refuse(u"Bad Instrument!", LineText(number) + "a second description");
      }
      descriptionSeen = true;
      size_t from = equals + 1;
      // Only one space after "=" is skipped: "description =  Soft" keeps one leading space. A tab
      // there stays and is refused as a description character.
      if (from < line.size() && line[from] == U' ') ++from;
      size_t to = line.size();
      while (to > from && line[to - 1] == U' ') --to;
      if (to - from > kDescriptionField) {
        return Refuse(u"Bad Instrument!",
                      LineText(number) + "the description is longer than 21 characters");
      }
      for (size_t i = from; i < to; ++i) {
        if (!IsDescriptionCharacter(static_cast<int>(line[i]))) {
          return Refuse(u"Bad Instrument!", LineText(number) +
                                                "the description holds a character the "
                                                "description box does not take");
        }
        // Every accepted character is ASCII or one of the three umlauts, all below U+10000, so
        // each fits one char16_t.
        read.values.description += static_cast<char16_t>(line[i]);
      }
      continue;
    }
    size_t k = 0;
    while (k < kFieldCount && name != kFields[k].name) ++k;
    if (k == kFieldCount) {
      return Refuse(u"Bad Instrument!", LineText(number) + "unknown name \"" + name + "\"");
    }
    const ValueField& field = kFields[k];
    // A repeated name is refused even when both values agree.
    if (seen[k]) {
      return Refuse(u"Bad Instrument!", LineText(number) + name + " is given twice");
    }
    seen[k] = true;
    size_t from = equals + 1;
    while (from < line.size() && IsSpace(line[from])) ++from;
    size_t to = line.size();
    while (to > from && IsSpace(line[to - 1])) --to;
    const std::string value = AsciiOf(line, from, to);
    // At most three digits keep std::stoi within range and refuse signs, spaces and empty values;
    // "007" is taken as 7, while "300" passes this test but fails env's range of 1 to 255.
    bool digits = !value.empty() && value.size() <= 3;
    for (char c : value) digits = digits && c >= '0' && c <= '9';
    const int number_value = digits ? std::stoi(value) : -1;
    if (!digits || number_value < field.min || number_value > field.max) {
      return Refuse(u"Bad Instrument!", LineText(number) + name + " = " + value +
                                            " is not a number from " + std::to_string(field.min) +
                                            " to " + std::to_string(field.max));
    }
    // swp and amt each fill only their nibble of the shared element, so both must be seen before
    // the element is complete, which the check below ensures.
    SetFieldValue(read.values, field, number_value);
  }
  // All nine values are required; only the description may be absent, leaving it empty.
  for (size_t k = 0; k < kFieldCount; ++k) {
    if (!seen[k]) {
      return Refuse(u"Bad Instrument!", std::string(kFields[k].name) + " is missing");
    }
  }
  read.ok = true;
  return read;
}
