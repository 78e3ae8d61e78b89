// A user works with blocks: four notes typed, selected with Shift+Down, copied with Ctrl+C,
// pasted eight rows on with Ctrl+V, the pasted block transposed an octave up with
// Ctrl+Shift+Up, that undone and redone, and the song saved. Another start of the program types
// the same eight notes directly (the last four at the next edit octave) and saves them under the
// same name: both files must be the same, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/process.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/e2e/tracker_user.h"
#include "tests/support/temp_folder.h"

namespace vexa_test {
namespace {

const std::string REST = " ---00 ---00 ---00";
const std::string EMPTY = " ---00" + REST;

class BlockJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
    ASSERT_TRUE(reader.Ok());
  }
  // A program folder and a home of its own for each start.
  TrackerOptions Options(const std::string& name) {
    TrackerOptions options;
    options.appFolder = scratch.Path() + "/" + name + "/app";
    options.env = DesktopFoldersIn(scratch.Path() + "/" + name + "/home");
    return options;
  }
  bool SeeRows(TrackerSession& tracker, const std::vector<std::string>& rows,
               const std::string& what) {
    return vexa_test::SeeRows(tracker, reader, rows, "blocks_", what);
  }
  bool SeeStatus(TrackerSession& tracker, const std::string& status) {
    return vexa_test::SeeStatus(tracker, reader, status);
  }
  // Starts the program, goes into editing mode and types C-2, D-2, E-2 and F-2 into rows 0-3.
  bool StartAndTypeFourNotes(TrackerSession& tracker) {
    std::string error;
    if (!tracker.Start(&error)) {
      ADD_FAILURE() << error;
      return false;
    }
    return tracker.Focus() && tracker.Keys({"space"}) && SeeStatus(tracker, "Editing...") &&
           tracker.TypeText("yxcv", 30);
  }
  // Names the song "twin", saves it with F11 and the confirmation, closes the program and
  // returns the file's bytes.
  std::optional<std::string> SaveAndClose(TrackerSession& tracker, const std::string& name) {
    std::string error;
    DialogUser dialogs;
    EXPECT_TRUE(tracker.Click(100, 450));
    EXPECT_TRUE(tracker.TypeText("twin", 20));
    EXPECT_TRUE(tracker.Keys({"Return"}));
    EXPECT_TRUE(SeeStatus(tracker, "Editing..."));
    EXPECT_TRUE(tracker.Keys({"F11"}));
    EXPECT_TRUE(dialogs.Confirm(&error)) << error;
    EXPECT_TRUE(tracker.Focus());
    EXPECT_TRUE(SeeStatus(tracker, "File Saved..."));
    EXPECT_TRUE(tracker.RequestClose());
    EXPECT_TRUE(tracker.WaitForExit(20)) << "a saved song closes without a question";
    EXPECT_EQ(tracker.ExitStatus(), 0);
    return ReadFile(scratch.Path() + "/" + name + "/app/data/songs/twin");
  }

  ScreenReader reader;
  TempFolder scratch;
};

TEST_F(BlockJourney, CopiedPastedAndTransposedNotesSaveAsTheSameNotesTypedDirectly) {
  std::optional<std::string> withBlocks;
  {
    TrackerSession tracker(Options("blocks"));
    ASSERT_TRUE(StartAndTypeFourNotes(tracker));
    ASSERT_TRUE(SeeRows(tracker, {"00: C-281" + REST, "03: F-281" + REST, "04:" + EMPTY}, "typed"));

    // Back to row 0, three rows selected on with Shift+Down, copied.
    ASSERT_TRUE(tracker.Keys({"Up", "Up", "Up", "Up"}, 60));
    ASSERT_TRUE(tracker.Keys({"shift+Down", "shift+Down", "shift+Down"}, 60));
    ASSERT_TRUE(tracker.Keys({"ctrl+c"}));
    ASSERT_TRUE(SeeStatus(tracker, "Block Copied..."));

    // Five rows on is row 8: pasted there.
    ASSERT_TRUE(tracker.Keys({"Down", "Down", "Down", "Down", "Down"}, 60));
    ASSERT_TRUE(tracker.Keys({"ctrl+v"}));
    ASSERT_TRUE(SeeStatus(tracker, "Block Pasted..."));
    ASSERT_TRUE(SeeRows(tracker,
                        {"00: C-281" + REST, "03: F-281" + REST, "07:" + EMPTY, "08: C-281" + REST,
                         "09: D-281" + REST, "0A: E-281" + REST, "0B: F-281" + REST, "0C:" + EMPTY},
                        "pasted"));

    // The pasted block an octave up; undone and redone.
    ASSERT_TRUE(tracker.Keys({"ctrl+shift+Up"}));
    ASSERT_TRUE(SeeStatus(tracker, "Transposed..."));
    const std::vector<std::string> up = {"00: C-281" + REST, "08: C-381" + REST,
                                         "0B: F-381" + REST};
    ASSERT_TRUE(SeeRows(tracker, up, "transposed"));
    ASSERT_TRUE(tracker.Keys({"ctrl+z"}));
    ASSERT_TRUE(SeeRows(tracker, {"08: C-281" + REST, "0B: F-281" + REST}, "undone"));
    ASSERT_TRUE(tracker.Keys({"ctrl+y"}));
    ASSERT_TRUE(SeeRows(tracker, up, "redone"));

    withBlocks = SaveAndClose(tracker, "blocks");
    if (HasFailure()) return;
  }
  ASSERT_TRUE(withBlocks) << "no song file from the block edits";

  std::optional<std::string> typed;
  {
    TrackerSession tracker(Options("typed"));
    ASSERT_TRUE(StartAndTypeFourNotes(tracker));
    ASSERT_TRUE(SeeRows(tracker, {"03: F-281" + REST}, "typed directly"));
    // Row 8, edit octave 3 (the spinner shows 03), the same keys.
    ASSERT_TRUE(tracker.Keys({"Down", "Down", "Down", "Down"}, 60));
    std::string spinError;
    ASSERT_TRUE(SetSpinner(tracker, reader, spinners::OCTAVE, 3, &spinError)) << spinError;
    ASSERT_TRUE(tracker.TypeText("yxcv", 30));
    ASSERT_TRUE(SeeRows(tracker, {"08: C-381" + REST, "0B: F-381" + REST}, "typed an octave up"));
    typed = SaveAndClose(tracker, "typed");
    if (HasFailure()) return;
  }
  ASSERT_TRUE(typed) << "no song file from the typed notes";
  EXPECT_TRUE(*withBlocks == *typed) << "the two songs differ";
}

}  // namespace
}  // namespace vexa_test
