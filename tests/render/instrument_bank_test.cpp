// The instrument bank shipped in data/instruments: each file loads, and a tiny song playing it
// rendered with vexa-render sounds; the pitched ones at the pitch of the note played, within
// 1 % (an arpeggio chord at its root, while its first step lasts).
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/render/song_files.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tracker_setup.h"
#include "tracker/player/player.h"
#include "tracker/song/instrument_text.h"

namespace render_test {
namespace {

const std::string kBank = std::string(VEXA_SOURCE_DIR) + "/data/instruments";

std::vector<std::string> BankFiles() {
  std::vector<std::string> names;
  for (const std::string& name : FolderEntries(kBank)) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".vxi") names.push_back(name);
  }
  return names;
}

TEST(InstrumentBank, HoldsAtLeastSixteenNamedInstrumentsOfEveryKind) {
  const std::vector<std::string> names = BankFiles();
  EXPECT_GE(names.size(), 16u);
  for (const char* kind :
       {"bass-", "lead-", "pad-", "chord-", "drum-kick", "drum-snare", "drum-hihat", "zap-"}) {
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [kind](const std::string& n) {
      return n.rfind(kind, 0) == 0;
    })) << kind;
  }
}

TEST(InstrumentBank, EveryInstrumentSoundsAndThePitchedOnesAtTheirNote) {
  const std::vector<std::string> names = BankFiles();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::ifstream in(kBank + "/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const InstrumentRead read =
        ReadInstrumentText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_TRUE(read.ok) << read.reason;
    EXPECT_FALSE(read.values.description.empty());
    EXPECT_EQ(InstrumentFileText(read.values), bytes) << "written as the tracker writes it";

    // Basses play C-1, the rest C-3 (the hi-hat C-4), at volume digit 8, as instrument 1.
    const bool bass = name.rfind("bass-", 0) == 0;
    const int octave = bass ? 1 : name.rfind("drum-hihat", 0) == 0 ? 4 : 3;
    const InstrumentValues::Params& p = read.values.params;
    TempFolder folder;
    const std::string song = SaveSong(folder.Path(), "bank", [&](TrackerFixture& t) {
      PutInstrument(TrackerSetup::Song(*t.engine), 1, read.values);
      t.WriteRow(1, 0, std::string("y81") + static_cast<char>('0' + octave));
    });
    const std::string out = folder.Path() + "/bank.wav";
    const ProgramRun run = RunRender({song, out});
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    const std::optional<Pcm16File> file = ReadPcm16(out);
    ASSERT_TRUE(file);
    std::vector<float> left(file->Frames());
    for (size_t i = 0; i < left.size(); ++i) left[i] = file->samples[i * 2] / 32768.0f;

    const long long onset = FirstSoundingFrame(left, 0);
    ASSERT_GE(onset, 0) << "silent";
    EXPECT_GT(Peak(left, static_cast<size_t>(onset), static_cast<size_t>(onset) + 4410), 0.05);

    // Noise and the pitch envelope have no steady pitch.
    const bool pitched = p[0] != 7 && p[2] == 0;
    if (!pitched) continue;
    const double expected = 16744.0 / 64 * SemitoneRate(12 * (octave - 2));
    const bool arpeggio = p[3] % 16 > 0 && p[5] > 0 && (p[6] > 0 || p[7] > 0);
    // The root of an arpeggio lasts SPD ticks of 44100 / 51 frames.
    const size_t from = static_cast<size_t>(onset) + (arpeggio ? 40 : 2205);
    const size_t count = arpeggio ? static_cast<size_t>(p[5] * 44100 / 51) - 80 : 11025;
    ASSERT_LT(from + count, left.size());
    const double hz =
        EstimateFrequency(left.data() + from, count, 44100, expected * 0.7, expected * 1.4);
    EXPECT_NEAR(hz, expected, expected * 0.01);
  }
}

}  // namespace
}  // namespace render_test
