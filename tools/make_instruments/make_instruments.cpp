// Writes the instrument bank: basses, leads, pads, arpeggio chords, drums and zaps, one
// instrument file each, written with the tracker's own instrument file writer, so each is
// exactly what the tracker saves. Given a second folder, it also writes the seeds of the
// instrument loader's fuzz target there: every bank file and hand-written variants of the
// format (comments, CR LF line ends, a byte-order mark, values in another order).
//
//   make_instruments BANK_FOLDER [SEEDS_FOLDER]
#include <cstdio>
#include <string>

#include "tracker/song/instrument_text.h"

namespace {

// The values in the order of InstrumentParam: WAV, PWM, E2P, SWP * 16 + AMT, ENV, SPD, ARP1,
// ARP2. WAV 1 is a 25 % pulse, 2 a square, 3 a pulse opened by the detune, 4 a triangle, 5 a
// ramp, 6 a stepped buzz and 7 noise; ENV 1 dies within ten ticks (0.2 s), 255 rings for 50 s.
struct BankEntry {
  const char* file;
  const char* description;
  InstrumentValues::Params params;
};

constexpr BankEntry kBank[] = {
    {"bass-pulse", "Pulse Bass", {1, 2, 0, 0, 30, 0, 0, 0}},
    {"bass-square", "Square Bass", {2, 1, 0, 0, 60, 0, 0, 0}},
    {"bass-swept", "Swept Saw Bass", {3, 5, 0, 3 * 16, 6, 0, 0, 0}},
    {"bass-sub", "Sub Bass", {4, 0, 0, 0, 80, 0, 0, 0}},
    {"lead-pulse", "Pulse Lead", {1, 3, 0, 0, 120, 0, 0, 0}},
    {"lead-square", "Square Lead", {2, 4, 0, 6 * 16, 150, 0, 0, 0}},
    {"lead-soft", "Soft Triangle Lead", {4, 0, 0, 0, 200, 0, 0, 0}},
    {"lead-ramp", "Ramp Lead", {5, 0, 0, 0, 100, 0, 0, 0}},
    {"lead-buzz", "Buzz Lead", {6, 0, 0, 0, 100, 0, 0, 0}},
    {"pad-sweep", "Sweeping Pad", {3, 8, 0, 12 * 16, 255, 0, 0, 0}},
    {"pad-square", "Slow Square Pad", {2, 5, 0, 15 * 16, 255, 0, 0, 0}},
    {"chord-major", "Major Chord", {1, 2, 0, 15, 120, 2, 4, 7}},
    {"chord-minor", "Minor Chord", {1, 2, 0, 15, 120, 2, 3, 7}},
    {"chord-power", "Power Chord", {4, 0, 0, 15, 150, 2, 7, 12}},
    {"drum-kick", "Kick", {4, 0, 1, 0, 2, 0, 0, 0}},
    {"drum-snare", "Snare", {7, 0, 0, 0, 1, 0, 0, 0}},
    {"drum-hihat", "Closed Hi-Hat", {7, 0, 0, 0, 1, 0, 0, 0}},
    {"zap-laser", "Laser Zap", {1, 4, 3, 0, 20, 0, 0, 0}},
    {"zap-drop", "Triangle Drop Zap", {4, 0, 2, 0, 10, 0, 0, 0}},
};

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_instruments BANK_FOLDER [SEEDS_FOLDER]\n");
    return 2;
  }
  const std::string bank = argv[1];
  const std::string seeds = argc == 3 ? argv[2] : "";
  for (const BankEntry& entry : kBank) {
    InstrumentValues values;
    values.params = entry.params;
    values.description = FromLatin1(entry.description);
    const std::string text = InstrumentFileText(values);
    const std::string name = std::string(entry.file) + ".vxi";
    if (!WriteFile(bank + "/" + name, text) ||
        (!seeds.empty() && !WriteFile(seeds + "/" + entry.file, text))) {
      std::fprintf(stderr, "make_instruments: cannot write %s\n", name.c_str());
      return 1;
    }
  }
  if (seeds.empty()) return 0;
  const struct {
    const char* name;
    const char* text;
  } kVariants[] = {
      {"variant-comments-and-order",
       "VEXA INSTRUMENT 1\n# hand written\n\narp2 = 7\narp1 = 4\nspd = 2\n  env = 120  \n"
       "amt = 15\nswp = 0\ne2p = 0\npwm = 2\nwav = 1\ndescription =  Indented\n"},
      {"variant-crlf-and-mark",
       "\xEF\xBB\xBFVEXA INSTRUMENT 1\r\ndescription = Umlauts \xC3\xA4\xC3\xB6\xC3\xBC\r\n"
       "wav = 4\r\npwm = 0\r\ne2p = 0\r\nswp = 0\r\namt = 0\r\nenv = 255\r\nspd = 0\r\n"
       "arp1 = 0\r\narp2 = 0"},
      {"variant-out-of-range",
       "VEXA INSTRUMENT 1\nwav = 8\npwm = 0\ne2p = 0\nswp = 0\namt = 0\nenv = 0\nspd = 0\n"
       "arp1 = 0\narp2 = 13\n"},
  };
  for (const auto& variant : kVariants) {
    if (!WriteFile(seeds + "/" + variant.name, variant.text)) {
      std::fprintf(stderr, "make_instruments: cannot write %s\n", variant.name);
      return 1;
    }
  }
  return 0;
}
