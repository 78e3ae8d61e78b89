// Instruments that travel, on the real program with the desktop's dialogs: Ctrl+Shift+O loads a
// file of the shipped bank into the current instrument (its description shows), Ctrl+Z and
// Ctrl+Y undo and redo the load, Ctrl+Shift+S writes the instrument to the file the save box
// names, byte for byte the bank's file, and Ctrl+Shift+I takes the instruments of the example
// song.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

namespace vexa_test {
namespace {

constexpr const char* LOAD_INSTRUMENT_TITLE =
    "Select an Instrument from DATA/INSTRUMENTS/ to Load!";
constexpr const char* SAVE_INSTRUMENT_TITLE = "Save the Instrument";
constexpr const char* TAKE_TITLE = "Select a Song to Take its Instruments";

TEST(Instruments, LoadedUndoneSavedAndTakenFromASongThroughTheDesktopsDialogs) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  TempDir out("vexa-instruments");
  TrackerOptions options;
  options.env = DesktopFoldersIn(out.Path() + "/desktop");
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  const std::string bank = std::string(VEXA_SOURCE_DIR) + "/data/instruments";
  const auto shows = [&](const std::string& status, const std::string& description) {
    return tracker.WaitForWindowImage(
        [&](const Image& s) {
          return reader.Status(s) == status && reader.Description(s) == description;
        },
        10);
  };
  DialogUser dialogs;

  ASSERT_TRUE(tracker.Keys({"ctrl+shift+o"}));
  ASSERT_TRUE(dialogs.ChooseFile(bank + "/lead-soft.vxi", &error, LOAD_INSTRUMENT_TITLE)) << error;
  ASSERT_TRUE(tracker.Focus());
  EXPECT_TRUE(shows("Instr. Loaded", "Soft Triangle Lead")) << tracker.Stderr();

  ASSERT_TRUE(tracker.Keys({"ctrl+z"}));
  EXPECT_TRUE(shows("Edit Undone", ""));
  ASSERT_TRUE(tracker.Keys({"ctrl+y"}));
  EXPECT_TRUE(shows("Edit Redone", "Soft Triangle Lead"));

  const std::string saved = out.Path() + "/mine.vxi";
  ASSERT_TRUE(tracker.Keys({"ctrl+shift+s"}));
  ASSERT_TRUE(dialogs.SaveAs(SAVE_INSTRUMENT_TITLE, saved, &error)) << error;
  ASSERT_TRUE(tracker.Focus());
  EXPECT_TRUE(shows("Instr. Saved", "Soft Triangle Lead"));
  const std::optional<std::string> written = ReadFile(saved);
  ASSERT_TRUE(written) << "no instrument file";
  EXPECT_EQ(*written, ReadFile(bank + "/lead-soft.vxi").value_or(""));

  // The example song's instrument 1 is its triangle lead.
  ASSERT_TRUE(tracker.Keys({"ctrl+shift+i"}));
  ASSERT_TRUE(dialogs.ChooseFile(std::string(VEXA_SOURCE_DIR) + "/data/songs/example.dat", &error,
                                 TAKE_TITLE))
      << error;
  ASSERT_TRUE(tracker.Focus());
  EXPECT_TRUE(shows("15 Instr. Taken", "lead triangle"));
}

}  // namespace
}  // namespace vexa_test
