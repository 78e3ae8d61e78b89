// A user works while the song plays, on the real program: a pattern looped with F3 is heard again
// and again while the position stays; notes typed while recording from editing mode are saved at
// the rows that were playing and heard again at the next pass; with follow off the pattern and
// the cursor stay where the user works while the song plays, and follow is remembered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "tests/e2e/capture_analysis.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"
#include "tracker/song/song.h"
#include "tracker/song/song_text.h"

namespace vexa_test {
namespace {

// Where the play state and follow are shown.
constexpr int kPlayStateX = 308;
constexpr int kPlayStateY = 408;

struct Session {
  TempDir scratch{"vexa-record"};
  std::string wav = scratch.Path() + "/capture.wav";
  ScreenReader reader;
  std::unique_ptr<TrackerSession> tracker;
  std::string error;

  explicit Session(bool capture) {
    TrackerOptions options;
    if (capture) options.audioConfig = WaveAudioConfig(wav);
    tracker = std::make_unique<TrackerSession>(options);
  }
  bool Start() {
    if (!reader.Ok() || !tracker->Start(&error) || !tracker->Focus()) return false;
    return Await("start", [&](const Image& s) { return reader.Status(s) == "Standby..."; });
  }
  bool Await(const std::string& what, const std::function<bool(const Image&)>& check,
             double seconds = 10) {
    if (tracker->WaitForWindowImage(check, seconds)) return true;
    if (auto last = tracker->CaptureWindow()) KeepImage(*last, "record_" + what + ".png");
    error = "the screen never showed " + what;
    return false;
  }
  std::string PlayState(const Image& shot) const {
    std::string text = reader.Text(shot, TEXT_COLOUR, kPlayStateX, kPlayStateY, 25);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // The first row shown (the row the player plays next while the view follows it).
  int TopRow(const Image& shot) const {
    const std::string row = reader.Text(shot, {TEXT_COLOUR, BEAT_COLOUR}, 0, 12, 2);
    char* end = nullptr;
    const long value = std::strtol(row.c_str(), &end, 16);
    return end && *end == '\0' && !row.empty() ? static_cast<int>(value) : -1;
  }
  int TopPosition(const Image& shot) const {
    const std::optional<int> position = reader.HexValue(shot, 297 + 11, 12);
    return position ? *position : -1;
  }
  // Seconds of capture written so far.
  double CaptureSeconds() const {
    Capture capture;
    return LoadCapture(wav, &capture) ? capture.Seconds() : 0;
  }
};

// The semitone (relative to "C-2") of a note key of the German layout at edit octave 2.
int Semitone(char key) {
  return NoteKeyCode(static_cast<char16_t>(key)) + 12 * 2 - 24;
}

TEST(RecordJourney, APatternLoopedWithF3RepeatsItsNotesWhileThePositionStays) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  Session s(true);
  ASSERT_TRUE(s.Start()) << s.error;
  TrackerSession& tracker = *s.tracker;

  // A song of two positions: pattern 0 with four notes eight rows apart, then the empty pattern
  // 1, which a song played on would reach. The triangle with ENV 1 dies away within a row pair.
  const std::string keys = "qetu";
  ASSERT_TRUE(SetSpinner(tracker, s.reader, spinners::WAV, 4, &s.error)) << s.error;
  ASSERT_TRUE(SetSpinner(tracker, s.reader, spinners::LENGTH, 2, &s.error)) << s.error;
  ASSERT_TRUE(tracker.Keys({"space"}));
  ASSERT_TRUE(
      s.Await("editing", [&](const Image& i) { return s.reader.Status(i) == "Editing..."; }));
  // Each note on channel 1 after a click on its cell (pattern row 8k is screen row 8k + 1).
  for (size_t k = 0; k < keys.size(); ++k) {
    ASSERT_TRUE(tracker.Click(60, 12 * (static_cast<int>(8 * k) + 1) + 6));
    ASSERT_TRUE(tracker.TypeText(std::string(1, keys[k]), 60));
  }
  ASSERT_TRUE(tracker.Keys({"Next"}));
  ASSERT_TRUE(SetSpinner(tracker, s.reader, spinners::ORDER, 1, &s.error)) << s.error;
  ASSERT_TRUE(tracker.Keys({"Prior", "space"}));
  ASSERT_TRUE(s.Await("the song typed", [&](const Image& i) {
    return s.reader.Status(i) == "Standby..." &&
           s.reader.Row(i, 8) == "08: E-381 ---00 ---00 ---00" &&
           s.reader.Position(i, 1) == " 01: 01";
  }));
  PauseMs(500);  // the last preview has died away

  const double playFrom = s.CaptureSeconds();
  ASSERT_TRUE(tracker.Keys({"F3"}));
  ASSERT_TRUE(s.Await("the loop", [&](const Image& i) {
    return s.reader.Status(i) == "Playing..." && s.PlayState(i) == "Playing loop  Follow: on";
  }));
  // Three passes and a half (a pass is 32 rows of 4 ticks, 2.51 s); the position stays 0.
  const double passSeconds = 32 * 4 * TICK_SECONDS;
  std::vector<int> rowsSeen;
  for (int look = 0; look < 18; ++look) {
    PauseMs(450);
    const std::optional<Image> shot = tracker.CaptureWindow();
    ASSERT_TRUE(shot);
    EXPECT_EQ(s.TopPosition(*shot), 0) << "look " << look;
    rowsSeen.push_back(s.TopRow(*shot));
  }
  ASSERT_TRUE(tracker.Keys({"F3"}));
  ASSERT_TRUE(
      s.Await("stopped", [&](const Image& i) { return s.reader.Status(i) == "Standby..."; }));
  // The view followed the rows round the pattern: it came back to an earlier row at least twice.
  int wraps = 0;
  for (size_t k = 1; k < rowsSeen.size(); ++k) wraps += rowsSeen[k] < rowsSeen[k - 1];
  EXPECT_GE(wraps, 2) << "rows seen did not wrap round the pattern";

  ASSERT_TRUE(tracker.RequestClose());
  DialogUser dialogs;
  ASSERT_TRUE(dialogs.AnswerSaveQuestion("alt+d", &s.error)) << s.error;
  ASSERT_TRUE(tracker.WaitForExit(20));

  KeepFile(s.wav, "record_loop.wav");
  Capture capture;
  ASSERT_TRUE(LoadCapture(s.wav, &capture));
  const std::vector<double> onsets = OnsetsBetween(capture, playFrom, capture.Seconds());
  ASSERT_GE(onsets.size(), 12u) << "onsets at " << Join(onsets);
  // Every note eight rows after the one before, pattern 1's silence never heard, and the same
  // four notes in every pass.
  const double rowPairSeconds = 8 * 4 * TICK_SECONDS;
  for (size_t k = 0; k < onsets.size(); ++k) {
    if (k > 0) {
      // Within two updates (a loaded machine may run one late); a row off would be 78 ms.
      EXPECT_NEAR(onsets[k] - onsets[k - 1], rowPairSeconds, 2 * TICK_SECONDS) << "onset " << k;
    }
    if (k >= 4) {
      EXPECT_NEAR(onsets[k] - onsets[k - 4], passSeconds, 2 * TICK_SECONDS) << "onset " << k;
    }
    const double hz = PitchBetween(capture, onsets[k] + 0.01, onsets[k] + 0.08);
    const double expected = NoteHz(Semitone(keys[k % 4]));
    EXPECT_NEAR(hz, expected, expected * 0.01) << "onset " << k << " at " << onsets[k];
  }
}

TEST(RecordJourney, NotesTypedWhileRecordingAreSavedAtTheRowsPlayingAndHeardAtTheNextPass) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  Session s(true);
  ASSERT_TRUE(s.Start()) << s.error;
  TrackerSession& tracker = *s.tracker;

  // Speed 8 (rows of 157 ms, a pass of 5 s) and the triangle, ENV 1.
  ASSERT_TRUE(SetSpinner(tracker, s.reader, spinners::WAV, 4, &s.error)) << s.error;
  ASSERT_TRUE(SetSpinner(tracker, s.reader, spinners::SPEED, 8, &s.error)) << s.error;
  ASSERT_TRUE(tracker.Keys({"space"}));
  ASSERT_TRUE(
      s.Await("editing", [&](const Image& i) { return s.reader.Status(i) == "Editing..."; }));

  const double playFrom = s.CaptureSeconds();
  ASSERT_TRUE(tracker.Keys({"F2"}));
  ASSERT_TRUE(s.Await("recording", [&](const Image& i) {
    return s.reader.Status(i) == "Recording..." && s.TopRow(i) >= 3;
  }));

  // Eight notes, each bracketed by the rows shown just before and just after its key: the row
  // heard is the one above the first row shown.
  const std::string keys = "qwertzui";
  std::vector<int> before, after;
  for (const char key : keys) {
    const std::optional<Image> first = tracker.CaptureWindow();
    ASSERT_TRUE(first);
    ASSERT_TRUE(tracker.TypeText(std::string(1, key), 0));
    const std::optional<Image> second = tracker.CaptureWindow();
    ASSERT_TRUE(second);
    before.push_back(s.TopRow(*first) - 1);
    after.push_back(s.TopRow(*second) - 1);
    PauseMs(150);
  }
  ASSERT_LT(after.back(), 31) << "the notes took longer than a pass (a slow machine?)";
  // The next pass plays all eight; the one after would start them again 5 s after the first.
  PauseMs(5300);
  ASSERT_TRUE(tracker.Keys({"space"}));
  ASSERT_TRUE(
      s.Await("standby", [&](const Image& i) { return s.reader.Status(i) == "Standby..."; }));

  // Saved after Space: name, F11, the confirmation.
  const std::string songName = "live";
  ASSERT_TRUE(tracker.Click(100, 450));
  ASSERT_TRUE(tracker.TypeText(songName, 150));
  ASSERT_TRUE(tracker.Keys({"Return"}));
  ASSERT_TRUE(
      s.Await("the name", [&](const Image& i) { return s.reader.SongName(i) == songName; }));
  ASSERT_TRUE(tracker.Keys({"F11"}));
  DialogUser user;
  ASSERT_TRUE(user.Confirm(&s.error)) << s.error;
  ASSERT_TRUE(tracker.Focus());
  ASSERT_TRUE(
      s.Await("saved", [&](const Image& i) { return s.reader.Status(i) == "File Saved..."; }));
  const std::optional<std::string> file = ReadFile(tracker.DataFolder() + "/songs/" + songName);
  ASSERT_TRUE(file);
  ASSERT_TRUE(tracker.RequestClose());
  ASSERT_TRUE(tracker.WaitForExit(20));

  Song song;
  ApplySongText(song, FromLatin1(*file));
  std::vector<int> rows;
  for (int row = 0; row < 32; ++row) {
    if (DecodeNoteCell(song.notes[1], row) < NOTE_SLIDE_DOWN) rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "note " << k << " at row " << rows[k] << ", rows "
                                    << before[k] << " to " << after[k] << " playing");
    EXPECT_EQ(CellAt(song.notes[1], rows[k]), String(1, static_cast<char16_t>(keys[k])));
    EXPECT_GE(rows[k], before[k] - 1);
    EXPECT_LE(rows[k], after[k] + 1);
  }

  KeepFile(s.wav, "record_notes.wav");
  Capture capture;
  ASSERT_TRUE(LoadCapture(s.wav, &capture));
  const std::vector<double> onsets = OnsetsBetween(capture, playFrom, capture.Seconds());
  ASSERT_EQ(onsets.size(), 2 * keys.size()) << "onsets at " << Join(onsets);
  const double rowSeconds = 8 * TICK_SECONDS;
  const double passSeconds = 32 * rowSeconds;
  for (size_t k = 0; k < keys.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "note " << k);
    const double typed = onsets[k];
    const double again = onsets[k + keys.size()];
    std::cout << "note " << k << " saved at row " << rows[k] << " (rows " << before[k] << " to "
              << after[k] << " heard), sounded at " << typed << " s and again at " << again
              << " s\n";
    // Heard at once, then a pass later from its row: up to three quarters of a row earlier (the
    // key came in the row) or a quarter later (it came in the last quarter of the row before).
    EXPECT_GT(again - typed, passSeconds - 0.75 * rowSeconds - 3 * TICK_SECONDS);
    EXPECT_LT(again - typed, passSeconds + 0.25 * rowSeconds + 3 * TICK_SECONDS);
    if (k > 0) {
      // A loaded machine may run an update or two late; a row off would be 157 ms.
      EXPECT_NEAR(again - onsets[k - 1 + keys.size()], (rows[k] - rows[k - 1]) * rowSeconds,
                  3 * TICK_SECONDS);
    }
    const double expected = NoteHz(Semitone(keys[k]));
    EXPECT_NEAR(PitchBetween(capture, typed + 0.01, typed + 0.08), expected, expected * 0.01);
    EXPECT_NEAR(PitchBetween(capture, again + 0.01, again + 0.08), expected, expected * 0.01);
  }
}

TEST(RecordJourney, WithFollowOffTheCursorRowAndThePatternStayWhileTheSongPlays) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through ./test.sh (needs DISPLAY)";
  Session s(false);
  ASSERT_TRUE(s.Start()) << s.error;
  TrackerSession& tracker = *s.tracker;

  ASSERT_TRUE(tracker.Keys({"ctrl+f", "space"}));
  ASSERT_TRUE(s.Await("follow off", [&](const Image& i) {
    return s.reader.Status(i) == "Editing..." && s.PlayState(i) == "Stopped  Follow: off";
  }));
  // A click on channel 1's cell of row 10 puts the cursor there.
  ASSERT_TRUE(tracker.Click(60, 12 * 10 + 6));
  // The bar behind the cursor row, right of the row's text.
  const auto cursorBarAt = [](const Image& shot, int row) {
    return shot.At(300, 12 * row + 8) == EDIT_BAR_COLOUR;
  };
  ASSERT_TRUE(s.Await("cursor on row 10", [&](const Image& i) { return cursorBarAt(i, 10); }));

  ASSERT_TRUE(tracker.Keys({"F2"}));
  ASSERT_TRUE(s.Await("recording",
                      [&](const Image& i) { return s.PlayState(i) == "Recording  Follow: off"; }));
  // Three seconds: more than a pass at speed 4; the view and the cursor never move.
  for (int look = 0; look < 10; ++look) {
    PauseMs(300);
    const std::optional<Image> shot = tracker.CaptureWindow();
    ASSERT_TRUE(shot);
    EXPECT_EQ(s.TopRow(*shot), 0) << "look " << look;
    EXPECT_TRUE(cursorBarAt(*shot, 10)) << "look " << look;
    EXPECT_EQ(s.reader.Status(*shot), "Recording...") << "look " << look;
  }

  // Follow on again: the cursor goes to the playing row and the view moves with the song.
  ASSERT_TRUE(tracker.Keys({"Scroll_Lock"}));
  ASSERT_TRUE(s.Await("follow on", [&](const Image& i) {
    return s.PlayState(i) == "Recording  Follow: on" && cursorBarAt(i, 1) && s.TopRow(i) > 0;
  }));
  ASSERT_TRUE(tracker.Keys({"space", "ctrl+f"}));
  ASSERT_TRUE(s.Await("stopped, follow off", [&](const Image& i) {
    return s.reader.Status(i) == "Standby..." && s.PlayState(i) == "Stopped  Follow: off";
  }));
  ASSERT_TRUE(tracker.RequestClose());
  ASSERT_TRUE(tracker.WaitForExit(20));
  EXPECT_EQ(tracker.ExitStatus(), 0);
  const std::optional<std::string> settings =
      ReadFile(tracker.Folder() + "/config/vexa-tracker/settings");
  ASSERT_TRUE(settings);
  EXPECT_NE(settings->find("\nfollow = off\n"), std::string::npos) << *settings;
}

}  // namespace
}  // namespace vexa_test
