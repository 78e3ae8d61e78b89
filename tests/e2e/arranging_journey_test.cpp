// A user arranges with the real program. Soloing: a song of four held notes plays, Shift+F5
// leaves only channel 1's pitch in the captured sound at once (in the middle of the pattern, not
// at the channels' next volume digit), and Shift+F5 again brings all four back. Rows: notes
// moved with Shift+Insert, Shift+Backspace and their Ctrl+Shift forms save as the same file as
// the notes at their final rows. Positions: an inserted position and a cloned one play in the
// song vexa-render renders from the saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/process.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/e2e/tracker_user.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/temp_folder.h"

namespace vexa_test {
namespace {

namespace fs = std::filesystem;

// The time a pattern of 32 rows takes at speed 4 (four ticks a row).
constexpr double kPatternSeconds = 32 * 4 * TICK_SECONDS;

// A song file as the tracker writes it: "QNT1", positions, speed 4, the patterns the order list
// names, their cells (by pattern, row and channel: note, volume, instrument and octave), the
// order list, the instrument table and 31 empty descriptions.
struct SongFile {
  int positions = 1;
  std::vector<int> order = {0};
  std::map<std::tuple<int, int, int>, std::string> cells;  // (pattern, row, channel) -> "q812"
  std::map<int, int> table;                                // element -> value

  std::string Bytes() const {
    int patterns = 1;
    for (int entry : order) patterns = std::max(patterns, entry + 1);
    std::string song = "QNT1";
    song += static_cast<char>(positions);
    song += '\x04';
    song += static_cast<char>(patterns);
    for (int part = 0; part < 4; ++part) {
      for (int channel = 1; channel <= 4; ++channel) {
        std::string column(static_cast<size_t>(32 * patterns), part == 0 ? '.' : '0');
        for (const auto& [at, cell] : cells) {
          if (std::get<2>(at) != channel) continue;
          column[static_cast<size_t>(32 * std::get<0>(at) + std::get<1>(at))] =
              cell[static_cast<size_t>(part)];
        }
        song += column;
      }
    }
    std::string list(256, '\0');
    for (size_t k = 0; k < order.size(); ++k) list[k] = static_cast<char>(order[k]);
    song += list;
    std::string elements(249, '\0');
    for (const auto& [k, value] : table)
      elements[static_cast<size_t>(k)] = static_cast<char>(value);
    song += elements;
    song += std::string(31 * 21, ' ');
    return song;
  }
};

// Instrument 1 as a triangle (waveform 4) whose envelope lasts: a note holds through a pattern.
void HeldTriangle(SongFile& song) {
  song.table[8] = 4;     // WAV
  song.table[12] = 100;  // ENV: 0.001 less level a tick
}

// Where a WAV file's frames start and how many bytes a frame takes, from its header.
struct WavLayout {
  int64_t dataOffset = 0;
  int frameBytes = 0;
};
std::optional<WavLayout> ReadWavLayout(const std::string& path) {
  const std::optional<std::string> bytes = ReadFile(path);
  if (!bytes || bytes->size() < 44) return std::nullopt;
  const auto u16 = [&](size_t at) {
    return static_cast<int>(static_cast<unsigned char>((*bytes)[at]) |
                            static_cast<unsigned char>((*bytes)[at + 1]) << 8);
  };
  const auto u32 = [&](size_t at) {
    return static_cast<int64_t>(u16(at)) | static_cast<int64_t>(u16(at + 2)) << 16;
  };
  WavLayout layout;
  for (size_t at = 12; at + 8 <= bytes->size();) {
    const std::string id = bytes->substr(at, 4);
    if (id == "fmt " && at + 22 <= bytes->size()) layout.frameBytes = u16(at + 8 + 12);
    if (id == "data") {
      layout.dataOffset = static_cast<int64_t>(at + 8);
      break;
    }
    at += 8 + static_cast<size_t>(u32(at + 4));
  }
  if (layout.dataOffset == 0 || layout.frameBytes <= 0) return std::nullopt;
  return layout;
}

// The capture's length in seconds as its file has it now.
double CapturedSeconds(const std::string& path, const WavLayout& layout, int rate) {
  std::error_code error;
  const auto size = static_cast<int64_t>(fs::file_size(path, error));
  if (error || size <= layout.dataOffset) return 0;
  return static_cast<double>((size - layout.dataOffset) / layout.frameBytes) / rate;
}

// The amplitude of the tone at hz around a time (a Hann window of 80 ms centred there), so that
// tones a few semitones apart do not leak into each other.
double ToneAt(const std::vector<float>& mono, int rate, double hz, double time) {
  const int count = static_cast<int>(0.08 * rate);
  const int64_t from = static_cast<int64_t>((time - 0.04) * rate);
  if (from < 0 || from + count > static_cast<int64_t>(mono.size())) return 0;
  double re = 0;
  double im = 0;
  double weights = 0;
  for (int i = 0; i < count; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (count - 1));
    const double phase = 2 * M_PI * hz * i / rate;
    const double x = w * mono[static_cast<size_t>(from + i)];
    re += x * std::cos(phase);
    im += x * std::sin(phase);
    weights += w;
  }
  return 2 * std::sqrt(re * re + im * im) / weights;
}

class ArrangingJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
    ASSERT_TRUE(reader.Ok());
  }
  TrackerOptions Options(const std::string& name) {
    TrackerOptions options;
    options.appFolder = scratch.Path() + "/" + name + "/app";
    options.env = DesktopFoldersIn(scratch.Path() + "/" + name + "/home");
    return options;
  }
  bool SeeRows(TrackerSession& tracker, const std::vector<std::string>& rows,
               const std::string& what) {
    return vexa_test::SeeRows(tracker, reader, rows, "arranging_", what);
  }
  bool SeeStatus(TrackerSession& tracker, const std::string& status) {
    return vexa_test::SeeStatus(tracker, reader, status);
  }
  // The four channel labels read as "on  on  off solo" (each four characters, trimmed).
  bool SeeLabels(TrackerSession& tracker, const std::vector<std::string>& labels) {
    std::string seen;
    const bool ok = tracker
                        .WaitForWindowImage(
                            [&](const Image& s) {
                              seen.clear();
                              bool all = true;
                              for (int c = 1; c <= 4; ++c) {
                                std::string word =
                                    reader.Text(s, TEXT_COLOUR, 44 + 66 * (c - 1), 408, 4);
                                word.erase(word.find_last_not_of(' ') + 1);
                                seen += word + " ";
                                if (word != labels[static_cast<size_t>(c - 1)]) all = false;
                              }
                              return all;
                            },
                            10)
                        .has_value();
    if (!ok) ADD_FAILURE() << "the channel labels read " << seen;
    return ok;
  }
  // Saves with F11 and the desktop's confirmation, then closes the program.
  void SaveAndClose(TrackerSession& tracker) {
    std::string error;
    DialogUser dialogs;
    ASSERT_TRUE(tracker.Keys({"F11"}));
    ASSERT_TRUE(dialogs.Confirm(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    ASSERT_TRUE(SeeStatus(tracker, "File Saved..."));
    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(tracker.WaitForExit(20)) << "a saved song closes without a question";
    EXPECT_EQ(tracker.ExitStatus(), 0);
  }

  ScreenReader reader;
  TempFolder scratch;
};

TEST_F(ArrangingJourney, ShiftF5LeavesOnlyChannelOneAtOnceAndAgainBringsAllFourBack) {
  // Four held notes on row 0, each channel its own pitch: C-3, E-3, G-3, A-3. Their only
  // volume digits are on row 0, so a plain mute would wait for the next pass of the pattern.
  const char notes[] = {'q', 'e', 't', 'z'};
  const int semitones[] = {12, 16, 19, 21};
  SongFile song;
  HeldTriangle(song);
  for (int c = 1; c <= 4; ++c) song.cells[{0, 0, c}] = std::string(1, notes[c - 1]) + "812";
  const std::string path = scratch.Path() + "/held";
  ASSERT_TRUE(WriteFile(path, song.Bytes()));
  const std::string wav = scratch.Path() + "/solo.wav";

  TrackerOptions options = Options("solo");
  options.arguments = {path};
  options.audioConfig =
      "[general]\ndrivers=wave\nfrequency=44100\nperiod_size=256\n[wave]\nfile=" + wav + "\n";
  double keyFrom = 0;
  double keyTo = 0;
  int rate = 44100;
  {
    TrackerSession tracker(options);
    std::string error;
    ASSERT_TRUE(tracker.Start(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    ASSERT_TRUE(SeeRows(tracker, {"00: C-381 E-381 G-381 A-381"}, "loaded"));
    std::optional<WavLayout> layout;
    ASSERT_TRUE(WaitUntil([&] { return (layout = ReadWavLayout(wav)).has_value(); }, 10));

    using Clock = std::chrono::steady_clock;
    ASSERT_TRUE(tracker.Keys({"F1"}));
    const Clock::time_point played = Clock::now();
    const auto pauseUntil = [&](double seconds) {
      const double passed = std::chrono::duration<double>(Clock::now() - played).count();
      if (passed < seconds) PauseMs(static_cast<int>((seconds - passed) * 1000));
    };
    // In the middle of the first pass: the solo, with the capture's length before the key and
    // half a second after it bounding when it can be heard.
    pauseUntil(1.0);
    keyFrom = CapturedSeconds(wav, *layout, rate);
    ASSERT_TRUE(tracker.Keys({"shift+F5"}));
    pauseUntil(1.5);
    keyTo = CapturedSeconds(wav, *layout, rate);
    EXPECT_TRUE(SeeLabels(tracker, {"solo", "off", "off", "off"}));
    // In the middle of the second pass: all four on again, heard from their next volume digit.
    pauseUntil(kPatternSeconds + 0.9);
    ASSERT_TRUE(tracker.Keys({"shift+F5"}));
    EXPECT_TRUE(SeeLabels(tracker, {"on", "on", "on", "on"}));
    pauseUntil(2 * kPatternSeconds + 1.3);
    ASSERT_TRUE(tracker.Keys({"F1"}));
    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(tracker.WaitForExit(20));
  }
  KeepFile(wav, "arranging_solo.wav");

  const std::optional<AudioClip> clip = ReadWavClip(wav);
  ASSERT_TRUE(clip) << wav;
  ASSERT_EQ(clip->rate, rate);
  const std::vector<float> mono = MixToMono(*clip);
  double hz[4];
  for (int c = 0; c < 4; ++c) hz[c] = NoteHz(semitones[c]);
  const auto tone = [&](int c, double t) { return ToneAt(mono, rate, hz[c], t); };

  // The song's start: where channel 1's tone first comes up.
  double peak = 0;
  for (double t = 0.05; t < clip->Frames() / double(rate) - 0.05; t += 0.01) {
    peak = std::max(peak, tone(0, t));
  }
  ASSERT_GT(peak, 0.01) << "channel 1 is never heard";
  double start = -1;
  for (double t = 0.05; start < 0; t += 0.005) {
    if (tone(0, t) > 0.5 * peak) start = t;
  }
  std::cout << "song starts at " << start << " s; key between " << keyFrom << " and " << keyTo
            << " s\n";

  // Each channel's level early in the first pass, and where the other three drop to half of it.
  double level[4];
  for (int c = 0; c < 4; ++c) {
    level[c] = tone(c, start + 0.15);
    ASSERT_GT(level[c], 0.2 * peak) << "channel " << c + 1 << " is not heard before the solo";
  }
  double drop[4] = {-1, -1, -1, -1};
  for (int c = 1; c < 4; ++c) {
    for (double t = start + 0.15; t < start + kPatternSeconds && drop[c] < 0; t += 0.002) {
      if (tone(c, t) < 0.5 * level[c]) drop[c] = t;
    }
    std::cout << "channel " << c + 1 << " drops at " << drop[c] << " s\n";
    ASSERT_GT(drop[c], 0) << "channel " << c + 1 << " is not silenced in the first pass";
  }
  // All three at the same tick, after the key and within half a second of it, far from the
  // pattern's first row (where the volume digits are).
  EXPECT_NEAR(drop[2], drop[1], TICK_SECONDS);
  EXPECT_NEAR(drop[3], drop[1], TICK_SECONDS);
  EXPECT_GE(drop[1], keyFrom - 0.05);
  EXPECT_LE(drop[1], keyTo + 0.05);
  EXPECT_GT(drop[1] - start, 0.4);
  EXPECT_LT(drop[1] - start, kPatternSeconds - 0.4);

  // Until the third pass channel 1 alone sounds; from there on all four again.
  for (double t = drop[1] + 0.08; t < start + 2 * kPatternSeconds - 0.1; t += 0.1) {
    SCOPED_TRACE(testing::Message() << "soloed, at " << t << " s");
    EXPECT_GT(tone(0, t), 0.4 * level[0]);
    for (int c = 1; c < 4; ++c) EXPECT_LT(tone(c, t), 0.1 * level[c]) << "channel " << c + 1;
  }
  for (double t = start + 2 * kPatternSeconds + 0.2; t < start + 2 * kPatternSeconds + 1.0;
       t += 0.1) {
    SCOPED_TRACE(testing::Message() << "after the solo, at " << t << " s");
    for (int c = 0; c < 4; ++c) EXPECT_GT(tone(c, t), 0.4 * level[c]) << "channel " << c + 1;
  }
}

TEST_F(ArrangingJourney, MovedRowsSaveAsTheNotesTypedAtTheirFinalRows) {
  TrackerSession tracker(Options("rows"));
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  ASSERT_TRUE(tracker.Keys({"space"}));
  ASSERT_TRUE(SeeStatus(tracker, "Editing..."));
  const std::string rest = " ---00 ---00 ---00";
  const std::string empty = " ---00" + rest;

  // C-3, D-3, E-3 on rows 0 to 2 of channel 1; the cursor is on row 3.
  ASSERT_TRUE(tracker.TypeText("qwe", 100));
  ASSERT_TRUE(SeeRows(tracker, {"00: C-381" + rest, "02: E-381" + rest}, "typed"));
  // Row 1 of channel 1 moves down.
  ASSERT_TRUE(tracker.Keys({"Up", "Up", "shift+Insert"}, 100));
  ASSERT_TRUE(
      SeeRows(tracker, {"01:" + empty, "02: D-381" + rest, "03: E-381" + rest}, "inserted"));
  // F-3 in channel 2's row 1, then a row inserted in all four channels at row 2.
  ASSERT_TRUE(tracker.Keys({"Tab"}, 100));
  ASSERT_TRUE(tracker.TypeText("r", 100));
  ASSERT_TRUE(tracker.Keys({"ctrl+shift+Insert"}, 100));
  ASSERT_TRUE(SeeRows(
      tracker,
      {"01: ---00 F-381 ---00 ---00", "02:" + empty, "03: D-381" + rest, "04: E-381" + rest},
      "inserted in all"));
  // From row 4 of channel 1 the row above goes (the D-3), then from row 3 row 2 in all four.
  ASSERT_TRUE(tracker.Keys({"Down", "Down", "Left", "Left", "shift+BackSpace"}, 100));
  ASSERT_TRUE(SeeRows(tracker, {"03: E-381" + rest, "04:" + empty}, "deleted"));
  ASSERT_TRUE(tracker.Keys({"ctrl+shift+BackSpace"}, 100));
  ASSERT_TRUE(SeeRows(
      tracker,
      {"00: C-381" + rest, "01: ---00 F-381 ---00 ---00", "02: E-381" + rest, "03:" + empty},
      "deleted in all"));

  ASSERT_TRUE(tracker.Click(100, 450));
  ASSERT_TRUE(tracker.TypeText("rows", 40));
  ASSERT_TRUE(tracker.Keys({"Return"}));
  SaveAndClose(tracker);
  const std::optional<std::string> saved = ReadFile(scratch.Path() + "/rows/app/data/songs/rows");
  ASSERT_TRUE(saved) << "no saved song";

  // The same notes typed at their final rows: C-3 and E-3 on rows 0 and 2 of channel 1, F-3 on
  // row 1 of channel 2, with instrument 1 as the first update leaves it (WAV and ENV 1).
  SongFile typed;
  typed.cells[{0, 0, 1}] = "q812";
  typed.cells[{0, 2, 1}] = "e812";
  typed.cells[{0, 1, 2}] = "r812";
  typed.table[8] = 1;
  typed.table[12] = 1;
  EXPECT_TRUE(*saved == typed.Bytes()) << "the saved file differs from the notes typed directly";
}

TEST_F(ArrangingJourney, AnInsertedAndAClonedPositionPlayInTheRenderedSong) {
  // Two positions: pattern 0 plays C-3, pattern 1 G-3.
  SongFile song;
  HeldTriangle(song);
  song.positions = 2;
  song.order = {0, 1};
  song.cells[{0, 0, 1}] = "q812";
  song.cells[{1, 0, 1}] = "t812";
  const std::string path = scratch.Path() + "/arrange";
  ASSERT_TRUE(WriteFile(path, song.Bytes()));

  TrackerOptions options = Options("positions");
  options.arguments = {path};
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  ASSERT_TRUE(SeeRows(tracker, {"00: C-381" + std::string(" ---00 ---00 ---00")}, "loaded"));
  // Insert at position 1: pattern 0 again there, and pattern 1 stays in the song.
  ASSERT_TRUE(tracker.Keys({"Next", "Insert"}, 100));
  // Ctrl+D at position 2 (pattern 1): the copy becomes pattern 2 at position 3, shown.
  ASSERT_TRUE(tracker.Keys({"Next"}, 100));
  ASSERT_TRUE(SeeRows(tracker, {"00: G-381" + std::string(" ---00 ---00 ---00")}, "position 2"));
  ASSERT_TRUE(tracker.Keys({"ctrl+d"}, 100));
  ASSERT_TRUE(SeeStatus(tracker, "Cloned: Pat 02"));
  // The clone changed: A-3 over its G-3.
  ASSERT_TRUE(tracker.Keys({"space"}, 100));
  ASSERT_TRUE(tracker.TypeText("z", 100));
  ASSERT_TRUE(SeeRows(tracker, {"00: A-381" + std::string(" ---00 ---00 ---00")}, "clone"));
  SaveAndClose(tracker);

  const std::optional<std::string> saved = ReadFile(path);
  ASSERT_TRUE(saved);
  ASSERT_GT(saved->size(), 7u);
  EXPECT_EQ((*saved)[4], '\x04') << "the song has four positions";

  const std::string wav = scratch.Path() + "/arrange.wav";
  ProcessOptions render;
  render.argv = {std::string(VEXA_BINARY_DIR) + "/vexa-render", path, wav};
  const ProcessResult rendered = RunProcess(render, 120);
  ASSERT_TRUE(rendered.exited && rendered.exitStatus == 0) << rendered.err;
  KeepFile(wav, "arranging_render.wav");
  const std::optional<AudioClip> clip = ReadWavClip(wav);
  ASSERT_TRUE(clip);
  const std::vector<float> mono = MixToMono(*clip);
  // Positions 0 to 3 play C-3 (pattern 0), C-3 (the inserted position), G-3 (pattern 1, still in
  // the song) and A-3 (the clone), a pattern's time each.
  const int semitones[] = {12, 12, 19, 21};
  for (int position = 0; position < 4; ++position) {
    const double from = position * kPatternSeconds + 0.2;
    const size_t first = static_cast<size_t>(from * clip->rate);
    const size_t count = static_cast<size_t>(0.5 * clip->rate);
    ASSERT_LE(first + count, mono.size()) << "the render ends before position " << position;
    const double hz = EstimateFrequency(mono.data() + first, count, clip->rate, 200, 1500);
    const double expected = NoteHz(semitones[position]);
    std::cout << "position " << position << ": " << hz << " Hz (expected " << expected << ")\n";
    EXPECT_NEAR(hz, expected, expected * 0.005) << "position " << position;
  }
}

}  // namespace
}  // namespace vexa_test
