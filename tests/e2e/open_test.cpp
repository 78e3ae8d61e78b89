// A song named on the command line: the tracker starts with it loaded (a relative path is taken
// from the working folder), and F11 saves it back to that file. A file that is no song, or no
// file at all, gives the empty song and "Loading Failed!".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

namespace vexa_test {
namespace {

namespace fs = std::filesystem;

const char* const EMPTY_ROW = "01: ---00 ---00 ---00 ---00";

TEST(OpenFromCommandLine, SongStartsLoadedAndSavesBackToItsFile) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  TempDir app("vexa-open");
  const std::string song = app.Path() + "/data/songs/example.dat";
  fs::create_directories(app.Path() + "/data/songs");
  fs::copy_file(std::string(VEXA_SOURCE_DIR) + "/data/songs/example.dat", song);
  TrackerOptions options;
  options.appFolder = app.Path();
  // Relative to the session's working folder (a folder two levels below the system's temporary
  // folder, as this test's folder is one level below it), as a user types it.
  options.arguments = {"../../" + fs::relative(song, fs::temp_directory_path()).string()};
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  std::optional<Image> shot = tracker.WaitForWindowImage(
      [&](const Image& s) { return reader.Status(s) == "File Loaded..."; }, 10);
  ASSERT_TRUE(shot) << tracker.Stderr();
  EXPECT_EQ(reader.SongName(*shot), "example.dat");
  EXPECT_EQ(reader.Row(*shot, 0).substr(0, 9), "00: A-261") << reader.Row(*shot, 0);

  // A change, saved with F11: the same file holds it.
  ASSERT_TRUE(SetSpinner(tracker, reader, spinners::SPEED, 5, &error)) << error;
  ASSERT_TRUE(tracker.Keys({"F11"}));
  DialogUser dialogs;
  ASSERT_TRUE(dialogs.Confirm(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  EXPECT_TRUE(tracker.WaitForWindowImage(
      [&](const Image& s) { return reader.Status(s) == "File Saved..."; }, 10));
  const std::optional<std::string> saved = ReadFile(song);
  ASSERT_TRUE(saved && saved->size() > 7);
  EXPECT_EQ((*saved)[5], '\x05') << "the speed was not saved into the file";
  EXPECT_EQ(
      std::distance(fs::directory_iterator(app.Path() + "/data/songs"), fs::directory_iterator()),
      1);
  ASSERT_TRUE(tracker.RequestClose());
  EXPECT_TRUE(tracker.WaitForExit(20));
}

TEST(OpenFromCommandLine, ABadFileGivesTheEmptySongAndLoadingFailed) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  TempDir files("vexa-open-bad");
  ASSERT_TRUE(WriteFile(files.Path() + "/empty.dat", ""));
  for (const char* name : {"empty.dat", "missing.dat"}) {
    TrackerOptions options;
    options.arguments = {files.Path() + "/" + std::string(name)};
    TrackerSession tracker(options);
    std::string error;
    ASSERT_TRUE(tracker.Start(&error)) << error;
    std::optional<Image> shot = tracker.WaitForWindowImage(
        [&](const Image& s) { return reader.Status(s) == "Loading Failed!"; }, 10);
    ASSERT_TRUE(shot) << name;
    EXPECT_EQ(reader.Row(*shot, 1), EMPTY_ROW) << name;
    ASSERT_TRUE(tracker.RequestClose());
    EXPECT_TRUE(tracker.WaitForExit(20));
    EXPECT_EQ(tracker.ExitStatus(), 0);
  }
}

}  // namespace
}  // namespace vexa_test
