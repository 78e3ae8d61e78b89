// The program started from a folder whose name is not ASCII: its pictures, font and sounds are
// found (the screen has its text), and a song saved by name lands in its own songs folder. The
// folder's name is kept as the bytes the system gives, so a name that is not even UTF-8 works.
// A typed name that climbs out of the songs folder writes nothing and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

namespace vexa_test {
namespace {

namespace fs = std::filesystem;

// Every file under the folder, for seeing that nothing was written.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ForeignFolder, RunsAndSavesFromAFolderNamedWithNonAsciiLetters) {
  struct Case {
    const char* what;
    std::string name;
  };
  const Case cases[] = {
      {"UTF-8 umlauts and an emoji", "M\xC3\xBCsik \xC3\xA4\xC3\xB6 \xF0\x9F\x8E\xB5"},
      {"Latin-1 bytes, not UTF-8", "M\xFCsik \xE4\xF6"},
  };
  const ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder("vexa-foreign");
    TrackerOptions options;
    options.appFolder = folder.Path() + "/" + c.name;
    TrackerSession tracker(options);
    std::string error;
    ASSERT_TRUE(tracker.Start(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    EXPECT_TRUE(tracker.WaitForWindowImage(
        [&](const Image& shot) { return shot.CountColor(TEXT_COLOUR) > 5000; }, 20))
        << "no text on the screen: the data folder was not found";

    ASSERT_TRUE(tracker.Click(100, 450));
    ASSERT_TRUE(tracker.TypeText("tune", 100));
    ASSERT_TRUE(tracker.Keys({"Return", "F11"}));
    DialogUser user;
    ASSERT_TRUE(user.Confirm(&error)) << error;
    ASSERT_TRUE(tracker.Focus());
    EXPECT_TRUE(tracker.WaitForWindowImage(
        [&](const Image& shot) { return reader.Status(shot) == "File Saved..."; }, 20))
        << "not saved";
    EXPECT_TRUE(fs::is_regular_file(options.appFolder + "/data/songs/tune"));

    ASSERT_TRUE(tracker.RequestClose());
    ASSERT_TRUE(tracker.WaitForExit(20));
    EXPECT_EQ(tracker.ExitStatus(), 0) << tracker.Stderr();
    EXPECT_EQ(tracker.Stdout().find("Runtime Error"), std::string::npos) << tracker.Stdout();
    EXPECT_EQ(tracker.Stderr().find("cannot load"), std::string::npos) << tracker.Stderr();
  }
}

TEST(ForeignFolder, TypingAnEscapingNameAndF11WritesNothing) {
  TempDir folder("vexa-escape");
  TrackerOptions options;
  options.appFolder = folder.Path() + "/app";
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  const ScreenReader reader;
  const std::vector<std::string> before = FilesUnder(folder.Path());
  ASSERT_TRUE(tracker.Click(100, 450));
  ASSERT_TRUE(tracker.TypeText("../escape", 100));
  ASSERT_TRUE(tracker.Keys({"Return", "F11"}));
  EXPECT_TRUE(tracker.WaitForWindowImage(
      [&](const Image& shot) { return reader.Status(shot) == "Invalid Name!"; }, 20))
      << "the status does not say why nothing was saved";
  EXPECT_EQ(FilesUnder(folder.Path()), before);
  ASSERT_TRUE(tracker.RequestClose());
  ASSERT_TRUE(tracker.WaitForExit(20));
}

}  // namespace
}  // namespace vexa_test
