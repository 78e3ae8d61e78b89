/*
 * Drives a FakeTracker through keys, clicks, pointer moves and wheel turns, then checks the
 * engine's song, editor, player, undo and status state and the voice calls the fake records. Most
 * cases build a fresh FakeTracker, so nothing carries over from one case to the next. Reach and
 * Perform put the engine in a starting mode and apply one toggle. Field lambdas return references
 * into the engine, so one case table can preset and check any spinner value, including values that
 * each update forces back into range.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/key_codes.h"
#include "tests/support/fakes/fake_tracker.h"

namespace {

// Stop calls in the order a mode change must issue them: channels 1 to 4, then 6, 5, 8, 7. The
// comparison below depends on this order. Audio channels 5 to 8 are the second voices of channels
// 1 to 4, as the note-trigger test shows.
const std::vector<VoiceCall> STOP_ALL = {StopCall(1), StopCall(2), StopCall(3), StopCall(4),
                                         StopCall(6), StopCall(5), StopCall(8), StopCall(7)};

// A fresh start: the empty song, nothing to undo or redo and nothing unsaved, the cursor on the
// first cell, in standby.
TEST(Lifecycle, StartBuildsTheEmptySong) {
  FakeTracker t;
  const Tracker& e = *t.engine;
  // Song channels are indexed 1 to 4. Each column holds COLUMN_CELLS characters: notes are filled
  // with '.', and volumes, instruments and octaves with '0'.
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(e.song.notes[c], String(COLUMN_CELLS, u'.'));
    EXPECT_EQ(e.song.volumes[c], String(COLUMN_CELLS, u'0'));
    EXPECT_EQ(e.song.instruments[c], String(COLUMN_CELLS, u'0'));
    EXPECT_EQ(e.song.octaves[c], String(COLUMN_CELLS, u'0'));
  }
  EXPECT_FALSE(e.undo.CanUndo());
  EXPECT_FALSE(e.undo.CanRedo());
  EXPECT_FALSE(e.changes.Unsaved());
  // The cursor's row and column are 1-based, so 1 is the first cell.
  EXPECT_EQ(e.editor.cursorRow, 1);
  EXPECT_EQ(e.editor.cursorColumn, 1);
  EXPECT_EQ(e.status.text, u"Standby...");
  // Starting the tracker sends no voice calls at all.
  EXPECT_TRUE(t.voices.calls.empty());
}

// The six inputs that change mode. Space and the edit button are edit toggles; F1, F2, F3 and the
// play button are play toggles, as playToggle below groups them.
enum class Toggle { Space, EditButton, F1, F2, PlayButton, F3 };

// Keys go through TapKey and buttons through ClickAndUpdate at their screen positions: the edit
// button is at (540, 346) and the play button at (540, 328).
void Perform(FakeTracker& t, Toggle toggle) {
  switch (toggle) {
    case Toggle::Space:
      t.TapKey(KEY_SPACE);
      break;
    case Toggle::EditButton:
      t.ClickAndUpdate(540, 346);
      break;
    case Toggle::F1:
      t.TapKey(KEY_F1);
      break;
    case Toggle::F2:
      t.TapKey(KEY_F2);
      break;
    case Toggle::F3:
      t.TapKey(KEY_F3);
      break;
    case Toggle::PlayButton:
      t.ClickAndUpdate(540, 328);
      break;
  }
}

// Space takes standby to editing, and F2 then starts playback. Space followed by F2 therefore
// reaches recording, while F2 alone reaches playing. An ASSERT failure here returns only from
// Reach, not from the calling test.
void Reach(FakeTracker& t, int mode) {
  if (mode == MODE_EDITING) t.TapKey(KEY_SPACE);
  if (mode == MODE_RECORDING) t.TapKey(KEY_SPACE);
  if (mode == MODE_PLAYING || mode == MODE_RECORDING) {
    t.TapKey(KEY_F2);
    t.Update();
  }
  ASSERT_EQ(t.engine->status.mode, mode);
}

TEST(Lifecycle, ModeTransitionsStopAllEightChannels) {
  struct Case {
    int from;
    Toggle toggle;
    int to;
    String status;  // one update after the toggle
  };
  // Every mode is paired with every toggle. An edit toggle leaves playing or recording for
  // standby, and a play toggle from editing gives recording rather than playing.
  const Case cases[] = {
      {MODE_STANDBY, Toggle::Space, MODE_EDITING, u"Editing..."},
      {MODE_STANDBY, Toggle::EditButton, MODE_EDITING, u"Editing..."},
      {MODE_STANDBY, Toggle::F1, MODE_PLAYING, u"Playing..."},
      {MODE_STANDBY, Toggle::F2, MODE_PLAYING, u"Playing..."},
      {MODE_STANDBY, Toggle::PlayButton, MODE_PLAYING, u"Playing..."},
      {MODE_EDITING, Toggle::Space, MODE_STANDBY, u"Standby..."},
      {MODE_EDITING, Toggle::EditButton, MODE_STANDBY, u"Standby..."},
      {MODE_STANDBY, Toggle::F3, MODE_PLAYING, u"Playing..."},
      // Started from editing mode the song records, the editor on.
      {MODE_EDITING, Toggle::F1, MODE_RECORDING, u"Recording..."},
      {MODE_EDITING, Toggle::F2, MODE_RECORDING, u"Recording..."},
      {MODE_EDITING, Toggle::PlayButton, MODE_RECORDING, u"Recording..."},
      {MODE_EDITING, Toggle::F3, MODE_RECORDING, u"Recording..."},
      {MODE_PLAYING, Toggle::Space, MODE_STANDBY, u"Standby..."},
      {MODE_PLAYING, Toggle::EditButton, MODE_STANDBY, u"Standby..."},
      {MODE_PLAYING, Toggle::F1, MODE_STANDBY, u"Standby..."},
      {MODE_PLAYING, Toggle::F2, MODE_STANDBY, u"Standby..."},
      {MODE_PLAYING, Toggle::PlayButton, MODE_STANDBY, u"Standby..."},
      {MODE_PLAYING, Toggle::F3, MODE_STANDBY, u"Standby..."},
      {MODE_RECORDING, Toggle::Space, MODE_STANDBY, u"Standby..."},
      {MODE_RECORDING, Toggle::EditButton, MODE_STANDBY, u"Standby..."},
      {MODE_RECORDING, Toggle::F1, MODE_STANDBY, u"Standby..."},
      {MODE_RECORDING, Toggle::F2, MODE_STANDBY, u"Standby..."},
      {MODE_RECORDING, Toggle::PlayButton, MODE_STANDBY, u"Standby..."},
      {MODE_RECORDING, Toggle::F3, MODE_STANDBY, u"Standby..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " toggle " << int(c.toggle));
    FakeTracker t;
    Reach(t, c.from);
    // Moving to row 7 and putting the cursor on row 9 makes the resets checked below visible.
    // Clearing the voices keeps only the calls made by the toggle itself.
    t.engine->player.MoveTo(t.engine->player.SongPosition(), 7);
    t.engine->editor.cursorRow = 9;
    t.voices.Clear();
    Perform(t, c.toggle);
    EXPECT_EQ(t.engine->status.mode, c.to);
    // Every transition, even standby to editing, must stop all eight audio channels, in STOP_ALL's
    // order.
    EXPECT_EQ(t.voices.Only(VoiceOp::Stop), STOP_ALL);
    // Only the editing and standby texts are checked straight after the toggle. "Playing..." and
    // "Recording..." are compared only after the extra update below.
    if (c.to == MODE_EDITING) {
      EXPECT_EQ(t.engine->status.text, u"Editing...");
    }
    if (c.to == MODE_STANDBY) {
      EXPECT_EQ(t.engine->status.text, u"Standby...");
    }
    // Every mode change resets the row offset from 7 to 0.
    EXPECT_EQ(t.engine->player.RowOffset(), 0);
    const bool playToggle = c.toggle == Toggle::F1 || c.toggle == Toggle::F2 ||
                            c.toggle == Toggle::PlayButton || c.toggle == Toggle::F3;
    // Only play toggles are checked for sending the cursor back from row 9 to row 1.
    if (playToggle) {
      EXPECT_EQ(t.engine->editor.cursorRow, 1);
    }
    t.Update();
    EXPECT_EQ(t.engine->status.text, c.status);
  }
}

TEST(Lifecycle, F1PlaysFromTheStartF2FromTheCurrentPosition) {
  for (int key : {KEY_F1, KEY_F2}) {
    FakeTracker t;
    // Ten positions of 32 rows, so position 5 exists. F1 starts from position 0, while F2 starts
    // from position 5.
    t.engine->song.lengthRows = 10 * 32;
    t.engine->player.MoveTo(5, 0);
    t.TapKey(key);
    EXPECT_EQ(t.engine->player.SongPosition(), key == KEY_F1 ? 0 : 5);
    // Moving to position 3 during playback shows the difference: stopping with F2 stays at 3,
    // while F1 returns to 0.
    t.engine->player.MoveTo(3, 0);
    t.TapKey(key);  // stops playback; F1 also goes back to the start
    EXPECT_EQ(t.engine->status.mode, MODE_STANDBY);
    EXPECT_EQ(t.engine->player.SongPosition(), key == KEY_F1 ? 0 : 3);
  }
}

TEST(Lifecycle, ChannelMutesByKeyAndLabel) {
  struct Case {
    const char* name;
    std::function<void(FakeTracker&)> input;
    // The same input given a second time must unmute the channel again.
    int channel;  // 0: no channel changes
  };
  // Press and release happen before one update, so that update sees a complete tap.
  const auto key = [](int code) {
    return [code](FakeTracker& t) {
      t.PressKey(code);
      t.ReleaseKey(code);
    };
  };
  const auto click = [](float x, float y) { return [x, y](FakeTracker& t) { t.ClickAt(x, y); }; };
  // Labels are 66 pixels apart at y = 418. Clicks exactly 27 pixels left or right of label 1's
  // centre at 71, or 8 pixels above or below, miss. The gap at 104 also misses.
  const Case cases[] = {
      {"F5", key(KEY_F5), 1},
      {"F6", key(KEY_F6), 2},
      {"F7", key(KEY_F7), 3},
      {"F8", key(KEY_F8), 4},
      {"label 1", click(71, 418), 1},
      {"label 2", click(137, 418), 2},
      {"label 3", click(203, 418), 3},
      {"label 4", click(269, 418), 4},
      {"left edge of label 1", click(44, 418), 0},
      {"right edge of label 1", click(98, 418), 0},
      {"gap between labels 1 and 2", click(104, 418), 0},
      {"top edge", click(71, 410), 0},
      {"bottom edge", click(71, 426), 0},
      {"pointer over a label without a click", [](FakeTracker& t) { t.MoveMouse(71, 418); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTracker t;
    c.input(t);
    t.Update();
    for (int ch = 1; ch <= 4; ++ch) {
      // A muted channel reads 0 and an active one reads 1.
      EXPECT_EQ(t.engine->player.channelEnabled[ch], ch == c.channel ? 0.0f : 1.0f)
          << "channel " << ch;
    }
    c.input(t);
    t.Update();
    for (int ch = 1; ch <= 4; ++ch) EXPECT_EQ(t.engine->player.channelEnabled[ch], 1.0f);
  }
}

TEST(Lifecycle, MuteToggleOfAnOddValueSubtractsOne) {
  FakeTracker t;
  // The toggle subtracts one from an in-between value: 0.5 becomes −0.5, not 0 or 1.
  t.engine->player.channelEnabled[2] = 0.5f;
  t.TapKey(KEY_F6);
  EXPECT_EQ(t.engine->player.channelEnabled[2], -0.5f);
}

TEST(Lifecycle, LayoutToggle) {
  struct Case {
    float x, y;
    bool toggles;
  };
  // Clicks at 540, 569.5 and 600 toggle. Clicks at exactly 516, 570 and 624, or 8 pixels above or
  // below y = 450, do not.
  const Case cases[] = {{540, 450, true},  {600, 450, true},   {570, 450, false},
                        {516, 450, false}, {624, 450, false},  {540, 442, false},
                        {540, 458, false}, {569.5f, 450, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    FakeTracker t;
    t.ClickAndUpdate(c.x, c.y);
    // The layout starts as "DE". A hit switches it to "US" and a second hit switches it back. A
    // miss twice leaves it at "DE".
    EXPECT_EQ(t.engine->editor.keyboardLayout, c.toggles ? u"US" : u"DE");
    t.ClickAndUpdate(c.x, c.y);
    EXPECT_EQ(t.engine->editor.keyboardLayout, u"DE");
  }
}

TEST(Lifecycle, UndoButtonStepsBackOneEditInEveryMode) {
  // The undo button at (600, 346) works in every mode, including during playback and recording.
  for (int mode : {MODE_STANDBY, MODE_EDITING, MODE_PLAYING, MODE_RECORDING}) {
    SCOPED_TRACE(mode);
    FakeTracker t;
    Reach(t, mode);
    Tracker& e = *t.engine;
    t.WriteRow(2, 40, "q812");
    // The recorded snapshot holds row 40 only. Row 41 is written afterwards and is not recorded.
    e.undo.Record(e.song);
    t.WriteRow(2, 41, "w812");
    t.ClickAndUpdate(600, 346);  // the change not recorded yet goes first
    EXPECT_EQ(e.song.notes[2][40], u'q');
    EXPECT_EQ(e.song.notes[2][41], u'.');
    t.ClickAndUpdate(600, 346);
    EXPECT_EQ(e.song.notes[2][40], u'.');
    t.ClickAndUpdate(600, 346);  // nothing more to undo
    EXPECT_EQ(e.song.notes[2][40], u'.');
    EXPECT_FALSE(e.undo.CanUndo());
  }
}

// A field the spinners edit, as a reference into the engine.
using Field = std::function<int&(Tracker&)>;

// Each instrument owns eight consecutive table entries, and k picks one of them. For current
// instrument 1 and k = 4, the index is 8 × 1 + 4 = 12.
Field Param(int k) {
  return [k](Tracker& e) -> int& {
    return e.song.instrumentTable[8 * e.editor.currentInstrument + k];
  };
}

TEST(Lifecycle, SpinnerClicks) {
  const Field octave = [](Tracker& e) -> int& { return e.editor.editOctave; };
  const Field speed = [](Tracker& e) -> int& { return e.song.speed; };
  const Field length = [](Tracker& e) -> int& { return e.song.lengthRows; };
  const Field instrument = [](Tracker& e) -> int& { return e.editor.currentInstrument; };
  const Field order = [](Tracker& e) -> int& { return e.song.orderList[e.player.SongPosition()]; };
  struct Case {
    const char* name;
    int x, y;  // spinner position
    float dx;  // click offset inside the spinner
    Field field;
    int before, after;
  };
  // Each spinner is 32 pixels wide: an offset of 8 hits "-" and 24 hits "+". Limits shown: octave
  // 0–3, speed 1–16, length 32–99 × 32 in steps of 32, instrument up to 15, WAV up to 7, ENV
  // 1–255, ARP up to 12, order entry 0–255. SWP is the high nibble of Param(3) and AMT the low
  // one, so 0x2F becomes 0x3F.
  const Case cases[] = {
      {"OCT up", 473, 360, 24, octave, 1, 2},
      {"OCT up at the top", 473, 360, 24, octave, 3, 3},
      {"OCT down at the bottom", 473, 360, 8, octave, 0, 0},
      {"SPD down", 473, 372, 8, speed, 4, 3},
      {"SPD up at 16", 473, 372, 24, speed, 16, 16},
      {"SPD down at 1", 473, 372, 8, speed, 1, 1},
      {"Len up", 473, 384, 24, length, 32, 64},
      {"Len up at 99", 473, 384, 24, length, 99 * 32, 99 * 32},
      {"Len down at 1", 473, 384, 8, length, 32, 32},
      {"INSTRUMENT up", 561, 144, 24, instrument, 1, 2},
      {"INSTRUMENT up at 15", 561, 144, 24, instrument, 15, 15},
      {"WAV up", 561, 168, 24, Param(0), 1, 2},
      {"WAV up at 7", 561, 168, 24, Param(0), 7, 7},
      {"PWM up at 15", 561, 180, 24, Param(1), 15, 15},
      {"E2P up", 561, 216, 24, Param(2), 3, 4},
      {"ENV up at 255", 561, 204, 24, Param(4), 255, 255},
      {"ENV down at 1", 561, 204, 8, Param(4), 1, 1},
      {"ENV down", 561, 204, 8, Param(4), 10, 9},
      {"first ARP up at 12", 561, 228, 24, Param(6), 12, 12},
      {"second ARP up", 593, 228, 24, Param(7), 11, 12},
      {"SPD (arpeggio) down at 0", 561, 240, 8, Param(5), 0, 0},
      {"SPD (arpeggio) up", 561, 240, 24, Param(5), 0, 1},
      {"SWP up keeps AMT", 561, 192, 24, Param(3), 0x2F, 0x3F},
      {"SWP up at 15", 561, 192, 24, Param(3), 0xF3, 0xF3},
      {"AMT down keeps SWP", 561, 252, 8, Param(3), 0x25, 0x24},
      {"AMT up at 15", 561, 252, 24, Param(3), 0x2F, 0x2F},
      {"order entry up", 385, 12, 24, order, 7, 8},
      {"order entry up at 255", 385, 12, 24, order, 255, 255},
      {"order entry down at 0", 385, 12, 8, order, 0, 0},
      {"between the halves", 473, 372, 16, speed, 4, 4},
      {"left edge", 473, 372, 0, speed, 4, 4},
      {"right edge", 473, 372, 32, speed, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTracker t;
    Tracker& e = *t.engine;
    // The current instrument is 1, so its WAV is at 8 × 1 + 0 and its ENV at 8 × 1 + 4.
    e.song.instrumentTable[8] = 1;  // a valid WAV and ENV for the current instrument
    e.song.instrumentTable[12] = 1;
    // The order spinner edits the entry at the current song position, which is 4 here.
    e.player.MoveTo(4, 0);
    c.field(e) = c.before;
    // Clicking 8 pixels below the spinner's top lands in the middle of its clickable band.
    t.ClickAndUpdate(static_cast<float>(c.x) + c.dx, static_cast<float>(c.y) + 8);
    EXPECT_EQ(c.field(e), c.after);
  }
  // The band is 2 to 14 pixels below the spinner's top, exclusive.
  for (float dy : {2.0f, 14.0f, 3.0f, 13.0f}) {
    FakeTracker t;
    // This hits SPD's "-". The starting speed of 4 drops to 3 only when dy is strictly between 2
    // and 14.
    t.ClickAndUpdate(473 + 8, 372 + dy);
    EXPECT_EQ(t.engine->song.speed, (dy == 2 || dy == 14) ? 4 : 3) << dy;
  }
}

// A spinner box held down: the press counts at once, then nothing until the delay has passed,
// then one more step every PERIOD updates; leaving the box or letting go stops it.
TEST(Lifecycle, HeldSpinnerRepeatsAfterADelayWhileOnItsBox) {
  // The "+" of ENV for instrument 1, which is table entry 12.
  const float x = 561 + 24;  // ENV "+"
  const float y = 204 + 8;
  const auto press = [&](FakeTracker& t) {
    t.MoveMouse(x, y);
    // The button is pressed and held with no release, unlike ClickAndUpdate.
    t.input.PressKey(KEY_LMB);
  };
  {
    FakeTracker t;
    int& env = t.engine->song.instrumentTable[8 + 4];
    env = 10;
    press(t);
    // 10 rises to 11 on the press itself, reaches 12 after one PERIOD, and reaches 12 + 10 = 22
    // after ten more.
    t.Update(SpinnerHold::DELAY);
    EXPECT_EQ(env, 11) << "only the press itself before the delay";
    t.Update(SpinnerHold::PERIOD);
    EXPECT_EQ(env, 12);
    t.Update(10 * SpinnerHold::PERIOD);
    EXPECT_EQ(env, 22);
    t.input.ReleaseKey(KEY_LMB);
    t.Update(3 * SpinnerHold::PERIOD);
    EXPECT_EQ(env, 22) << "let go";
  }
  {
    FakeTracker t;
    int& env = t.engine->song.instrumentTable[8 + 4];
    env = 10;
    press(t);
    t.Update(SpinnerHold::DELAY + SpinnerHold::PERIOD);
    EXPECT_EQ(env, 12);
    // x − 16 is the spinner's "-" half, where no repeat happens because the press did not start
    // there.
    t.MoveMouse(x - 16, y);  // onto "-": no repeat there, it was not pressed there
    t.Update(3 * SpinnerHold::PERIOD);
    EXPECT_EQ(env, 12);
    t.MoveMouse(x, y);  // back on "+" with the button still down
    t.Update(SpinnerHold::PERIOD);
    EXPECT_EQ(env, 13);
  }
  {
    // Held at the top of the range, the value stays there.
    FakeTracker t;
    int& env = t.engine->song.instrumentTable[8 + 4];
    env = 250;
    press(t);
    // 250 + 1 for the press + 20 repeats would give 271, but the value stops at 255.
    t.Update(SpinnerHold::DELAY + 20 * SpinnerHold::PERIOD);
    EXPECT_EQ(env, 255);
  }
}

// The wheel steps the value whose spinner or digits are under the pointer, within its range.
TEST(Lifecycle, WheelStepsTheValueUnderThePointer) {
  const Field speed = [](Tracker& e) -> int& { return e.song.speed; };
  const Field order = [](Tracker& e) -> int& { return e.song.orderList[e.player.SongPosition()]; };
  struct Case {
    const char* name;
    float x, y;  // the pointer
    float steps;
    Field field;
    int before, after;
  };
  // ENV's digits are at x 533 and its spinner at 565, on the same row. The two ARP digits sit at
  // 530 and 541 and change only their own value. WAV 2 − 5 stops at 1, and y 204 falls between
  // rows and changes nothing.
  const Case cases[] = {
      {"over ENV's digits", 533, 210, 3, Param(4), 10, 13},
      {"over ENV's spinner, down", 565, 210, -2, Param(4), 10, 8},
      {"over the song speed", 445, 378, 1, speed, 4, 5},
      {"WAV down past its bottom", 533, 174, -5, Param(0), 2, 1},
      {"first ARP digit", 530, 234, 2, Param(6), 3, 5},
      {"first ARP digit leaves the second", 530, 234, 2, Param(7), 3, 3},
      {"second ARP digit", 541, 234, 2, Param(7), 3, 5},
      {"second ARP spinner", 600, 234, -1, Param(7), 3, 2},
      {"the position's pattern", 360, 18, 4, order, 7, 11},
      {"between two values", 533, 204, 3, Param(4), 10, 10},
      {"over the pattern grid", 100, 100, 3, speed, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTracker t;
    Tracker& e = *t.engine;
    e.song.instrumentTable[8] = 1;
    e.song.instrumentTable[12] = 1;
    e.player.MoveTo(4, 0);
    c.field(e) = c.before;
    t.MoveMouse(c.x, c.y);
    t.TurnWheel(c.steps);
    t.Update();
    EXPECT_EQ(c.field(e), c.after);
  }
}

TEST(Lifecycle, SpinnersForceValuesIntoRangeWithoutAClick) {
  struct Case {
    const char* name;
    Field field;
    int before, after;
  };
  const Field octave = [](Tracker& e) -> int& { return e.editor.editOctave; };
  const Field speed = [](Tracker& e) -> int& { return e.song.speed; };
  const Field length = [](Tracker& e) -> int& { return e.song.lengthRows; };
  const Field order = [](Tracker& e) -> int& { return e.song.orderList[e.player.SongPosition()]; };
  // A length that is not a multiple of 32 is rounded down: 70 becomes 64. Length 0 becomes one
  // position of 32 rows.
  const Case cases[] = {
      {"speed 0", speed, 0, 1},
      {"speed 40", speed, 40, 16},
      {"length of 0 positions", length, 0, 32},
      {"length 200 positions", length, 200 * 32, 99 * 32},
      {"length not a multiple of 32", length, 70, 64},
      {"octave 9", octave, 9, 3},
      {"octave -3", octave, -3, 0},
      {"WAV 0", Param(0), 0, 1},
      {"WAV 9", Param(0), 9, 7},
      {"ENV 0", Param(4), 0, 1},
      {"ENV 300", Param(4), 300, 255},
      {"ARP 40", Param(6), 40, 12},
      {"PWM 200", Param(1), 200, 15},
      {"SWP/AMT 0x1FF", Param(3), 0x1FF, 0xFF},
      {"order entry 300", order, 300, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTracker t;
    // The order entry forced into range is the one at position 2.
    t.engine->player.MoveTo(2, 0);
    c.field(*t.engine) = c.before;
    t.Update();
    EXPECT_EQ(c.field(*t.engine), c.after);
  }
  FakeTracker t;
  // The current instrument is kept between 1 and 15 by the same per-update pass.
  t.engine->editor.currentInstrument = 0;
  t.Update();
  EXPECT_EQ(t.engine->editor.currentInstrument, 1);
  t.engine->editor.currentInstrument = 40;
  t.Update();
  EXPECT_EQ(t.engine->editor.currentInstrument, 15);
  // Nothing to store for a position outside the order list, and nothing read from there.
  t.engine->player.MoveTo(300, 0);
  t.Update();
  for (int entry : t.engine->song.orderList) EXPECT_EQ(entry, 0);
}

TEST(Lifecycle, SpinnersWorkAndTheEditorRestsWhilePlaying) {
  FakeTracker t;
  // F2 starts playback from standby. The SPD spinner still works during playback.
  t.TapKey(KEY_F2);
  ASSERT_EQ(t.engine->player.TickCounter(), 0);
  t.ClickAndUpdate(473 + 8, 372 + 8);  // SPD "-"
  EXPECT_EQ(t.engine->song.speed, 3);
  EXPECT_EQ(t.engine->player.TickCounter(), 1);  // the player counts; the editor would hold it at 0
}

TEST(Lifecycle, RowOffsetIsKeptInRangeWhileNotPlaying) {
  struct Case {
    int length, before, after;
  };
  // Without playback the offset must stay below the length. An offset at or past the end returns
  // to 0, while a negative offset goes to the start of the last 32-row block: 96 − 32 = 64 for
  // length 96, and 0 for length 32.
  const Case cases[] = {{32, 31, 31}, {32, 32, 0},  {32, 10000, 0}, {32, -1, 0},
                        {96, -1, 64}, {96, 95, 95}, {96, -5, 64}};
  for (const Case& c : cases) {
    FakeTracker t;
    t.engine->song.lengthRows = c.length;
    t.engine->player.MoveTo(0, c.before);
    t.Update();
    EXPECT_EQ(t.engine->player.RowOffset(), c.after) << c.length << " " << c.before;
  }
}

}  // namespace
