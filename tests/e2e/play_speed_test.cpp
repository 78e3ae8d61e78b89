// The speed changed while a song plays, as a listener hears it: the real program plays a
// pattern of a note every other row (a note-off between) into OpenAL Soft's WAV writer, and a
// click on SPD "+" takes the speed from 4 to 5 ticks a row. The notes' starts in the capture
// give the rows: two rows of 4 ticks apart before the click, two rows of 5 after, and at most
// one pair in between made of one whole row of each; every note of the pattern keeps coming in
// its order, a row never cut short or lost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/onset_timing.h"

namespace vexa_test {
namespace {

// The right half of the song speed spinner (the spinner's box is at 473, 372).
constexpr int kSpeedUpX = 497;
constexpr int kSpeedUpY = 380;

TEST(PlaySpeed, AClickOnSpeedPlusWhilePlayingLengthensTheRowsFromTheNextRow) {
  TrackerOptions options;
  TempDir captureFolder("vexa-play-speed");
  const std::string wav = captureFolder.Path() + "/capture.wav";
  options.audioConfig = WaveAudioConfig(wav);
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());

  // Editing mode; a note and a note-off on every pair of rows. Instrument 1 is WAV 1 and ENV 1
  // once shown: each note sounds until the note-off a row later.
  ASSERT_TRUE(tracker.Keys({"space"}));
  std::string pattern;
  for (int pair = 0; pair < 16; ++pair) pattern += "q<";
  ASSERT_TRUE(tracker.TypeText(pattern, 20));
  ASSERT_TRUE(tracker.WaitForWindowImage(
      [&](const Image& shot) {
        return reader.Row(shot, 0) == "00: C-381 ---00 ---00 ---00" &&
               reader.Row(shot, 30) == "1E: C-381 ---00 ---00 ---00";
      },
      10))
      << "the pattern was not typed";
  PauseMs(500);  // the last preview has ended

  const std::optional<AudioClip> before = ReadWavClip(wav);
  ASSERT_TRUE(before) << "no capture at " << wav;
  const double playFrom = static_cast<double>(before->Frames()) / before->rate;
  ASSERT_TRUE(tracker.Keys({"F1"}));
  PauseMs(2500);
  ASSERT_TRUE(tracker.Click(kSpeedUpX, kSpeedUpY));
  PauseMs(2500);
  ASSERT_TRUE(tracker.Keys({"F1"}));
  PauseMs(300);
  // Read only now: captures of the window while the song plays would load the machine.
  ASSERT_TRUE(tracker.WaitForWindowImage(
      [&](const Image& shot) { return SpinnerValue(reader, shot, spinners::SPEED) == 5; }, 5))
      << "the click while playing did not change the speed";

  const std::optional<AudioClip> clip = ReadWavClip(wav);
  ASSERT_TRUE(clip);
  std::vector<double> onsets;
  for (double t : FindOnsetsAfterSilence(MixToMono(*clip), clip->rate)) {
    if (t >= playFrom) onsets.push_back(t);
  }
  ASSERT_GE(onsets.size(), 20u);

  // Each gap between notes in ticks: 8 (two rows at speed 4), 9 (one of each) or 10.
  std::vector<int> gaps;
  std::string shown;
  for (size_t i = 1; i < onsets.size(); ++i) {
    const double ticks = (onsets[i] - onsets[i - 1]) / TICK_SECONDS;
    shown += " " + std::to_string(ticks).substr(0, 5);
    const long whole = std::lround(ticks);
    EXPECT_LT(std::abs(ticks - static_cast<double>(whole)), 0.45) << "gap " << i << ":" << shown;
    gaps.push_back(static_cast<int>(whole));
  }
  std::printf("[ figures  ] gaps between notes in ticks:%s\n", shown.c_str());

  size_t i = 0;
  int eights = 0;
  int tens = 0;
  for (; i < gaps.size() && gaps[i] == 8; ++i) ++eights;
  if (i < gaps.size() && gaps[i] == 9) ++i;
  for (; i < gaps.size() && gaps[i] == 10; ++i) ++tens;
  EXPECT_EQ(i, gaps.size()) << "rows of 4 ticks, then of 5, nothing else:" << shown;
  EXPECT_GE(eights, 8) << shown;
  EXPECT_GE(tens, 8) << shown;

  ASSERT_TRUE(tracker.RequestClose());
  DialogUser dialogs;
  ASSERT_TRUE(dialogs.AnswerSaveQuestion("alt+d", &error)) << error;
  ASSERT_TRUE(tracker.WaitForExit(20)) << "still running after the close request";
  EXPECT_EQ(tracker.ExitStatus(), 0);
}

}  // namespace
}  // namespace vexa_test
