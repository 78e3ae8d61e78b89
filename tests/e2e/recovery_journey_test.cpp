// Two trackers open on one set of folders, each with a song in progress: neither offers the
// other's live work, and when one is killed while the other saves and closes, the next start
// offers the killed one's song and brings its notes back. Without any dialog program the offer
// waits on the status line for a key.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "tests/e2e/harness.h"
#include "tests/e2e/process.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/e2e/tracker_user.h"
#include "tests/support/temp_folder.h"

namespace vexa_test {
namespace {

const std::string EMPTY = " ---00 ---00 ---00 ---00";
const std::string FIRST_ROW = "00: C-381" + EMPTY.substr(6);   // "q" typed
const std::string SECOND_ROW = "00: C-281" + EMPTY.substr(6);  // "y" typed

class RecoveryJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
    ASSERT_TRUE(reader.Ok());
  }
  // Every tracker uses one home; two running at once each run a program copy of their own (a
  // running program's file cannot be replaced).
  TrackerOptions Options(const std::string& app = "app") {
    TrackerOptions options;
    options.appFolder = scratch.Path() + "/" + app;
    options.env = DesktopFoldersIn(scratch.Path() + "/home");
    return options;
  }
  std::vector<std::string> Copies() const {
    return RecoveryCopiesIn(scratch.Path() + "/home/state");
  }
  bool CopiesBecome(size_t count) {
    return WaitUntil([&] { return Copies().size() == count; }, 30);
  }
  // Starts (asserting the window), enters editing and types the note.
  void StartAndType(TrackerSession& tracker, const std::string& note, const std::string& row,
                    const std::string& what) {
    std::string error;
    ASSERT_TRUE(tracker.Start(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    ASSERT_TRUE(tracker.Keys({"space"}));
    ASSERT_TRUE(SeeStatus(tracker, reader, "Editing..."));
    ASSERT_TRUE(tracker.TypeText(note, 40));
    ASSERT_TRUE(SeeRows(tracker, reader, {row}, "recovery_", what));
  }

  ScreenReader reader;
  TempFolder scratch;
};

TEST_F(RecoveryJourney, TwoRunningTrackersKeepTheirOwnCopies) {
  DialogUser dialogs;
  std::string error;
  TrackerSession first(Options());
  StartAndType(first, "q", FIRST_ROW, "first");
  ASSERT_TRUE(CopiesBecome(1)) << "the first tracker wrote no copy";

  TrackerSession second(Options("app-second"));
  ASSERT_TRUE(second.Start(&error)) << error;
  EXPECT_EQ(dialogs.WaitForDialog(DialogUser::RESTORE_TITLE, 3), "")
      << "the second start offered the first one's live work";
  ASSERT_TRUE(second.Focus());
  ASSERT_TRUE(second.Keys({"space"}));
  ASSERT_TRUE(SeeStatus(second, reader, "Editing..."));
  ASSERT_TRUE(second.TypeText("y", 40));
  ASSERT_TRUE(SeeRows(second, reader, {SECOND_ROW}, "recovery_", "second"));
  ASSERT_TRUE(CopiesBecome(2)) << "the second tracker's copy did not join the first's";

  // The first is killed while the second saves and closes.
  ASSERT_TRUE(first.Signal(SIGKILL));
  ASSERT_TRUE(first.WaitForExit(20));
  ASSERT_TRUE(second.Focus());
  ASSERT_TRUE(second.Click(100, 450));
  ASSERT_TRUE(second.TypeText("second", 5));
  ASSERT_TRUE(second.Keys({"Return"}));
  ASSERT_TRUE(second.Keys({"F11"}));
  ASSERT_TRUE(dialogs.Confirm(&error)) << error;
  ASSERT_TRUE(second.Focus());
  ASSERT_TRUE(SeeStatus(second, reader, "File Saved..."));
  ASSERT_TRUE(second.RequestClose());
  ASSERT_TRUE(second.WaitForExit(20));
  EXPECT_EQ(second.ExitStatus(), 0);
  EXPECT_EQ(Copies().size(), 1u) << "the save removed the other tracker's copy, or left its own";

  // The next start offers the killed one's song and brings its notes back.
  TrackerSession third(Options());
  ASSERT_TRUE(third.Start(&error)) << error;
  ASSERT_TRUE(dialogs.ConfirmTitled(DialogUser::RESTORE_TITLE, &error)) << error;
  ASSERT_TRUE(third.Focus());
  ASSERT_TRUE(SeeRows(third, reader, {FIRST_ROW}, "recovery_", "restored"));
  ASSERT_TRUE(SeeStatus(third, reader, "Song Restored!"));
  ASSERT_TRUE(third.RequestClose());
  ASSERT_TRUE(dialogs.AnswerSaveQuestion("alt+d", &error)) << error;
  ASSERT_TRUE(third.WaitForExit(20));
  EXPECT_TRUE(Copies().empty()) << "discarding the restored song leaves no copy";
}

TEST_F(RecoveryJourney, WithoutADialogProgramTheOfferWaitsOnTheStatusLine) {
  TrackerOptions options = Options();
  // Neither zenity nor kdialog can be found.
  options.env.push_back("PATH=" + scratch.Path() + "/no-programs");
  {
    TrackerSession crashed(options);
    StartAndType(crashed, "q", FIRST_ROW, "before-crash");
    ASSERT_TRUE(CopiesBecome(1));
    ASSERT_TRUE(crashed.Signal(SIGKILL));
    ASSERT_TRUE(crashed.WaitForExit(20));
  }
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  ASSERT_TRUE(SeeStatus(tracker, reader, "Restore? Y/N"));
  PauseMs(500);
  EXPECT_EQ(Copies().size(), 1u) << "the copy went before the user answered";
  ASSERT_TRUE(tracker.Keys({"y"}));
  ASSERT_TRUE(SeeRows(tracker, reader, {FIRST_ROW}, "recovery_", "restored-by-key"));
  ASSERT_TRUE(SeeStatus(tracker, reader, "Song Restored!"));
  EXPECT_EQ(tracker.Title().rfind("*Vexa Tracker", 0), 0u) << "the restored song is unsaved";
  // The close asks on the status line; a second close discards.
  ASSERT_TRUE(tracker.RequestClose());
  ASSERT_TRUE(SeeStatus(tracker, reader, "Unsaved! Close?"));
  ASSERT_TRUE(tracker.RequestClose());
  ASSERT_TRUE(tracker.WaitForExit(20));
  EXPECT_TRUE(Copies().empty());
}

}  // namespace
}  // namespace vexa_test
