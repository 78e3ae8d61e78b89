// Working while the song plays: notes quantised to the row heard, recording from editing mode,
// note keys that only sound when playing from standby, follow on and off, and loops of the
// current pattern that never leave their position.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/key_codes.h"
#include "tests/support/allocation_probe.h"
#include "tests/support/fakes/fake_tracker.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Quantise, AKeyInTheLastQuarterOfARowGoesToTheNextRow) {
  const PlayPlace heard{3, 7};
  const PlayPlace next{3, 8};
  const struct {
    int tick, rowTicks;
    bool rowHeard;
    bool toNext;
  } kCases[] = {
      // Speed 4: after the 4th tick the key is in the row's last quarter.
      {1, 4, true, false},
      {3, 4, true, false},
      {4, 4, true, true},
      // Speed 6: ticks 5 and 6 (4.5 and 5.5 ticks into the row, of 6).
      {4, 6, true, false},
      {5, 6, true, true},
      {6, 6, true, true},
      // Speed 8: the key after tick 7 is 6.5 ticks in, after tick 6 only 5.5.
      {6, 8, true, false},
      {7, 8, true, true},
      // Speed 2: half a tick into the second tick is three quarters of the row.
      {1, 2, true, false},
      {2, 2, true, true},
      // Speed 1: a row is one tick; a key comes half way through it.
      {1, 1, true, false},
      // Before the first row sounds the key belongs to the row about to start.
      {3, 0, false, true},
      {0, 4, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "tick " << c.tick << " of " << c.rowTicks);
    PlayMoment moment;
    moment.heard = heard;
    moment.next = next;
    moment.tick = c.tick;
    moment.rowTicks = c.rowTicks;
    moment.rowHeard = c.rowHeard;
    EXPECT_EQ(QuantisedPlace(moment) == next, c.toNext);
    EXPECT_EQ(QuantisedPlace(moment) == heard, !c.toNext);
  }
}

// The starts of a voice on an audio channel recorded since the last Clear.
int Starts(const RecordingVoices& voices, int channel) {
  const std::vector<VoiceCall> plays = voices.Only(VoiceOp::Play);
  return static_cast<int>(std::count_if(
      plays.begin(), plays.end(), [&](const VoiceCall& call) { return call.channel == channel; }));
}

// A tracker with a song of two positions (patterns 0 and 1), instrument 1 sounding a triangle.
struct TwoPositions {
  FakeTracker t;
  Tracker& e = *t.engine;

  TwoPositions() {
    e.song.lengthRows = 64;
    e.song.orderList[1] = 1;
    t.SetInstrument(1, {4, 0, 0, 0, 10, 0, 0, 0});
    t.Update();
    e.changes.MarkSaved(e.song);
  }
  // The updates until the player has processed n rows since it started (the first row comes
  // after speed + 1 updates, then one every speed).
  void PlayRows(int n) { t.Update(e.song.speed * n); }
};

TEST(Loop, F3PlaysThePatternAgainAndAgainAndThePositionNeverAdvances) {
  TwoPositions s;
  s.t.WriteRow(1, 0, "q812");
  s.t.WriteRow(1, 32 + 0, "w812");
  s.t.TapKey(KEY_F3);
  EXPECT_EQ(s.e.status.mode, MODE_PLAYING);
  EXPECT_TRUE(s.e.player.Looping());
  std::vector<int> rowsHeard;
  for (int u = 0; u < 4 * 32 * 3; ++u) {
    s.t.Update();
    EXPECT_EQ(s.e.player.SongPosition(), 0);
    const PlayMoment m = s.e.player.Moment();
    if (m.rowHeard && m.tick == 1) rowsHeard.push_back(m.heard.row);
  }
  ASSERT_GE(rowsHeard.size(), 95u);
  for (size_t k = 0; k < rowsHeard.size(); ++k) EXPECT_EQ(rowsHeard[k], static_cast<int>(k % 32));
  // Only pattern 0's note was started: once a pass, on row 0.
  EXPECT_EQ(Starts(s.t.voices, 1), 3);

  // F3 again stops, as F2 would; F2 then plays the song on as before.
  s.t.TapKey(KEY_F3);
  EXPECT_EQ(s.e.status.mode, MODE_STANDBY);
  EXPECT_FALSE(s.e.player.Looping());
  s.t.TapKey(KEY_F2);
  s.PlayRows(40);
  EXPECT_EQ(s.e.player.SongPosition(), 1);
}

TEST(Loop, AnEndOfPatternStartsTheLoopAgainAndShiftF3StartsAtTheCursorRow) {
  TwoPositions s;
  s.t.WriteRow(3, 9, "-000");
  s.e.editor.cursorRow = 6;  // row 5
  s.t.PressKey(KEY_SHIFT);
  s.t.TapKey(KEY_F3);
  s.t.ReleaseKey(KEY_SHIFT);
  ASSERT_TRUE(s.e.player.Looping());
  std::vector<int> rowsHeard;
  for (int u = 0; u < 4 * 12; ++u) {
    s.t.Update();
    const PlayMoment m = s.e.player.Moment();
    if (m.rowHeard && m.tick == 1) rowsHeard.push_back(m.heard.row);
    EXPECT_EQ(s.e.player.SongPosition(), 0);
  }
  const std::vector<int> expected = {5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(rowsHeard, std::vector<int>(expected.begin(), expected.begin() + rowsHeard.size()));
  EXPECT_GE(rowsHeard.size(), 11u);
}

// A recording started from editing mode with F2, the cursor on channel 2's note column.
struct Recording : TwoPositions {
  Recording() {
    t.TapKey(KEY_SPACE);
    e.editor.cursorColumn = 3;
    t.TapKey(KEY_F2);
  }
  void Type(int ch) {
    t.TypeChar(ch);
    t.Update();
  }
};

TEST(Record, F2FromEditingRecordsANoteAtTheRowHeardAsOneUndoStepAndUnsaved) {
  Recording r;
  EXPECT_EQ(r.e.status.mode, MODE_RECORDING);
  EXPECT_EQ(r.e.status.text, u"Recording...");
  r.PlayRows(6);  // rows 0 to 5 processed; the last update processed row 5
  r.t.Update();   // one tick into row 5
  ASSERT_EQ(r.e.player.Moment().heard.row, 5);
  ASSERT_FALSE(r.e.changes.Unsaved());
  r.t.voices.Clear();
  r.Type('q');
  EXPECT_EQ(CellAt(r.e.song.notes[2], 5), u"q");
  EXPECT_EQ(CellAt(r.e.song.volumes[2], 5), u"8");
  EXPECT_EQ(CellAt(r.e.song.instruments[2], 5), u"1");
  EXPECT_EQ(CellAt(r.e.song.octaves[2], 5), u"2");
  EXPECT_TRUE(r.e.changes.Unsaved());
  // It sounds at once on channel 2, and the player carries it on with the instrument's
  // envelope (gain 1 at the start).
  EXPECT_EQ(Starts(r.t.voices, 2), 1);
  EXPECT_EQ(r.e.player.voices[2].note, NoteKeyCode(u'q'));
  EXPECT_EQ(r.e.status.mode, MODE_RECORDING);
  // The cursor follows the playing row and did not step on.
  EXPECT_EQ(r.e.editor.cursorRow, 1);

  // One undo takes the note back out while it plays.
  r.t.PressKey(KEY_CONTROL);
  r.t.input.PressKey('Z');
  r.t.Update();
  r.t.input.ReleaseKey('Z');
  r.t.ReleaseKey(KEY_CONTROL);
  EXPECT_EQ(CellAt(r.e.song.notes[2], 5), u".");
  EXPECT_EQ(r.e.status.mode, MODE_RECORDING);
}

TEST(Record, AKeyLateInTheRowGoesToTheNextRowAndSoundsOnceThere) {
  Recording r;
  r.PlayRows(6);
  r.t.Update(4);  // the 4th tick of row 5: its last quarter
  ASSERT_EQ(r.e.player.Moment().heard.row, 5);
  ASSERT_EQ(r.e.player.Moment().tick, 4);
  r.t.voices.Clear();
  r.Type('w');  // this update's tick processes row 6 too
  EXPECT_EQ(CellAt(r.e.song.notes[2], 5), u".");
  EXPECT_EQ(CellAt(r.e.song.notes[2], 6), u"w");
  // Row 6 ran in the same update before the key was read, so the note sounded from the key;
  // the row after it leaves it alone.
  EXPECT_EQ(Starts(r.t.voices, 2), 1);
  r.PlayRows(2);
  EXPECT_EQ(Starts(r.t.voices, 2), 1);
  // The next pass plays it from the song: rows 8 to 63 and on to row 6 again.
  r.PlayRows(64);
  EXPECT_EQ(Starts(r.t.voices, 2), 2);
}

TEST(Record, ANoteForTheRowDueNextSoundsAtOnceAndThatRowDoesNotStartItAgain) {
  Recording r;
  // Speed 8: a key after the 7th tick of a row goes to the next row, which is still due.
  r.e.song.speed = 8;
  r.t.Update(4);  // the first row comes after speed + 1 updates: still counting at speed 4
  r.t.Update(8 * 2);
  const PlayMoment before = r.e.player.Moment();
  ASSERT_TRUE(before.rowHeard);
  const int due = before.next.row;
  // Up to the 7th tick of the row heard.
  r.t.Update(7 - before.tick);
  ASSERT_EQ(r.e.player.Moment().tick, 7);
  ASSERT_EQ(r.e.player.Moment().next.row, due);
  r.t.voices.Clear();
  r.Type('e');
  EXPECT_EQ(CellAt(r.e.song.notes[2], due), u"e");
  EXPECT_EQ(Starts(r.t.voices, 2), 1);
  r.t.Update(2);  // the row due is processed: no second start
  ASSERT_EQ(r.e.player.Moment().heard.row, due);
  EXPECT_EQ(Starts(r.t.voices, 2), 1);
}

TEST(Record, VolumeDigitsClearsAndNoteOffsGoIntoTheRowHeard) {
  Recording r;
  r.PlayRows(3);
  // Each character goes to the row its moment quantises to, a row on as the song plays.
  auto typeAt = [&](int column, int ch) {
    r.e.editor.cursorColumn = column;
    const PlayPlace at = QuantisedPlace(r.e.player.Moment());
    r.Type(ch);
    return at.row;
  };
  const int noteRow = typeAt(3, 'q');
  EXPECT_EQ(CellAt(r.e.song.notes[2], noteRow), u"q");
  const int volumeRow = typeAt(4, 'c');  // channel 2's volume column
  EXPECT_EQ(CellAt(r.e.song.volumes[2], volumeRow), u"C");
  r.t.Update(4);
  const int offRow = typeAt(3, '<');
  EXPECT_EQ(CellAt(r.e.song.notes[2], offRow), u"<");
  EXPECT_EQ(r.e.player.voices[2].rowCode, NOTE_OFF);
  const int clearRow = typeAt(3, CHAR_DELETE);
  EXPECT_EQ(CellAt(r.e.song.notes[2], clearRow), u".");
  EXPECT_EQ(CellAt(r.e.song.volumes[2], clearRow), u"0");
  EXPECT_EQ(r.e.editor.cursorRow, 1);
}

TEST(Record, SavingWorksWhileRecordingAndAfterSpace) {
  TempFolder folder;
  folder.MakeFolder("data/songs");
  FakeTracker t(folder.Path() + "/data");
  Tracker& e = *t.engine;
  t.Update();
  e.song.name = u"live.dat";
  t.TapKey(KEY_SPACE);
  t.TapKey(KEY_F2);
  t.Update(12);
  t.TypeChar('q');
  t.Update();
  ASSERT_EQ(e.status.mode, MODE_RECORDING);
  t.dialogs.AnswerConfirm(true);
  t.TapKey(KEY_F11);
  EXPECT_EQ(e.status.text, u"File Saved...");
  EXPECT_FALSE(e.changes.Unsaved());
  t.Update();
  // The message stays while the song records on.
  EXPECT_EQ(e.status.text, u"File Saved...");
  t.Update(TrackerStatus::MESSAGE_UPDATES);
  EXPECT_EQ(e.status.text, u"Recording...");

  t.TypeChar('w');
  t.Update(5);
  t.TapKey(KEY_SPACE);
  ASSERT_EQ(e.status.mode, MODE_STANDBY);
  EXPECT_TRUE(e.changes.Unsaved());
  t.dialogs.AnswerConfirm(true);
  t.TapKey(KEY_F11);
  EXPECT_EQ(e.status.text, u"File Saved...");
  EXPECT_FALSE(e.changes.Unsaved());
}

TEST(Jam, NoteKeysPlayingFromStandbySoundOnTheCursorChannelAndWriteNothing) {
  TwoPositions s;
  s.t.WriteRow(3, 0, "q812");
  s.t.WriteRow(3, 8, "w812");
  s.e.changes.MarkSaved(s.e.song);
  s.e.editor.cursorColumn = 5;  // channel 3
  s.t.TapKey(KEY_F2);
  ASSERT_EQ(s.e.status.mode, MODE_PLAYING);
  s.PlayRows(2);
  const Song before = s.e.song;
  s.t.voices.Clear();
  s.t.TypeChar('e');
  s.t.Update();
  EXPECT_EQ(Starts(s.t.voices, 3), 1);
  EXPECT_EQ(s.e.player.voices[3].note, NoteKeyCode(u'e'));
  EXPECT_EQ(s.e.status.mode, MODE_PLAYING);
  EXPECT_FALSE(s.e.changes.Unsaved());
  EXPECT_TRUE(s.e.song.notes[3] == before.notes[3]);
  // The song's own note comes back at its next row.
  s.PlayRows(7);
  EXPECT_EQ(s.e.player.voices[3].note, NoteKeyCode(u'w'));
}

TEST(Follow, OnTheViewFollowsThePlayingRowOffItStaysWhereTheUserWorks) {
  for (const bool follow : {true, false}) {
    SCOPED_TRACE(follow ? "follow on" : "follow off");
    TwoPositions s;
    if (!follow) {
      s.t.input.PressKey(KEY_SCROLL_LOCK);
      s.t.Update();
      s.t.input.ReleaseKey(KEY_SCROLL_LOCK);
    }
    ASSERT_EQ(s.e.editor.Follows(), follow);
    s.t.TapKey(KEY_SPACE);
    s.e.editor.cursorColumn = 1;
    s.e.editor.cursorRow = 10;
    s.t.TapKey(KEY_F2);
    s.PlayRows(40);  // on into position 1
    ASSERT_EQ(s.e.player.SongPosition(), 1);
    if (follow) {
      EXPECT_EQ(s.e.editor.ShownPosition(), 1);
      EXPECT_EQ(s.e.editor.ShownTopRow(), s.e.player.RowOffset());
      EXPECT_EQ(s.e.editor.cursorRow, 1);
    } else {
      EXPECT_EQ(s.e.editor.ShownPosition(), 0);
      EXPECT_EQ(s.e.editor.ShownTopRow(), 0);
      EXPECT_EQ(s.e.editor.cursorRow, 10);
      // A note goes to the cursor in the pattern shown, and the cursor moves the edit step.
      s.t.TypeChar('q');
      s.t.Update();
      EXPECT_EQ(CellAt(s.e.song.notes[1], 9), u"q");
      EXPECT_EQ(s.e.editor.cursorRow, 11);
      // Page Down shows the next position without moving the song.
      const int playing = s.e.player.SongPosition();
      s.t.TapKey(KEY_PAGEDOWN);
      EXPECT_EQ(s.e.editor.ShownPosition(), 1);
      EXPECT_EQ(s.e.player.SongPosition(), playing);
      // Stopping leaves the user at the position shown.
      s.t.TapKey(KEY_SPACE);
      EXPECT_EQ(s.e.player.SongPosition(), 1);
      EXPECT_EQ(s.e.editor.ShownPosition(), 1);
    }
  }
}

TEST(Follow, CtrlFTogglesAndTurningItBackOnTakesTheCursorToThePlayingRow) {
  TwoPositions s;
  s.t.TapKey(KEY_SPACE);
  s.e.editor.cursorRow = 12;
  s.t.PressKey(KEY_CONTROL);
  s.t.input.PressKey('F');
  s.t.Update();
  s.t.input.ReleaseKey('F');
  s.t.ReleaseKey(KEY_CONTROL);
  ASSERT_FALSE(s.e.editor.Follows());
  s.t.TapKey(KEY_F2);
  s.PlayRows(5);
  EXPECT_EQ(s.e.editor.cursorRow, 12);
  EXPECT_EQ(s.e.editor.ShownTopRow(), 0);
  s.t.TapKey(KEY_SCROLL_LOCK);
  EXPECT_TRUE(s.e.editor.Follows());
  EXPECT_EQ(s.e.editor.cursorRow, 1);
  EXPECT_EQ(s.e.editor.ShownTopRow(), s.e.player.RowOffset());
}

TEST(Record, TypingANameStopsTheRecordingWhereTheUserWorksAndEditingComesBack) {
  TwoPositions s;
  s.t.TapKey(KEY_SPACE);
  s.t.TapKey(KEY_F3);  // loop position 0, recording
  s.t.TapKey(KEY_SCROLL_LOCK);
  s.t.TapKey(KEY_PAGEDOWN);  // the view shows position 1; the loop plays on at 0
  s.PlayRows(3);
  ASSERT_EQ(s.e.status.mode, MODE_RECORDING);
  ASSERT_EQ(s.e.player.SongPosition(), 0);
  ASSERT_EQ(s.e.editor.ShownPosition(), 1);
  s.t.ClickAndUpdate(100, 450);  // the name box
  EXPECT_EQ(s.e.status.mode, MODE_STANDBY);
  EXPECT_EQ(s.e.player.SongPosition(), 1);
  EXPECT_EQ(s.e.editor.ShownPosition(), 1);
  EXPECT_FALSE(s.e.player.Looping());
  s.t.TypeChar('a');
  s.t.Update();
  s.t.TapKey(KEY_ENTER);
  EXPECT_EQ(s.e.song.name, u"a");
  EXPECT_EQ(s.e.status.mode, MODE_EDITING);
  EXPECT_EQ(s.e.status.text, u"Editing...");
}

TEST(Record, RecordingAllocatesNothingTickByTick) {
  Recording r;
  r.t.TypeChar('q');
  r.t.Update();
  r.PlayRows(4);
  // The recording voices keep every call: room for them is made first.
  r.t.voices.calls.reserve(r.t.voices.calls.size() + 40 * 4 * 40);
  ResetAllocationProbe();
  r.PlayRows(40);
  EXPECT_EQ(ThreadAllocationCount(), 0u);
}

}  // namespace
