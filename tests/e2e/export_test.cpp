// Ctrl+E in the real program: the desktop's save box asks for the WAV file, the export runs
// while the screen keeps drawing and ends with "Exported …", and the file equals what
// vexa-render writes for the same song, byte for byte. Escape stops a long export and leaves no
// file behind, and so does closing the program. Ctrl+E in editing mode writes no note, and keys
// with Ctrl or Alt held are no commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/text.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"
#include "tracker/song/song.h"
#include "tracker/song/song_text.h"

namespace vexa_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* EXPORT_TITLE = "Export the Song as WAV";

// A song of 99 positions at speed 16 with a held note: over sixteen minutes to render, so an
// export of it is still running when Escape comes.
std::string LongSong() {
  Song song;
  song.ClearPatterns();
  song.speed = 16;
  song.lengthRows = 99 * ROWS_PER_PATTERN;
  song.instrumentTable[8] = 4;     // WAV: triangle
  song.instrumentTable[12] = 255;  // ENV: fifty seconds
  WriteCell(song.notes[1], 0, u'q');
  WriteCell(song.volumes[1], 0, u'8');
  WriteCell(song.instruments[1], 0, u'1');
  WriteCell(song.octaves[1], 0, u'2');
  return EncodeUtf8(BuildSongText(song));
}

// The running processes whose command line names the file.
int RenderersWriting(const std::string& path) {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::optional<std::string> line = ReadFile(entry.path().string() + "/cmdline");
    if (line && line->find(path + '\0') != std::string::npos) ++count;
  }
  return count;
}

TEST(Export, CtrlEWritesWhatVexaRenderWritesAndEscapeOrClosingStopsIt) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  TempDir out("vexa-export");
  TrackerOptions options;
  options.env = DesktopFoldersIn(out.Path() + "/desktop");
  TrackerSession tracker(options);
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());
  const std::string songs = tracker.DataFolder() + "/songs";
  const std::string example = std::string(VEXA_SOURCE_DIR) + "/data/songs/example.dat";
  fs::copy_file(example, songs + "/example.dat");
  ASSERT_TRUE(WriteFile(songs + "/long.dat", LongSong()));
  const auto statusIs = [&](const std::string& text, double seconds) {
    return tracker.WaitForWindowImage([&](const Image& s) { return reader.Status(s) == text; },
                                      seconds);
  };
  DialogUser dialogs;

  // Space with Ctrl or Alt held is no command: the tracker stays in standby.
  ASSERT_TRUE(statusIs("Standby...", 10));
  ASSERT_TRUE(tracker.Keys({"ctrl+space", "alt+space", "alt+F1"}));
  PauseMs(300);
  ASSERT_TRUE(statusIs("Standby...", 1)) << "a key with Ctrl or Alt acted";

  // In editing mode Ctrl+E opens the save box and writes nothing into the pattern.
  ASSERT_TRUE(tracker.Keys({"space"}));
  ASSERT_TRUE(statusIs("Editing...", 10));
  ASSERT_TRUE(tracker.Keys({"ctrl+e"}));
  const std::string box = dialogs.WaitForDialog(EXPORT_TITLE);
  ASSERT_FALSE(box.empty()) << "no save box";
  ASSERT_TRUE(dialogs.CloseWith(box, "Escape"));
  std::optional<Image> shot = statusIs("Not Exported...", 10);
  ASSERT_TRUE(shot);
  EXPECT_EQ(reader.Row(*shot, 1), "01: ---00 ---00 ---00 ---00");
  ASSERT_TRUE(tracker.Keys({"space"}));

  // The example song, loaded and exported.
  ASSERT_TRUE(tracker.Keys({"F12"}));
  ASSERT_TRUE(dialogs.ChooseFile(songs + "/example.dat", &error)) << error;
  ASSERT_TRUE(statusIs("File Loaded...", 10));
  const std::string exported = out.Path() + "/ex.wav";
  ASSERT_TRUE(tracker.Focus());
  ASSERT_TRUE(tracker.Keys({"ctrl+e"}));
  ASSERT_TRUE(dialogs.SaveAs(EXPORT_TITLE, exported, &error)) << error;
  EXPECT_TRUE(statusIs("Exported ex.wav", 60)) << tracker.Stderr();

  ProcessOptions render;
  render.argv = {std::string(VEXA_BINARY_DIR) + "/vexa-render", example,
                 out.Path() + "/reference.wav"};
  const ProcessResult rendered = RunProcess(render, 120);
  ASSERT_TRUE(rendered.exited && rendered.exitStatus == 0) << rendered.err;
  const std::optional<std::string> ours = ReadFile(exported);
  ASSERT_TRUE(ours) << "no exported file";
  EXPECT_GT(ours->size(), 44u * 1000);
  EXPECT_TRUE(*ours == ReadFile(out.Path() + "/reference.wav"))
      << "the export differs from vexa-render's file";

  // A long song: the progress shows while the screen keeps drawing, Escape stops it.
  ASSERT_TRUE(tracker.Keys({"F12"}));
  ASSERT_TRUE(dialogs.ChooseFile(songs + "/long.dat", &error)) << error;
  ASSERT_TRUE(statusIs("File Loaded...", 10));
  ASSERT_TRUE(tracker.Focus());
  const std::string stopped = out.Path() + "/long.wav";
  ASSERT_TRUE(tracker.Keys({"ctrl+e"}));
  ASSERT_TRUE(dialogs.SaveAs(EXPORT_TITLE, stopped, &error)) << error;
  ASSERT_TRUE(tracker.Focus());
  shot = tracker.WaitForWindowImage(
      [&](const Image& s) {
        const std::string status = reader.Status(s);
        return status.rfind("Export ", 0) == 0 && status.back() == '%' && status != "Export 0%";
      },
      30);
  ASSERT_TRUE(shot) << "no progress shown";
  ASSERT_TRUE(tracker.Keys({"Escape"}));
  EXPECT_TRUE(statusIs("Export Stopped!", 20));
  EXPECT_FALSE(fs::exists(stopped));
  // Nothing else is left in the folder either: no hidden partial file.
  for (const fs::directory_entry& entry : fs::directory_iterator(out.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "ex.wav" || name == "reference.wav" || name == "desktop") << name;
  }

  // Closing the program while an export runs stops the renderer too.
  const std::string unfinished = out.Path() + "/unfinished.wav";
  ASSERT_TRUE(tracker.Keys({"ctrl+e"}));
  ASSERT_TRUE(dialogs.SaveAs(EXPORT_TITLE, unfinished, &error)) << error;
  ASSERT_TRUE(tracker.Focus());
  ASSERT_TRUE(WaitUntil([&] { return RenderersWriting(unfinished) > 0; }, 10));
  ASSERT_TRUE(tracker.RequestClose());
  EXPECT_TRUE(tracker.WaitForExit(20));
  EXPECT_TRUE(WaitUntil([&] { return RenderersWriting(unfinished) == 0; }, 10))
      << "vexa-render still runs after the tracker ended";
  EXPECT_FALSE(fs::exists(unfinished));
}

}  // namespace
}  // namespace vexa_test
