// A user trusts the tracker with a song: notes typed fast, undone and redone with the keys, the
// song saved and loaded again, an undo right after the load that keeps the loaded song, a close
// that asks about the unsaved edit (cancelled, then saved), a SIGTERM and a kill -9 after edits,
// each followed by a start that offers the recovery copy and restores the edit.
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

class TrustJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
    ASSERT_TRUE(reader.Ok());
  }
  // Every session uses one program folder and one home: the second start finds the songs and
  // the recovery copy the first one left.
  TrackerOptions Options() {
    TrackerOptions options;
    options.appFolder = scratch.Path() + "/app";
    options.env = DesktopFoldersIn(scratch.Path() + "/home");
    return options;
  }
  // Whether a recovery copy is in the state folder.
  bool RecoveryKept() const { return !RecoveryCopiesIn(scratch.Path() + "/home/state").empty(); }
  bool SeeRows(TrackerSession& tracker, const std::vector<std::string>& rows,
               const std::string& what) {
    return vexa_test::SeeRows(tracker, reader, rows, "trust_", what);
  }
  bool SeeStatus(TrackerSession& tracker, const std::string& status) {
    return vexa_test::SeeStatus(tracker, reader, status);
  }
  // A started session that offers no recovery copy.
  void Start(TrackerSession& tracker) {
    std::string error;
    ASSERT_TRUE(tracker.Start(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
  }
  // Waits until the recovery copy exists (written a few seconds after the last edit).
  bool RecoveryWritten(double seconds) {
    return WaitUntil([&] { return RecoveryKept(); }, seconds);
  }
  // Starts, answers the offered recovery with OK, and sees the restored rows.
  void StartAndRestore(const std::vector<std::string>& rows, const std::string& what) {
    TrackerSession tracker(Options());
    std::string error;
    ASSERT_TRUE(tracker.Start(&error)) << error;
    DialogUser dialogs;
    ASSERT_TRUE(dialogs.ConfirmTitled(DialogUser::RESTORE_TITLE, &error)) << error;
    ASSERT_TRUE(tracker.Focus());
    ASSERT_TRUE(SeeRows(tracker, rows, what));
    ASSERT_TRUE(SeeStatus(tracker, "Song Restored!"));
    EXPECT_EQ(tracker.Title().rfind("*Vexa Tracker", 0), 0u) << "the restored song is unsaved";
    // Discarding it on the way out leaves no copy behind.
    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(dialogs.AnswerSaveQuestion("alt+d", &error)) << error;
    ASSERT_TRUE(tracker.WaitForExit(20));
    EXPECT_EQ(tracker.ExitStatus(), 0);
    EXPECT_FALSE(RecoveryKept());
  }

  ScreenReader reader;
  TempFolder scratch;
};

TEST_F(TrustJourney, UndoRedoLoadCloseAndCrashesLoseNothing) {
  const std::string songFile = scratch.Path() + "/app/data/songs/trust";
  {
    TrackerSession tracker(Options());
    Start(tracker);
    std::string error;
    DialogUser dialogs;

    // Seven notes typed 15 ms apart: every one is written.
    ASSERT_TRUE(tracker.Keys({"space"}));
    ASSERT_TRUE(SeeStatus(tracker, "Editing..."));
    ASSERT_TRUE(tracker.TypeText("qwertzu", 15));
    ASSERT_TRUE(SeeRows(tracker,
                        {"00: C-381" + EMPTY.substr(6), "01: D-381" + EMPTY.substr(6),
                         "02: E-381" + EMPTY.substr(6), "03: F-381" + EMPTY.substr(6),
                         "04: G-381" + EMPTY.substr(6), "05: A-381" + EMPTY.substr(6),
                         "06: B-381" + EMPTY.substr(6)},
                        "typed-fast"));

    // Ctrl+Z twice, Ctrl+Shift+Z once.
    ASSERT_TRUE(tracker.Keys({"ctrl+z", "ctrl+z"}, 150));
    ASSERT_TRUE(
        SeeRows(tracker, {"04: G-381" + EMPTY.substr(6), "05:" + EMPTY, "06:" + EMPTY}, "undone"));
    ASSERT_TRUE(tracker.Keys({"ctrl+shift+z"}));
    ASSERT_TRUE(SeeRows(tracker, {"05: A-381" + EMPTY.substr(6), "06:" + EMPTY}, "redone"));
    EXPECT_EQ(tracker.Title().rfind("*Vexa Tracker", 0), 0u) << "the title marks unsaved work";

    // The name, typed fast with capitals, and the save.
    ASSERT_TRUE(tracker.Click(100, 450));
    ASSERT_TRUE(tracker.TypeText("Trust", 5));
    ASSERT_TRUE(tracker.Keys({"Return"}));
    ASSERT_TRUE(SeeStatus(tracker, "Editing...")) << "Enter returns to editing";
    ASSERT_TRUE(tracker.Keys({"F11"}));
    ASSERT_TRUE(dialogs.Confirm(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    ASSERT_TRUE(SeeStatus(tracker, "File Saved..."));
    const std::optional<std::string> saved = ReadFile(songFile);
    ASSERT_TRUE(saved) << "no song file named \"trust\"";
    EXPECT_TRUE(WaitUntil([&] { return tracker.Title().rfind("Vexa Tracker", 0) == 0; }, 5))
        << "the title still marks the saved song as unsaved: " << tracker.Title();

    // Load it again, then undo: the loaded song stays, on screen and on disk.
    ASSERT_TRUE(tracker.Keys({"F12"}));
    ASSERT_TRUE(dialogs.ChooseFile(songFile, &error)) << error;
    ASSERT_TRUE(tracker.Focus());
    ASSERT_TRUE(SeeStatus(tracker, "File Loaded..."));
    ASSERT_TRUE(tracker.Click(597, 346));  // "undo"
    PauseMs(300);
    ASSERT_TRUE(SeeRows(tracker, {"00: C-381" + EMPTY.substr(6), "05: A-381" + EMPTY.substr(6)},
                        "undo-after-load"));
    ASSERT_TRUE(tracker.Keys({"F11"}));
    ASSERT_TRUE(dialogs.Confirm(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    EXPECT_EQ(ReadFile(songFile), saved) << "undo after the load changed the song";

    // An edit (still in editing mode), then close: Cancel keeps the program running, Save
    // writes the song and ends it.
    ASSERT_TRUE(tracker.Keys({"Down"}));
    ASSERT_TRUE(tracker.TypeText("p", 40));
    EXPECT_TRUE(WaitUntil([&] { return tracker.Title().rfind("*", 0) == 0; }, 5));
    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(dialogs.AnswerSaveQuestion("Escape", &error)) << error;
    PauseMs(500);
    ASSERT_TRUE(tracker.Running()) << "Cancel ended the program";
    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(dialogs.AnswerSaveQuestion("alt+s", &error)) << error;
    ASSERT_TRUE(tracker.WaitForExit(20));
    EXPECT_EQ(tracker.ExitStatus(), 0);
    const std::optional<std::string> withEdit = ReadFile(songFile);
    ASSERT_TRUE(withEdit);
    EXPECT_NE(withEdit, saved) << "Save in the close question did not write the edit";
    EXPECT_FALSE(RecoveryKept());
  }

  // SIGTERM after an edit: the copy is written on the way out.
  {
    TrackerSession tracker(Options());
    Start(tracker);
    ASSERT_TRUE(tracker.Keys({"space"}));
    ASSERT_TRUE(SeeStatus(tracker, "Editing..."));
    ASSERT_TRUE(tracker.TypeText("y", 40));
    ASSERT_TRUE(SeeRows(tracker, {"00: C-281" + EMPTY.substr(6)}, "before-sigterm"));
    ASSERT_TRUE(tracker.Signal(SIGTERM));
    ASSERT_TRUE(tracker.WaitForExit(20));
    EXPECT_EQ(tracker.ExitStatus(), 128 + SIGTERM);
    EXPECT_TRUE(RecoveryKept()) << "no recovery copy after SIGTERM";
  }
  StartAndRestore({"00: C-281" + EMPTY.substr(6)}, "restored-after-sigterm");

  // kill -9 a few seconds after an edit: the copy written in the background is offered.
  {
    TrackerSession tracker(Options());
    Start(tracker);
    ASSERT_TRUE(tracker.Keys({"space"}));
    ASSERT_TRUE(SeeStatus(tracker, "Editing..."));
    ASSERT_TRUE(tracker.TypeText("x", 40));
    ASSERT_TRUE(SeeRows(tracker, {"00: D-281" + EMPTY.substr(6)}, "before-kill"));
    ASSERT_TRUE(RecoveryWritten(30)) << "no recovery copy within 30 s of the edit";
    ASSERT_TRUE(tracker.Signal(SIGKILL));
    ASSERT_TRUE(tracker.WaitForExit(20));
  }
  StartAndRestore({"00: D-281" + EMPTY.substr(6)}, "restored-after-kill");
}

}  // namespace
}  // namespace vexa_test
