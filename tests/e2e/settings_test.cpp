// The tracker remembers its keyboard layout, edit octave and edit step: a first start without a
// settings file warns once and uses the defaults, a click on the layout caption, the octave
// spinner and Alt+3 write the file, and the next start comes up with them. A broken file warns
// in one line and keeps what it could read; the program starts either way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

namespace vexa_test {
namespace {

// The edit step's two digits, right of " STP:" under the song values.
constexpr int kStepX = 385 + 5 * 11;
constexpr int kStepY = 396;

size_t Lines(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += c == '\n';
  return count;
}

TEST(Settings, LayoutOctaveAndEditStepAreRememberedAndABrokenFileGivesDefaults) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  TempDir config("vexa-settings");
  const std::string file = config.Path() + "/vexa-tracker/settings";
  TrackerOptions options;
  options.env = {"XDG_CONFIG_HOME=" + config.Path()};
  const auto layoutIs = [&](const std::string& layout) {
    return [&reader, layout](const Image& s) {
      return reader.Text(s, TEXT_COLOUR, 520, 440, 9) == "Layout " + layout;
    };
  };
  std::string error;
  int octave = 0;
  {
    TrackerSession tracker(options);
    ASSERT_TRUE(tracker.Start(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    std::optional<Image> shot = tracker.WaitForWindowImage(layoutIs("DE"), 10);
    ASSERT_TRUE(shot);
    // The first start wrote the defaults, so the warning comes only once.
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::optional<std::string> text = ReadFile(file);
          return text && text->find("keyboard-layout = DE\n") != std::string::npos;
        },
        10));
    // The screen shows the edit octave as the editor holds it (0 to 3), the file as 1 to 4.
    const std::optional<int> shown = SpinnerValue(reader, *shot, spinners::OCTAVE);
    ASSERT_TRUE(shown);
    octave = *shown + 1;
    ASSERT_TRUE(tracker.Click(543, 450));  // the layout caption
    ASSERT_TRUE(tracker.WaitForWindowImage(layoutIs("US"), 10));
    ASSERT_TRUE(SetSpinner(tracker, reader, spinners::OCTAVE, octave, &error)) << error;
    EXPECT_EQ(reader.HexValue(*shot, kStepX, kStepY), 1) << "the edit step starts at 1";
    ASSERT_TRUE(tracker.Keys({"alt+3"}));
    ASSERT_TRUE(tracker.WaitForWindowImage(
        [&](const Image& s) { return reader.HexValue(s, kStepX, kStepY) == 3; }, 10))
        << "Alt+3 did not set the edit step";
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::optional<std::string> text = ReadFile(file);
          return text && text->find("keyboard-layout = US\n") != std::string::npos &&
                 text->find("edit-octave = " + std::to_string(octave + 1) + "\n") !=
                     std::string::npos &&
                 text->find("edit-step = 3\n") != std::string::npos;
        },
        10))
        << ReadFile(file).value_or("(no file)");
    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(tracker.WaitForExit(20));
    EXPECT_EQ(tracker.Stderr(),
              "vexa-tracker: no settings in " + file + " yet; using the defaults\n");
  }
  {
    TrackerSession tracker(options);
    ASSERT_TRUE(tracker.Start(&error)) << error;
    std::optional<Image> shot = tracker.WaitForWindowImage(layoutIs("US"), 10);
    ASSERT_TRUE(shot) << "the layout was not remembered";
    EXPECT_EQ(SpinnerValue(reader, *shot, spinners::OCTAVE), octave);
    EXPECT_EQ(reader.HexValue(*shot, kStepX, kStepY), 3) << "the edit step was not remembered";
    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(tracker.WaitForExit(20));
    EXPECT_EQ(tracker.Stderr(), "");
  }
  // Broken files: the good lines still count, the rest are defaults.
  const struct {
    std::string text;
    std::string layout;
    std::string warning;
  } kBroken[] = {
      {"keyboard-layout = US\nedit-octave = 9\n", "US", "line 2: edit-octave takes 1 to 4"},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\x00\x00=\x01",
                   11),
       "DE", "line 1"},
  };
  for (const auto& broken : kBroken) {
    ASSERT_TRUE(WriteFile(file, broken.text));
    TrackerSession tracker(options);
    ASSERT_TRUE(tracker.Start(&error)) << error;
    std::optional<Image> shot = tracker.WaitForWindowImage(layoutIs(broken.layout), 10);
    ASSERT_TRUE(shot) << broken.warning;
    EXPECT_EQ(SpinnerValue(reader, *shot, spinners::OCTAVE), 2);  // the default edit octave
    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(tracker.WaitForExit(20));
    const std::string err = tracker.Stderr();
    EXPECT_EQ(Lines(err), 1u) << err;
    EXPECT_NE(err.find(file + ": " + broken.warning), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace vexa_test
