// The latency bench's arithmetic on made-up captures: the capture's start found from file sizes
// of a simulated wave writer (on time, stalled, or with its clock jumping), notes found in the
// update they start in over silence and over a loud low song, and WAV captures read to the end of
// the file whatever their header says.
#include "bench/latency/latency_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace vexa_latency {
namespace {

constexpr int kRate = 44100;
constexpr int kFrameBytes = 8;   // two 32-bit float channels
constexpr int64_t kHeader = 68;  // the wave writer's header

// The file sizes a poller sees every 100 µs while a wave writer mixes `period` frames an update,
// each when its last frame is due (plus a random wake-up delay of up to half an update and any
// stall), through a 4096-byte stdio buffer. stallAt, jumpAt: seconds from the start; from jumpAt
// on the writer's clock runs `jump` seconds behind.
std::vector<SizeSeen> SimulatedSizes(double start, int period, double seconds, double stallAt,
                                     double stall, double jumpAt = 1e9, double jump = 0) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> wake(0, period / 2.0 / kRate);
  std::vector<std::pair<double, int64_t>> flushes;  // time the file grew, its size
  int64_t buffered = kHeader, flushed = 0;
  double previous = start;
  for (int64_t end = period; end < static_cast<int64_t>(seconds * kRate); end += period) {
    const double since = static_cast<double>(end) / kRate;  // from the start, on time
    const double due = start + since + (since >= jumpAt ? jump : 0);
    double at = std::max(previous, due + wake(random));
    if (since >= stallAt && since < stallAt + stall) at = start + stallAt + stall;
    previous = at;
    buffered += period * kFrameBytes;
    if (buffered - flushed >= 4096) {
      flushed += (buffered - flushed) / 4096 * 4096;
      flushes.push_back({at, flushed});
    }
  }
  std::vector<SizeSeen> seen;
  size_t next = 0;
  for (double t = start; t < start + seconds + 1 && next < flushes.size(); t += 100e-6) {
    int64_t size = -1;
    while (next < flushes.size() && flushes[next].first <= t) size = flushes[next++].second;
    if (size >= 0) seen.push_back({t, size});
  }
  return seen;
}

TEST(LatencyClock, TheStartIsFoundFromFileSizesNeverEarlyAndAJumpShows) {
  struct Case {
    const char* name;
    int period;
    double stallAt, stall, jumpAt, jump;
    double driftMs;  // expected start of the last third minus the whole run's, ms
  } cases[] = {
      {"256 frames, on time", 256, 1e9, 0, 1e9, 0, 0},
      {"1024 frames, on time", 1024, 1e9, 0, 1e9, 0, 0},
      {"256 frames, 80 ms stall", 256, 4.0, 0.08, 1e9, 0, 0},
      {"256 frames, clock 20 ms behind", 256, 1e9, 0, 5.0, 0.02, 20},
  };
  const double start = 5000.123;
  for (const Case& c : cases) {
    CaptureClock clock;
    ASSERT_TRUE(
        FitCaptureClock(SimulatedSizes(start, c.period, 10, c.stallAt, c.stall, c.jumpAt, c.jump),
                        kHeader, kFrameBytes, kRate, &clock))
        << c.name;
    EXPECT_GE(clock.start, start - 1e-9) << c.name;
    EXPECT_LT(clock.start - start, 0.3e-3) << c.name;
    EXPECT_NEAR((clock.startLastThird - clock.start) * 1e3, c.driftMs, 0.3) << c.name;
    EXPECT_NEAR(clock.FrameAt(start + 1.0), kRate, kRate * 0.3e-3) << c.name;
  }
  CaptureClock clock;
  EXPECT_FALSE(FitCaptureClock({{1.0, 4096}, {1.1, 8192}}, kHeader, kFrameBytes, kRate, &clock));
}

// A made-up capture: a low triangle song (three notes restarted every 160 ms, with their
// clicks) or silence, and a 2093 Hz triangle note starting 44 frames into update `noteUpdate`,
// at once or faded in over the rest of that update (as OpenAL Soft ramps a voice's gain up).
std::vector<float> Capture(bool song, int period, int64_t noteUpdate, bool fadeIn) {
  std::vector<float> mono(static_cast<size_t>(kRate * 2), 0.0f);
  const auto triangle = [](double phase) {
    phase -= std::floor(phase);
    return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
  };
  for (size_t i = 0; i < mono.size(); ++i) {
    if (song) {
      const double t = static_cast<double>(i % (kRate * 16 / 100)) / kRate;
      for (double hz : {65.4, 82.4, 98.0})
        mono[i] += static_cast<float>(0.1 * triangle(hz * t + 0.25));
    }
    const int64_t sinceNote = static_cast<int64_t>(i) - (noteUpdate * period + 44);
    if (noteUpdate >= 0 && sinceNote >= 0 && sinceNote < kRate / 2) {
      const double level = fadeIn ? std::min(1.0, sinceNote / (period - 44.0)) : 1.0;
      mono[i] += static_cast<float>(
          0.14 * level * triangle(2093.0 * static_cast<double>(sinceNote) / kRate + 0.25));
    }
  }
  return mono;
}

TEST(LatencyOnset, ANoteIsFoundInTheUpdateItStartsInOverSilenceAndOverASong) {
  struct Case {
    const char* name;
    bool song;
    int period;
    int64_t noteUpdate;  // -1: no note
    bool fadeIn;
    double searchFromUpdate;
    Onset::Result result;
    int early = 0;  // updates the found one may lie before the note's (never after)
  } cases[] = {
      {"silence, 256", false, 256, 100, false, 95, Onset::FOUND},
      {"silence, 256, faded in", false, 256, 100, true, 95, Onset::FOUND},
      {"song, 256", true, 256, 100, false, 95, Onset::FOUND},
      {"song, 256, faded in", true, 256, 100, true, 95, Onset::FOUND},
      {"song, 1024", true, 1024, 30, false, 28, Onset::FOUND},
      {"silence, 64: the first sample settles it", false, 64, 400, true, 390, Onset::FOUND},
      {"song, 64: to within a window", true, 64, 400, false, 390, Onset::FOUND, 3},
      {"song alone", true, 256, -1, false, 95, Onset::NOT_FOUND},
      {"note already sounding", true, 256, 100, false, 103, Onset::STILL_SOUNDING},
  };
  for (const Case& c : cases) {
    const std::vector<float> mono = Capture(c.song, c.period, c.noteUpdate, c.fadeIn);
    const Onset onset = FindOnset(mono, kRate, c.period, 2093.0, c.searchFromUpdate * c.period,
                                  (c.searchFromUpdate + 100) * c.period, 0.03);
    EXPECT_EQ(onset.result, c.result) << c.name;
    if (c.result == Onset::FOUND) {
      EXPECT_LE(onset.block, c.noteUpdate) << c.name;
      EXPECT_GE(onset.block, c.noteUpdate - c.early) << c.name;
      EXPECT_EQ(onset.exact, c.early == 0) << c.name;
      if (!c.song) {
        EXPECT_EQ(onset.firstFrame, c.noteUpdate * c.period + 45) << c.name;
      }
    }
  }
}

TEST(LatencyCapture, WavCapturesAreReadToTheEndOfTheFileWhateverTheHeaderSays) {
  const std::string path = testing::TempDir() + "latency_capture.wav";
  const auto write = [&](const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  const auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  // A header whose sizes were never filled in (0), as a killed writer leaves it.
  const auto header = [&](int tag, int bits, bool extensible) {
    std::string fmt = le(extensible ? 0xFFFE : tag, 2) + le(2, 2) + le(kRate, 4) +
                      le(kRate * bits / 4, 4) + le(bits / 4, 2) + le(bits, 2);
    if (extensible) fmt += le(22, 2) + le(bits, 2) + le(3, 4) + le(tag, 2) + std::string(14, '\0');
    return "RIFF" + le(0, 4) + "WAVE" + "fmt " + le(static_cast<uint32_t>(fmt.size()), 4) + fmt +
           "data" + le(0, 4);
  };
  float half = 0.5f, quarter = 0.25f;
  std::string floats(reinterpret_cast<char*>(&half), 4);
  floats += std::string(reinterpret_cast<char*>(&quarter), 4);

  WavCapture capture;
  std::string error;
  write(header(3, 32, true) + floats + floats + "xx");  // two frames and a torn one
  ASSERT_TRUE(ReadWavCapture(path, &capture, &error)) << error;
  EXPECT_EQ(capture.rate, kRate);
  EXPECT_EQ(capture.frameBytes, 8);
  EXPECT_EQ(capture.dataOffset, 68);
  EXPECT_EQ(capture.mono, (std::vector<float>{0.375f, 0.375f}));

  write(header(1, 16, false) + le(0x4000, 2) + le(0xC000, 2));
  ASSERT_TRUE(ReadWavCapture(path, &capture, &error)) << error;
  EXPECT_EQ(capture.dataOffset, 44);
  EXPECT_EQ(capture.mono, (std::vector<float>{0.0f}));

  for (const std::string& bad : {std::string("not a wav file at all"), header(1, 24, false)}) {
    write(bad);
    EXPECT_FALSE(ReadWavCapture(path, &capture, &error));
    EXPECT_FALSE(error.empty());
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vexa_latency
