// The undo history on its own: steps in order, redo until the next edit, the last 32 edits kept,
// and what a step holds.
#include "tracker/song/undo_history.h"

#include <gtest/gtest.h>

#include "tests/support/allocation_probe.h"

namespace {

class UndoHistoryTest : public ::testing::Test {
 protected:
  Song song;
  UndoHistory undo;

  void SetUp() override {
    song.ClearPatterns();
    undo.Reset(song);
  }
  // Writes a note into channel 1 and records the edit.
  void Edit(int index, char16_t note) {
    WriteCell(song.notes[1], index, note);
    ASSERT_TRUE(undo.Record(song));
  }
  String Notes() const { return song.notes[1].substr(0, 4); }
};

TEST_F(UndoHistoryTest, UndoAndRedoStepThroughTheEditsInOrder) {
  EXPECT_FALSE(undo.Record(song)) << "no change, no step";
  Edit(0, u'q');
  Edit(1, u'w');
  Edit(2, u'e');
  for (const char16_t* notes : {u"qw..", u"q...", u"...."}) {
    ASSERT_TRUE(undo.Undo(song));
    EXPECT_EQ(Notes(), notes);
  }
  EXPECT_FALSE(undo.Undo(song));
  for (const char16_t* notes : {u"q...", u"qw..", u"qwe."}) {
    ASSERT_TRUE(undo.Redo(song));
    EXPECT_EQ(Notes(), notes);
  }
  EXPECT_FALSE(undo.Redo(song));

  // A new edit after an undo drops the edit that could have been redone.
  undo.Undo(song);
  Edit(3, u'r');
  EXPECT_FALSE(undo.CanRedo());
  undo.Undo(song);
  EXPECT_EQ(Notes(), u"qw..");
}

TEST_F(UndoHistoryTest, TheLast32EditsStayUndoable) {
  for (int n = 0; n < 40; ++n) Edit(n, u'q');
  EXPECT_EQ(undo.UndoSteps(), 32u);
  while (undo.Undo(song)) {
  }
  EXPECT_EQ(song.notes[1].substr(0, 9), u"qqqqqqqq.") << "the first 8 edits cannot be undone";
  EXPECT_EQ(undo.RedoSteps(), 32u);
}

TEST_F(UndoHistoryTest, AChangeNotRecordedYetIsUndoneFirst) {
  Edit(0, u'q');
  WriteCell(song.volumes[2], 5, u'F');
  ASSERT_TRUE(undo.Undo(song));
  EXPECT_EQ(song.volumes[2][5], u'0');
  EXPECT_EQ(Notes(), u"q...");
  ASSERT_TRUE(undo.Redo(song));
  EXPECT_EQ(song.volumes[2][5], u'F');
}

TEST_F(UndoHistoryTest, StepsHoldTheColumnsTheOrderListAndTheLengthOnly) {
  song.orderList[1] = 5;
  song.lengthRows = 64;
  ASSERT_TRUE(undo.Record(song));
  song.instrumentTable[8] = 3;
  song.speed = 9;
  EXPECT_FALSE(undo.Record(song)) << "instrument values and speed are not edits of the history";
  undo.Undo(song);
  EXPECT_EQ(song.orderList[1], 0);
  EXPECT_EQ(song.lengthRows, 32);
  EXPECT_EQ(song.instrumentTable[8], 3);
  EXPECT_EQ(song.speed, 9);
}

TEST_F(UndoHistoryTest, ShortColumnsComeBackAsShortAsTheyWere) {
  song.notes[3].resize(40);
  undo.Reset(song);
  song.notes[3].assign(COLUMN_CELLS, u'.');
  undo.Record(song);
  undo.Undo(song);
  EXPECT_EQ(song.notes[3].size(), 40u);
}

TEST_F(UndoHistoryTest, ResetStartsANewHistory) {
  Edit(0, u'q');
  song.notes[1][1] = u'w';
  undo.Reset(song);
  EXPECT_FALSE(undo.Undo(song));
  EXPECT_EQ(Notes(), u"qw..");
}

// An edit keeps what it changed, not a copy of the song: a long session of small edits holds
// little memory, and a redo after a change not recorded yet is refused like after any edit.
TEST_F(UndoHistoryTest, AnEditKeepsOnlyTheCellsItChanged) {
  Edit(0, u'q');
  ResetAllocationProbe();
  WriteCell(song.notes[2], 300, u'w');
  WriteCell(song.octaves[2], 300, u'4');
  song.orderList[7] = 3;
  ASSERT_TRUE(undo.Record(song));
  EXPECT_LT(LargestAllocation(), 1024u) << "a column is " << COLUMN_CELLS * 2 << " bytes";
  ASSERT_TRUE(undo.Undo(song));
  EXPECT_EQ(song.notes[2][300], u'.');
  EXPECT_EQ(song.orderList[7], 0);
  WriteCell(song.volumes[4], 9, u'5');
  EXPECT_FALSE(undo.Redo(song));
  ASSERT_TRUE(undo.Undo(song));
  ASSERT_TRUE(undo.Undo(song));
  EXPECT_EQ(Notes(), u"....");
  EXPECT_EQ(song.volumes[4][9], u'0');
}

}  // namespace
