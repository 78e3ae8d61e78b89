// SIGTERM while a desktop dialog is open, on the real program with a zenity that never answers:
// the program ends within a second with status 128 + 15 and the dialog with it. The unsaved
// song asked about on closing is in the recovery copy; a copy offered at the next start stays
// as it was, since a question the signal closed is no "no".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/e2e/harness.h"
#include "tests/e2e/process.h"
#include "tests/support/temp_folder.h"

namespace vexa_test {
namespace {

namespace fs = std::filesystem;

class SignalDuringDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
    fs::create_directories(Bin());
    // Notes that it shows, and the question it was asked; then waits for good.
    ASSERT_TRUE(WriteFile(Bin() + "/zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" +
                                                 scratch.Path() + "/asked'\necho $$ > '" +
                                                 scratch.Path() + "/shown'\nexec sleep 600\n"));
    fs::permissions(Bin() + "/zenity", fs::perms::owner_all);
  }
  std::string Bin() const { return scratch.Path() + "/bin"; }
  TrackerOptions Options() {
    TrackerOptions options;
    options.appFolder = scratch.Path() + "/app";
    options.env = DesktopFoldersIn(scratch.Path() + "/home");
    options.env.push_back("PATH=" + Bin() + ":/usr/bin:/bin");
    return options;
  }
  // The recovery copies in the state folder (not the locks beside them) and what they hold.
  std::map<std::string, std::string> Copies() const {
    std::map<std::string, std::string> copies;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(scratch.Path() + "/home/state/vexa-tracker", error)) {
      const std::string name = entry.path().filename().string();
      if (name[0] == '.' || entry.path().extension() != ".dat" || !entry.is_regular_file()) {
        continue;
      }
      copies[name] = ReadFile(entry.path().string()).value_or("");
    }
    return copies;
  }
  // Waits for the dialog, sends SIGTERM and checks the end: within a second, status 128 + 15,
  // and the dialog gone.
  void TerminateDuringDialog(TrackerSession& tracker) {
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(scratch.Path() + "/shown").has_value(); }, 20))
        << "no dialog shown";
    const int dialog = std::atoi(ReadFile(scratch.Path() + "/shown")->c_str());
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(tracker.Signal(SIGTERM));
    ASSERT_TRUE(tracker.WaitForExit(10)) << "still running 10 s after SIGTERM";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(tracker.ExitStatus(), 128 + SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return kill(dialog, 0) != 0; }, 2)) << "the dialog still runs";
    fs::remove(scratch.Path() + "/shown");
  }

  TempFolder scratch;
};

TEST_F(SignalDuringDialog, EndsWithinASecondAndLosesNothing) {
  // An unsaved note, then the close request: the save question stays open.
  {
    TrackerSession tracker(Options());
    std::string error;
    ASSERT_TRUE(tracker.Start(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    ASSERT_TRUE(tracker.Keys({"space"}));
    ASSERT_TRUE(tracker.TypeText("q", 40));
    ASSERT_TRUE(WaitUntil([&] { return tracker.Title().rfind("*", 0) == 0; }, 10))
        << "the note did not make the song unsaved";
    ASSERT_TRUE(tracker.RequestClose());
    TerminateDuringDialog(tracker);
  }
  const std::map<std::string, std::string> copies = Copies();
  ASSERT_EQ(copies.size(), 1u) << "no recovery copy of the unsaved note";

  // The next start offers the copy; SIGTERM while the offer is open keeps it.
  {
    TrackerSession tracker(Options());
    std::string error;
    ASSERT_TRUE(tracker.Start(&error)) << error;
    TerminateDuringDialog(tracker);
    EXPECT_NE(ReadFile(scratch.Path() + "/asked").value_or("").find("Restore"), std::string::npos)
        << "the dialog was not the restore offer";
  }
  EXPECT_TRUE(Copies() == copies) << "the offered copy changed or went";
}

}  // namespace
}  // namespace vexa_test
