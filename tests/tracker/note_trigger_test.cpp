/*
 * Checks the player's note trigger: float constants by their exact bits, the semitone-to-rate
 * conversion, the map from WAV numbers to primary and secondary waveforms, and the exact voice
 * calls TriggerNote sends for one cell. A single FakeTracker serves every call-sequence case, and
 * its recorded calls are cleared before each case.
 */
#include <gtest/gtest.h>

#include "tests/support/tracker_setup.h"
#include "tests/tracker/player_test_util.h"

namespace {

// Comparing bit patterns catches any change in float rounding, which approximate comparisons would
// hide.
TEST(NoteTrigger, SinglePrecisionConstants) {
  EXPECT_EQ(BitsOf(SEMITONE_RATIO), 0x3F879C7Du);
  EXPECT_EQ(BitsOf(ENVELOPE_STEP), 0x3DCCCCCDu);
  EXPECT_EQ(BitsOf(SLIDE_STEP), 0x3BA3D70Au);
  EXPECT_EQ(DETUNE_DIVISOR, 800.0f);
}

TEST(NoteTrigger, SemitoneRate) {
  // The semitone range −24 to 43 is compared exactly against the test helper Rate.
  for (int s = -24; s <= 43; ++s) EXPECT_EQ(SemitoneRate(s), Rate(s)) << s;
  EXPECT_EQ(SemitoneRate(0), 1.0f);
  EXPECT_NEAR(SemitoneRate(12), 2.0f, 2e-6);
  EXPECT_NEAR(SemitoneRate(-24), 0.25f, 1e-6);
  EXPECT_NEAR(SemitoneRate(40), 10.079f, 1e-3);
  // The power is taken in double precision: a float power gives another rounding here.
  EXPECT_EQ(SemitoneRate(12.5), static_cast<float>(std::pow(double{SEMITONE_RATIO}, 12.5)));
}

TEST(NoteTrigger, WaveformTable) {
  struct Case {
    int wav;
    const char* primary;
    const char* secondary;  // "" for no sound
  };
  // WAV 4 to 7 give no secondary waveform, and its file name is "".
  const Case cases[] = {{1, "ramp_b_64.wav", "saw_64.wav"},
                        {2, "ramp_c_64.wav", "saw_64.wav"},
                        {3, "ramp_64.wav", "saw_64.wav"},
                        {4, "tri_64.wav", ""},
                        {5, "ramp_b_64.wav", ""},
                        {6, "fx2b.wav", ""},
                        {7, "hnoise.wav", ""}};
  for (const Case& c : cases) {
    // The presets differ from every expected result, so a missing write shows.
    Waveform primary = Waveform::NONE;
    Waveform secondary = Waveform::NOISE;
    ASSERT_TRUE(WaveformsFor(c.wav, &primary, &secondary));
    EXPECT_EQ(WaveformFileName(primary), c.primary);
    EXPECT_EQ(WaveformFileName(secondary), c.secondary);
  }
  // An invalid WAV returns false and leaves both outputs as they were.
  for (int wav : {0, 8, -1, 255, 65535}) {
    Waveform primary = Waveform::FX2B;
    Waveform secondary = Waveform::SAW;
    EXPECT_FALSE(WaveformsFor(wav, &primary, &secondary));
    EXPECT_EQ(primary, Waveform::FX2B);
    EXPECT_EQ(secondary, Waveform::SAW);
  }
}

TEST(NoteTrigger, CallSequences) {
  FakeTracker t;
  Tracker& e = *t.engine;
  const Waveform rampB = Waveform::RAMP_B;
  const Waveform saw = Waveform::SAW;
  const Waveform none = Waveform::NONE;
  struct Case {
    const char* name;
    Waveform primary;
    int semitone, channel, loop;
    Waveform secondary;
    float detune;
    int volume;
    float arp;
    int octave;
    std::vector<VoiceCall> expected;
  };
  // Channel n uses audio channels n and n + 4. The second voice's rate adds detune / 800, and arp
  // is added to both rates. Calls go in this order: both rates, stop the second voice, play the
  // first, play the second. Volume 0 only re-pitches. Note-off is 104 + 12 × octave (104, 140,
  // 212) and stops both voices. A missing secondary waveform skips its play call, and loop 0 is
  // passed on to play.
  const Case cases[] = {
      {"C-2 restarts both voices",
       rampB,
       0,
       1,
       1,
       saw,
       8,
       8,
       0,
       2,
       {RateCall(1, 1.0f), RateCall(5, 1.0f + 8 / 800.0f), StopCall(5),
        PlayCall(1, "ramp_b_64.wav"), PlayCall(5, "saw_64.wav")}},
      {"channel 3 uses audio channels 3 and 7",
       rampB,
       12,
       3,
       1,
       saw,
       0,
       1,
       0,
       2,
       {RateCall(3, Rate(12)), RateCall(7, Rate(12)), StopCall(7), PlayCall(3, "ramp_b_64.wav"),
        PlayCall(7, "saw_64.wav")}},
      {"volume digit 0 only re-pitches",
       rampB,
       5,
       2,
       1,
       saw,
       4,
       0,
       0.5f,
       2,
       {RateCall(2, Rate(5) + 0.5f), RateCall(6, Rate(5) + 0.5f + 4 / 800.0f)}},
      {"note off at octave 0", rampB, 104, 1, 1, saw, 8, 8, 0, 0, {StopCall(1), StopCall(5)}},
      {"note off at octave 3", rampB, 140, 4, 1, saw, 8, 8, 0, 3, {StopCall(4), StopCall(8)}},
      {"note off at octave 9", rampB, 212, 1, 1, saw, 8, 0, 0, 9, {StopCall(1), StopCall(5)}},
      {"semitone 43 is the highest that sounds",
       rampB,
       43,
       1,
       1,
       saw,
       0,
       0,
       0,
       3,
       {RateCall(1, Rate(43)), RateCall(5, Rate(43))}},
      {"semitone 44 is not started", rampB, 44, 1, 1, saw, 8, 8, 0, 5, {}},
      {"the empty cell starts nothing", rampB, 255 - 24, 1, 1, saw, 8, 8, 0, 0, {}},
      {"E-5 is played",
       rampB,
       40,
       1,
       1,
       none,
       0,
       15,
       0,
       3,
       {RateCall(1, Rate(40)), RateCall(5, Rate(40)), StopCall(5), PlayCall(1, "ramp_b_64.wav")}},
      {"no waveforms: only B is stopped",
       none,
       0,
       1,
       1,
       none,
       0,
       8,
       0,
       2,
       {RateCall(1, 1.0f), RateCall(5, 1.0f), StopCall(5)}},
      {"without loop",
       rampB,
       -24,
       1,
       0,
       saw,
       0,
       8,
       0,
       0,
       {RateCall(1, Rate(-24)), RateCall(5, Rate(-24)), StopCall(5),
        PlayCall(1, "ramp_b_64.wav", 0), PlayCall(5, "saw_64.wav", 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calls from earlier cases are cleared, because the tracker is shared across cases.
    t.voices.Clear();
    TrackerSetup::Player(e).TriggerNote(c.primary, c.semitone, c.channel, c.loop, c.secondary,
                                        c.detune, c.volume, c.arp, c.octave);
    EXPECT_EQ(t.voices.calls, c.expected);
  }
}

}  // namespace
