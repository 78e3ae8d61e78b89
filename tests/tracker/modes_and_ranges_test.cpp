// The table of mode changes and the ranges the value controls keep.
#include <gtest/gtest.h>

#include "tracker/input/modes.h"
#include "tracker/song/value_controls.h"

namespace {

TEST(Modes, EachToggleLeadsFromEveryModeToOneModeWithItsStatus) {
  struct Case {
    EngineMode from;
    EngineMode afterEdit;
    const char16_t* editStatus;
    EngineMode afterPlay;
    const char16_t* playStatus;  // none: the status stays
  };
  const Case cases[] = {
      {MODE_STANDBY, MODE_EDITING, u"Editing...", MODE_PLAYING, nullptr},
      {MODE_EDITING, MODE_STANDBY, u"Standby...", MODE_RECORDING, u"Recording..."},
      {MODE_PLAYING, MODE_STANDBY, u"Standby...", MODE_STANDBY, u"Standby..."},
      {MODE_RECORDING, MODE_STANDBY, u"Standby...", MODE_STANDBY, u"Standby..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const ModeChange edit = EditToggle(c.from);
    EXPECT_EQ(edit.to, c.afterEdit);
    EXPECT_EQ(String(edit.status ? edit.status : u""), String(c.editStatus ? c.editStatus : u""));
    const ModeChange play = PlayToggle(c.from);
    EXPECT_EQ(play.to, c.afterPlay);
    EXPECT_EQ(play.status == nullptr, c.playStatus == nullptr);
  }
}

TEST(ValueControls, WithoutClicksEveryValueIsKeptInItsRange) {
  Song song;
  song.speed = 0;
  song.lengthRows = 200 * 32;
  song.orderList[5] = 300;
  // Instrument 2's WAV, PWM, E2P, SWP * 16 + AMT, ENV, SPD, ARP1, ARP2, all out of range.
  const int params[8] = {9, 40, 16, 300, 0, 99, 13, 50};
  for (int k = 0; k < 8; ++k) song.instrumentTable[16 + k] = params[k];
  song.instrumentTable[8] = 0;  // instrument 1 is not the current one: left alone
  int octave = 7;
  int instrument = 2;
  ApplyValueControls(song, octave, instrument, 5, KeepInRange);
  EXPECT_EQ(octave, 3);
  EXPECT_EQ(song.speed, 1);
  EXPECT_EQ(song.lengthRows, 99 * 32);
  EXPECT_EQ(song.orderList[5], 255);
  EXPECT_EQ(instrument, 2);
  const int expected[8] = {7, 15, 15, 15 * 16 + 12, 1, 15, 12, 12};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(song.instrumentTable[16 + k], expected[k]) << k;
  EXPECT_EQ(song.instrumentTable[8], 0);
}

}  // namespace
