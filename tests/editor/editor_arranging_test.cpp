// Arranging from the keyboard: inserting and deleting rows at the cursor, inserting, deleting and
// cloning positions with the song's length following, each one step of the undo history.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/editor/editor_test_util.h"
#include "tests/support/tracker_setup.h"

namespace {

using EditorArranging = EditorTest;

// The notes of rows 0 to 7 of pattern 0 in a channel, as text.
std::string Notes(const Tracker& e, int channel) {
  // Each row's note cell is read straight from the song and cast to one character. The cases rely
  // on this, so a row opened by an insert reads '.' and the other rows read the key that wrote
  // them.
  std::string text;
  for (int row = 0; row < 8; ++row) {
    text += static_cast<char>(
        TrackerSetup::Song(e).notes[static_cast<size_t>(channel)][static_cast<size_t>(row)]);
  }
  return text;
}

// Presses a key with the modifiers held and runs one update.
void Chord(FakeTracker& t, std::initializer_list<int> modifiers, int key) {
  // The modifiers go down before the tap and come up only after it, so the update inside the tap
  // sees them held.
  for (int m : modifiers) t.PressKey(m);
  t.TapKey(key);
  for (int m : modifiers) t.ReleaseKey(m);
}

// Columns run two per channel, note then volume, so column 3 is channel 2's note and column 6 is
// channel 3's volume. With two modifiers (Ctrl+Shift) the key acts on all four channels.
TEST_F(EditorArranging, RowKeysActOnTheCursorsChannelOrAllFourAndDeleteTheRowAbove) {
  struct Case {
    const char* name;
    std::initializer_list<int> modifiers;
    int key;
    int cursorRow;  // 1 to 32
    int cursorColumn;
    std::string channel2, channel3;  // rows 0 to 7 afterwards (before: "qwertzui" in each)
    int cursorRowAfter;
  };
  // Shift+Insert at row 3 opens index 2 in channel 2 and pushes "i" past row 7. Shift+Backspace at
  // row 3 removes index 1 ("w"), pulls the unwritten row 8 up as '.', and moves the cursor up one
  // row. On row 1 there is no row above, so nothing changes.
  const Case cases[] = {
      {"Shift+Insert", {KEY_SHIFT}, KEY_INSERT, 3, 3, "qw.ertzu", "qwertzui", 3},
      {"Shift+Insert from the volume column",
       {KEY_SHIFT},
       KEY_INSERT,
       1,
       6,
       "qwertzui",
       ".qwertzu",
       1},
      {"Ctrl+Shift+Insert", {KEY_CONTROL, KEY_SHIFT}, KEY_INSERT, 5, 3, "qwer.tzu", "qwer.tzu", 5},
      {"Shift+Backspace", {KEY_SHIFT}, KEY_BACKSPACE, 3, 4, "qertzui.", "qwertzui", 2},
      {"Ctrl+Shift+Backspace",
       {KEY_CONTROL, KEY_SHIFT},
       KEY_BACKSPACE,
       8,
       5,
       "qwertzi.",
       "qwertzi.",
       7},
      {"Shift+Backspace on the first row",
       {KEY_SHIFT},
       KEY_BACKSPACE,
       1,
       3,
       "qwertzui",
       "qwertzui",
       1},
  };
  // Each case gets a fresh driver, so no case sees another's edits or cursor.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorDriver d;
    for (int ch = 1; ch <= 4; ++ch) {
      for (int row = 0; row < 8; ++row) {
        // The note key is taken from "qwertzui" by row, and "812" fills the rest of the cell.
        // Every channel therefore reads "qwertzui" before the key.
        d.t.WriteRow(ch, row, std::string(1, "qwertzui"[row]) + "812");
      }
    }
    TrackerSetup::Editor(d.e).PutCursor(c.cursorRow, c.cursorColumn);
    Chord(d.t, c.modifiers, c.key);
    EXPECT_EQ(Notes(d.e, 2), c.channel2);
    EXPECT_EQ(Notes(d.e, 3), c.channel3);
    // Only the Ctrl+Shift cases have two modifiers. In those cases channels 1 and 4 must move
    // exactly like channel 2.
    const bool all = c.modifiers.size() == 2;
    EXPECT_EQ(Notes(d.e, 1), all ? c.channel2 : "qwertzui");
    EXPECT_EQ(Notes(d.e, 4), all ? c.channel2 : "qwertzui");
    EXPECT_EQ(TrackerSetup::Editor(d.e).CursorRow(), c.cursorRowAfter);
    // A row key is no position key.
    EXPECT_EQ(TrackerSetup::Song(d.e).lengthRows, 32);
    EXPECT_EQ(TrackerSetup::Song(d.e).orderList[0], 0);
  }
}

TEST_F(EditorArranging, RowKeysInATextBoxChangeNoRow) {
  t.WriteRow(1, 0, "q812");
  // The cursor is on row 2, so in the pattern Shift+Backspace would pull the empty row 1 over row
  // 0. Row 0 keeping "q812" shows the keys went to the text box.
  TrackerSetup::Editor(e).PutCursorRow(2);
  t.ClickAndUpdate(100, 450);  // the name box
  // Without this check, the row checks below could pass or fail for a reason that has nothing to
  // do with the name box.
  ASSERT_TRUE(TrackerSetup::Editor(e).NameEntry());
  Chord(t, {KEY_SHIFT}, KEY_INSERT);
  Chord(t, {KEY_SHIFT}, KEY_BACKSPACE);
  EXPECT_EQ(Row(1, 0), "q812");
  EXPECT_EQ(Row(1, 1), ".000");
}

// Three positions play patterns 1, 2 and 3, 32 rows each, so the song's length is 96 rows.
TEST_F(EditorArranging, InsertAndBackspaceInsideTheSongChangeItsLengthWithIt) {
  TrackerSetup::Song(e).orderList[0] = 1;
  TrackerSetup::Song(e).orderList[1] = 2;
  TrackerSetup::Song(e).orderList[2] = 3;
  TrackerSetup::Song(e).lengthRows = 3 * 32;
  // Page Down moves on one position, so the insert acts inside the song rather than at its end.
  t.TapKey(KEY_PAGEDOWN);
  t.TapKey(KEY_INSERT);
  // One inserted position adds 32 rows. Pattern 3 shifted from index 2 to index 3, so it is still
  // inside the song.
  EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 4 * 32) << "the last pattern stays in the song";
  EXPECT_EQ(TrackerSetup::Song(e).orderList[3], 3);
  // Two deletions take the four positions back to two. This leaves pattern 3 second and the length
  // at 64 rows.
  t.TapKey(KEY_BACKSPACE);
  t.TapKey(KEY_BACKSPACE);
  EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 2 * 32);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[1], 3);
  // At the song's end the order list moves and the length stays.
  t.TapKey(KEY_PAGEDOWN);
  // Position 2 equals the song's two positions, that is, the song's end. The insert below must
  // then move the order list without adding rows.
  ASSERT_EQ(TrackerSetup::Player(e).SongPosition(), 2);
  t.TapKey(KEY_INSERT);
  EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 2 * 32);
}

TEST_F(EditorArranging, CtrlDClonesThePatternShownAfterItAndSaysWhere) {
  // The cell is written in pattern 0, the pattern shown at position 0. The clone must carry it
  // over.
  t.WriteRow(2, 5, "eA31");
  TrackerSetup::Song(e).orderList[1] = 1;
  TrackerSetup::Song(e).lengthRows = 2 * 32;
  // Pattern 2 is the first pattern that is neither in the order list nor written. It goes in after
  // the shown position, giving the list 0, 2, 1 and one more position of rows.
  Chord(t, {KEY_CONTROL}, 'D');
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Cloned: Pat 02");
  EXPECT_EQ(TrackerSetup::Song(e).orderList[0], 0);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[1], 2);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[2], 1);
  EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 3 * 32);
  // Rows count across patterns at 32 each, so 2 * 32 + 5 is row 5 of pattern 2, the copy of the
  // cell written above.
  EXPECT_EQ(Row(2, 2 * 32 + 5), "eA31");
  // The clone is shown, at the next position.
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 1);
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 2 * 32);

  // Patterns 3 to 10 named past the song's end: the next clone is pattern 11, said in the
  // position list's hexadecimal.
  for (int k = 0; k < 8; ++k) TrackerSetup::Song(e).orderList[static_cast<size_t>(20 + k)] = 3 + k;
  Chord(t, {KEY_CONTROL}, 'D');
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Cloned: Pat 0B");
  EXPECT_EQ(TrackerSetup::Song(e).orderList[2], 11);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 2);

  // With every pattern named or written, nothing is cloned.
  for (int p = 0; p < PATTERN_COUNT; ++p) t.WriteRow(4, p * 32 + 31, "y812");
  // The order list is copied before the key, so the check below can show the failed clone left it
  // untouched.
  const auto order = TrackerSetup::Song(e).orderList;
  Chord(t, {KEY_CONTROL}, 'D');
  EXPECT_EQ(TrackerSetup::Status(e).text, u"No Free Pattern");
  EXPECT_EQ(TrackerSetup::Song(e).orderList, order);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 2);
}

TEST_F(EditorArranging, EachArrangingKeyIsOneUndoStep) {
  struct Case {
    const char* name;
    std::function<void(FakeTracker&)> make;
  };
  const Case cases[] = {
      {"Shift+Insert", [](FakeTracker& t) { Chord(t, {KEY_SHIFT}, KEY_INSERT); }},
      {"Shift+Backspace", [](FakeTracker& t) { Chord(t, {KEY_SHIFT}, KEY_BACKSPACE); }},
      {"Ctrl+Shift+Insert",
       [](FakeTracker& t) {
         Chord(t, {KEY_CONTROL, KEY_SHIFT}, KEY_INSERT);
       }},
      {"Ctrl+Shift+Backspace",
       [](FakeTracker& t) {
         Chord(t, {KEY_CONTROL, KEY_SHIFT}, KEY_BACKSPACE);
       }},
      {"Insert", [](FakeTracker& t) { t.TapKey(KEY_INSERT); }},
      {"Backspace", [](FakeTracker& t) { t.TapKey(KEY_BACKSPACE); }},
      {"Ctrl+D", [](FakeTracker& t) { Chord(t, {KEY_CONTROL}, 'D'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorDriver d;
    // Editing mode is needed so that the typed keys write notes.
    d.EnterEditing();
    // Two positions play patterns 4 and 5. Every case therefore has something to insert, delete or
    // clone.
    TrackerSetup::Song(d.e).orderList[0] = 4;
    TrackerSetup::Song(d.e).orderList[1] = 5;
    TrackerSetup::Song(d.e).lengthRows = 2 * 32;
    TrackerSetup::Editor(d.e).PutCursor(4, 1);
    d.TypeEach("qwer");  // four notes, four steps, into rows 3 to 6 of pattern 4
    // Row 5 is among the typed notes, so the row keys and Backspace move written cells.
    TrackerSetup::Editor(d.e).PutCursorRow(5);
    // The whole song is copied before the key, because undo and redo are compared against it
    // below.
    const ::Song before = TrackerSetup::Song(d.e);
    const size_t steps = TrackerSetup::Undo(d.e).UndoSteps();
    c.make(d.t);
    // A key that changed nothing would make the undo comparisons below pass without testing
    // anything.
    ASSERT_FALSE(TrackerSetup::Song(d.e).notes == before.notes &&
                 TrackerSetup::Song(d.e).orderList == before.orderList &&
                 TrackerSetup::Song(d.e).lengthRows == before.lengthRows)
        << "changed nothing";
    // Exactly one new step per key. A second step would mean one Ctrl+Z leaves part of the change
    // in place.
    EXPECT_EQ(TrackerSetup::Undo(d.e).UndoSteps(), steps + 1);
    const ::Song after = TrackerSetup::Song(d.e);
    Chord(d.t, {KEY_CONTROL}, 'Z');
    EXPECT_EQ(TrackerSetup::Song(d.e).notes, before.notes);
    EXPECT_EQ(TrackerSetup::Song(d.e).orderList, before.orderList);
    EXPECT_EQ(TrackerSetup::Song(d.e).lengthRows, before.lengthRows);
    Chord(d.t, {KEY_CONTROL}, 'Y');
    EXPECT_EQ(TrackerSetup::Song(d.e).notes, after.notes);
    EXPECT_EQ(TrackerSetup::Song(d.e).orderList, after.orderList);
    EXPECT_EQ(TrackerSetup::Song(d.e).lengthRows, after.lengthRows);
    // The song still counts as changed after undo and redo.
    EXPECT_TRUE(d.e.Unsaved());
  }
}

}  // namespace
