// The value spinners as a hand uses them in the real program: the mouse wheel over a value's
// digits steps it (up raises, down lowers), and the left button held on "+" keeps raising it
// after a short delay.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

namespace vexa_test {
namespace {

TEST(Spinners, WheelStepsTheValueAndAHeldButtonRepeats) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  TrackerSession tracker;
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  const auto valueIs = [&](const Spinner& spinner, int value) {
    return tracker
        .WaitForWindowImage(
            [&](const Image& s) { return SpinnerValue(reader, s, spinner) == value; }, 10)
        .has_value();
  };
  // The song speed starts at 4; its digits are at (440, 372).
  ASSERT_TRUE(valueIs(spinners::SPEED, 4));
  ASSERT_TRUE(tracker.MoveMouse(445, 378));
  for (int turn = 0; turn < 3; ++turn) ASSERT_TRUE(tracker.Click(445, 378, 4));  // wheel up
  EXPECT_TRUE(valueIs(spinners::SPEED, 7));
  ASSERT_TRUE(tracker.Click(445, 378, 5));  // wheel down
  EXPECT_TRUE(valueIs(spinners::SPEED, 6));

  // ENV "+" held for a second and a half: the press, then about 17 steps a second after 0.4 s.
  ASSERT_TRUE(valueIs(spinners::ENV, 1));
  ASSERT_TRUE(tracker.HoldMouse(561 + 24, 204 + 8, 1500));
  std::optional<Image> shot = tracker.CaptureWindow();
  ASSERT_TRUE(shot);
  const std::optional<int> env = SpinnerValue(reader, *shot, spinners::ENV);
  ASSERT_TRUE(env);
  EXPECT_GE(*env, 1 + 1 + 10) << "the held button did not repeat";
  EXPECT_LE(*env, 1 + 1 + 25);
  // Let go: it stays.
  PauseMs(300);
  shot = tracker.CaptureWindow();
  ASSERT_TRUE(shot);
  EXPECT_EQ(SpinnerValue(reader, *shot, spinners::ENV), env);
}

}  // namespace
}  // namespace vexa_test
