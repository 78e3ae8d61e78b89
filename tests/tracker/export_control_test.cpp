// Ctrl+E and the keys around it, on the whole tracker with a recording exporter: the save box's
// answer becomes the export's file (".wav" added when missing), the song's text is what a save
// writes, the status line follows the export to its end, Escape stops it; keys pressed with
// Ctrl held are neither notes nor commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/key_codes.h"
#include "tests/support/fakes/fake_tracker.h"
#include "tests/support/tracker_setup.h"
#include "tracker/song/song_text.h"

namespace {

class RecordingExport : public SongExport {
 public:
  bool Start(const String& songText, const std::string& wavPath, std::string* error) override {
    texts.push_back(songText);
    paths.push_back(wavPath);
    if (!startError.empty()) {
      *error = startError;
      return false;
    }
    next.state = ExportProgress::RUNNING;
    return true;
  }
  ExportProgress Poll() override {
    const ExportProgress now = next;
    if (now.state != ExportProgress::RUNNING) next = ExportProgress();
    return now;
  }
  void Cancel() override { ++cancels; }

  std::vector<String> texts;
  std::vector<std::string> paths;
  std::string startError;
  ExportProgress next;
  int cancels = 0;
};

struct ExportFixture {
  // One update first, as a running program has had: the spinners bring the current
  // instrument into range.
  ExportFixture() {
    t.engine->UseExporter(exporter);
    t.Update();
  }
  // Ctrl+E as the window delivers it: Ctrl down, E pressed, one update.
  void CtrlE() {
    t.PressKey(KEY_CONTROL);
    t.PressKey('E');
    t.Update();
    t.ReleaseKey('E');
    t.ReleaseKey(KEY_CONTROL);
  }
  String Status() const { return TrackerSetup::Status(*t.engine).text; }

  FakeTracker t;
  FakeSongDialogs& requester = t.dialogs;
  RecordingExport exporter;
};

TEST(ExportControl, SaveBoxAnswerIsExportedWithProgressAndResult) {
  ExportFixture f;
  TrackerSetup::Song(*f.t.engine).name = u"tune.dat";
  f.requester.AnswerFile(u"/music/Tune.WAV");
  f.CtrlE();
  ASSERT_EQ(f.requester.calls.size(), 1u);
  EXPECT_EQ(f.requester.calls[0].title, u"Export the Song as WAV");
  EXPECT_TRUE(f.requester.calls[0].save);
  EXPECT_EQ(f.requester.calls[0].filter, u"Wave:wav");
  EXPECT_EQ(f.requester.calls[0].initialPath, u"data/songs/tune.wav");
  ASSERT_EQ(f.exporter.paths, std::vector<std::string>{"/music/Tune.WAV"});
  EXPECT_TRUE(f.exporter.texts[0] == BuildSongText(TrackerSetup::Song(*f.t.engine)));
  EXPECT_EQ(f.Status(), u"Export 0%");

  f.exporter.next.percent = 42;
  f.t.Update();
  EXPECT_EQ(f.Status(), u"Export 42%");
  // Ctrl+E while an export runs starts no second one.
  f.CtrlE();
  EXPECT_EQ(f.requester.calls.size(), 1u);
  f.exporter.next.state = ExportProgress::DONE;
  f.t.Update();
  EXPECT_EQ(f.Status(), u"Exported Tune.WAV");
  f.t.Update();
  EXPECT_EQ(f.Status(), u"Exported Tune.WAV");
  EXPECT_EQ(f.exporter.cancels, 0);
}

TEST(ExportControl, NamesFailuresAndStops) {
  const struct {
    const char* name;
    std::string startError;
    ExportProgress::State end;
    std::string reason;
    bool escape;
    String status;
  } kCases[] = {
      {"dialog cancelled", "", ExportProgress::IDLE, "", false, u"Not Exported..."},
      {"no renderer", "no renderer at /x/vexa-render", ExportProgress::IDLE, "", false,
       u"No vexa-render!"},
      {"unwritable file", "", ExportProgress::FAILED, "cannot write /ro/a.wav: Read-only", false,
       u"Can't Write WAV"},
      {"other failure", "", ExportProgress::FAILED, "cannot read song /tmp/x", false,
       u"Export Failed!"},
      {"stopped with Escape", "", ExportProgress::CANCELLED, "", true, u"Export Stopped!"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExportFixture f;
    if (std::string(c.name) != "dialog cancelled") f.requester.AnswerFile(u"/music/a");
    f.exporter.startError = c.startError;
    f.CtrlE();
    if (f.exporter.next.state == ExportProgress::RUNNING) {
      EXPECT_EQ(f.exporter.paths, std::vector<std::string>{"/music/a.wav"});
      if (c.escape) {
        f.t.TapKey(KEY_ESCAPE);
        EXPECT_EQ(f.exporter.cancels, 1);
      }
      f.exporter.next.state = c.end;
      f.exporter.next.reason = c.reason;
      f.t.Update();
    }
    EXPECT_EQ(f.Status(), c.status);
  }
}

// With Ctrl held, keys that are notes or commands on their own do nothing.
TEST(ExportControl, KeysWithCtrlAreNeitherNotesNorCommands) {
  const int kKeys[] = {KEY_SPACE, KEY_F1, KEY_F2,  KEY_INSERT, KEY_BACKSPACE, KEY_DOWN,
                       KEY_F5,    KEY_F9, KEY_F10, KEY_F11,    KEY_F12,       'Q'};
  for (int key : kKeys) {
    SCOPED_TRACE(key);
    ExportFixture f;
    Tracker& e = *f.t.engine;
    f.t.TapKey(KEY_SPACE);  // editing
    ASSERT_EQ(TrackerSetup::Status(e).mode, MODE_EDITING);
    const String notes = TrackerSetup::Song(e).notes[1];
    const int row = TrackerSetup::Editor(e).CursorRow();
    const int length = TrackerSetup::Song(e).lengthRows;
    f.t.PressKey(KEY_CONTROL);
    f.t.PressKey(key);
    f.t.TypeChar('q');  // a character a keyboard might still deliver
    f.t.Update(3);
    f.t.ReleaseKey(key);
    f.t.ReleaseKey(KEY_CONTROL);
    f.t.Update();
    EXPECT_EQ(TrackerSetup::Status(e).mode, MODE_EDITING);
    EXPECT_TRUE(TrackerSetup::Song(e).notes[1] == notes);
    EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), row);
    EXPECT_EQ(TrackerSetup::Song(e).lengthRows, length);
    EXPECT_EQ(TrackerSetup::Player(e).channelEnabled[1], 1.0f);
    EXPECT_TRUE(f.requester.calls.empty());
  }
}

}  // namespace
