// Soloing a channel (Shift+F5 to Shift+F8, a right click on its label) against the plain mutes.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/key_codes.h"
#include "tests/support/fakes/fake_tracker.h"
#include "tests/support/tracker_setup.h"

namespace {

// A song of four channels playing full notes on rows 0 and 8 of pattern 0 (speed 4: a row
// every four ticks), with a long envelope; the song plays from its start for two rows.
void PlayFourChannels(FakeTracker& t) {
  t.SetInstrument(1, {1, 0, 0, 0, 255, 0, 0, 0});
  for (int c = 1; c <= 4; ++c) {
    t.WriteRow(c, 0, "q812");
    t.WriteRow(c, 8, "w812");
  }
  t.TapKey(KEY_F1);
  t.Update(8);
}

// The gains the last update gave voice A and voice B of a channel.
bool Sounds(const FakeTracker& t, int c) {
  return t.voices.LastValue(VoiceOp::Gain, c) > 0 && t.voices.LastValue(VoiceOp::Gain, c + 4) > 0;
}

void ShiftKey(FakeTracker& t, int key) {
  t.PressKey(KEY_SHIFT);
  t.TapKey(key);
  t.ReleaseKey(KEY_SHIFT);
}

TEST(Solo, TheOtherChannelsFallSilentAtTheNextTickAndTheSameKeyBringsAllBack) {
  struct Case {
    const char* name;
    std::function<void(FakeTracker&)> solo;
    int channel;
  };
  const Case cases[] = {
      {"Shift+F5", [](FakeTracker& t) { ShiftKey(t, KEY_F5); }, 1},
      {"Shift+F8", [](FakeTracker& t) { ShiftKey(t, KEY_F8); }, 4},
      {"right click on label 2",
       [](FakeTracker& t) {
         t.input.RightClickAt(137, 418);
         t.Update();
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTracker t;
    PlayFourChannels(t);
    ASSERT_EQ(TrackerSetup::Status(*t.engine).mode, MODE_PLAYING);
    for (int ch = 1; ch <= 4; ++ch) ASSERT_TRUE(Sounds(t, ch)) << ch;

    c.solo(t);
    for (int ch = 1; ch <= 4; ++ch) {
      EXPECT_EQ(TrackerSetup::Player(*t.engine).channelEnabled[ch], ch == c.channel ? 1.0f : 0.0f)
          << ch;
      EXPECT_EQ(TrackerSetup::Player(*t.engine).SoundsAlone(ch), ch == c.channel) << ch;
    }
    // The next tick, in the middle of the notes' row and before any volume digit.
    t.voices.Clear();
    t.Update();
    for (int ch = 1; ch <= 4; ++ch) EXPECT_EQ(Sounds(t, ch), ch == c.channel) << ch;

    // The same key again: all four are on, and sound from their next row with a volume digit.
    c.solo(t);
    for (int ch = 1; ch <= 4; ++ch)
      EXPECT_EQ(TrackerSetup::Player(*t.engine).channelEnabled[ch], 1.0f) << ch;
    while (TrackerSetup::Player(*t.engine).RowOffset() < 9) t.Update();
    for (int ch = 1; ch <= 4; ++ch) EXPECT_TRUE(Sounds(t, ch)) << ch;
  }
}

TEST(Solo, APlainMuteStillWaitsForTheNextVolumeDigit) {
  FakeTracker t;
  PlayFourChannels(t);
  t.TapKey(KEY_F6);
  t.voices.Clear();
  t.Update();
  EXPECT_EQ(TrackerSetup::Player(*t.engine).channelEnabled[2], 0.0f);
  EXPECT_TRUE(Sounds(t, 2)) << "muted only from its next volume digit";
  while (TrackerSetup::Player(*t.engine).RowOffset() < 9) t.Update();
  EXPECT_FALSE(Sounds(t, 2));
}

TEST(Solo, AnotherSoloKeyMovesTheSoloAndAChannelLeftAloneCountsAsSoloed) {
  FakeTracker t;
  ShiftKey(t, KEY_F6);
  ShiftKey(t, KEY_F7);  // channel 3 alone now, not all four
  for (int ch = 1; ch <= 4; ++ch)
    EXPECT_EQ(TrackerSetup::Player(*t.engine).channelEnabled[ch], ch == 3 ? 1 : 0);
  // Muted by hand down to one channel, that channel sounds alone: its solo key makes all four
  // sound again.
  t.TapKey(KEY_F7);  // none sounds
  t.TapKey(KEY_F8);  // channel 4 alone
  ASSERT_TRUE(TrackerSetup::Player(*t.engine).SoundsAlone(4));
  ShiftKey(t, KEY_F8);
  for (int ch = 1; ch <= 4; ++ch)
    EXPECT_EQ(TrackerSetup::Player(*t.engine).channelEnabled[ch], 1.0f) << ch;
}

}  // namespace
