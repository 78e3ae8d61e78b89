// A song changed on disk while the tracker holds it: the tracker loads a song named on its command
// line, another program writes the file, and F11 says so in the desktop's box before replacing
// it. Escape keeps the other program's file ("Not Replaced..."); OK replaces it; the next save,
// with nothing changed since, asks the usual question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

namespace vexa_test {
namespace {

constexpr const char* kChangedTitle = "File Changed";

TEST(ChangedSong, F11AsksBeforeReplacingAFileChangedOnDisk) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  TempDir folder("vexa-changed");
  const std::string song = folder.Path() + "/tune";
  const std::optional<std::string> example =
      ReadFile(std::string(VEXA_SOURCE_DIR) + "/data/songs/example.dat");
  ASSERT_TRUE(example);
  ASSERT_TRUE(WriteFile(song, *example));
  TrackerOptions options;
  options.arguments = {song};
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  EXPECT_EQ(AwaitStatus(tracker, reader, "File Loaded..."), "");

  // Another program writes the file (the tracker saves the example song byte for byte, so what
  // it writes later is told apart from this).
  const std::string other = "written by another program\n";
  ASSERT_TRUE(WriteFile(song, other));

  DialogUser dialogs;
  ASSERT_TRUE(tracker.Keys({"F11"}));
  const std::string question = dialogs.WaitForDialog(kChangedTitle);
  ASSERT_FALSE(question.empty()) << "no question about the changed file";
  ASSERT_TRUE(dialogs.CloseWith(question, "Escape"));
  ASSERT_TRUE(tracker.Focus());
  EXPECT_EQ(AwaitStatus(tracker, reader, "Not Replaced..."), "");
  EXPECT_EQ(ReadFile(song), other);

  ASSERT_TRUE(tracker.Keys({"F11"}));
  ASSERT_TRUE(dialogs.ConfirmTitled(kChangedTitle, &error)) << error;
  ASSERT_TRUE(tracker.Focus());
  EXPECT_EQ(AwaitStatus(tracker, reader, "File Saved..."), "");
  EXPECT_EQ(ReadFile(song), example);

  // Nothing changed since this save: the usual question.
  ASSERT_TRUE(tracker.Keys({"F11"}));
  ASSERT_TRUE(dialogs.Confirm(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  ASSERT_TRUE(tracker.RequestClose());
  EXPECT_TRUE(tracker.WaitForExit(20));
}

}  // namespace
}  // namespace vexa_test
