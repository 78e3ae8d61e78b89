// The tracker remembers its keyboard layout, edit octave and edit step: a first start without a
// settings file warns once and uses the defaults, a click on the layout caption, the octave
// spinner and Alt+3 write the file (the octave as OCT shows it), and the next start comes up
// with them. An earlier version's file is read as before and rewritten in the current form. A
// broken file warns in one line and keeps what it could read; what is not a file to read (a
// FIFO, a link to /dev/zero, a folder) gives the defaults for the run and stays as it is. The
// program starts either way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

namespace vexa_test {
namespace {

namespace fs = std::filesystem;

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
    // The screen shows the edit octave as the editor holds it (0 to 3), and so does the file.
    const std::optional<int> shown = SpinnerValue(reader, *shot, spinners::OCTAVE);
    ASSERT_TRUE(shown);
    octave = *shown + 1;
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::optional<std::string> text = ReadFile(file);
          return text &&
                 text->find("\noctave = " + std::to_string(*shown) + "\n") != std::string::npos;
        },
        10))
        << ReadFile(file).value_or("(no file)");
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
                 text->find("\noctave = " + std::to_string(octave) + "\n") != std::string::npos &&
                 text->find("edit-octave") == std::string::npos &&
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
      {"keyboard-layout = US\noctave = 9\n", "US", "line 2: octave takes 0 to 3"},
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

// An earlier version's file counted the octave from 1: it reads as before, without a warning,
// and is rewritten at once in the current form, the other settings kept.
TEST(Settings, AnEarlierVersionsFileIsReadAsBeforeAndRewritten) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  TempDir config("vexa-settings");
  const std::string file = config.Path() + "/vexa-tracker/settings";
  fs::create_directories(config.Path() + "/vexa-tracker");
  ASSERT_TRUE(WriteFile(file, "keyboard-layout = US\nedit-octave = 4\nedit-step = 5\n"));
  TrackerOptions options;
  options.env = {"XDG_CONFIG_HOME=" + config.Path()};
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  std::optional<Image> shot = tracker.WaitForWindowImage(
      [&](const Image& s) { return SpinnerValue(reader, s, spinners::OCTAVE) == 3; }, 10);
  EXPECT_TRUE(shot) << "edit-octave = 4 is OCT 03";
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::optional<std::string> text = ReadFile(file);
        return text && text->find("\noctave = 3\n") != std::string::npos &&
               text->find("edit-octave") == std::string::npos &&
               text->find("\nkeyboard-layout = US\n") != std::string::npos &&
               text->find("\nedit-step = 5\n") != std::string::npos;
      },
      10))
      << ReadFile(file).value_or("(no file)");
  ASSERT_TRUE(tracker.RequestClose());
  ASSERT_TRUE(tracker.WaitForExit(20));
  EXPECT_EQ(tracker.Stderr(), "");
}

// Things in the settings file's place that are no file to read: the program starts at once with
// the defaults, says so in one line, keeps a changed setting for the run only and leaves the
// thing as it was.
TEST(Settings, WhatIsNoFileToReadGivesTheDefaultsAndStays) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  const struct {
    const char* name;
    std::function<bool(const std::string&)> make;
    fs::file_type type;
  } kCases[] = {
      {"FIFO", [](const std::string& f) { return mkfifo(f.c_str(), 0600) == 0; },
       fs::file_type::fifo},
      {"link to /dev/zero",
       [](const std::string& f) { return symlink("/dev/zero", f.c_str()) == 0; },
       fs::file_type::symlink},
      {"folder", [](const std::string& f) { return fs::create_directory(f); },
       fs::file_type::directory},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir config("vexa-settings");
    const std::string file = config.Path() + "/vexa-tracker/settings";
    fs::create_directories(config.Path() + "/vexa-tracker");
    ASSERT_TRUE(c.make(file));
    TrackerOptions options;
    options.env = {"XDG_CONFIG_HOME=" + config.Path()};
    TrackerSession tracker(options);
    std::string error;
    ASSERT_TRUE(tracker.Start(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    ASSERT_TRUE(tracker.WaitForWindowImage(
        [&](const Image& s) { return reader.Text(s, TEXT_COLOUR, 520, 440, 9) == "Layout DE"; },
        10));
    ASSERT_TRUE(tracker.Click(543, 450));  // the layout caption
    EXPECT_TRUE(tracker.WaitForWindowImage(
        [&](const Image& s) { return reader.Text(s, TEXT_COLOUR, 520, 440, 9) == "Layout US"; },
        10));
    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(tracker.WaitForExit(20));
    EXPECT_EQ(fs::symlink_status(file).type(), c.type);
    EXPECT_EQ(tracker.Stderr(), "vexa-tracker: " + file +
                                    " is not a regular file; using the defaults, kept for this "
                                    "run only, and leaving it as it is\n");
  }
}

}  // namespace
}  // namespace vexa_test
