#include <gtest/gtest.h>

#include "tests/support/tracker_fixture.h"

namespace {

class UndoHistory : public ::testing::Test {
 protected:
  TrackerFixture t;
  Tracker& e = *t.engine;

  // Writes a note the way note entry leaves it in the song, then records it.
  void EnterNote(int index, char note) {
    t.WriteRow(1, index, std::string(1, note) + "812");
    e.undo.Push(e.song);
  }
  String Notes() const { return e.song.notes[1].substr(0, 4); }
};

TEST_F(UndoHistory, ThreeNotesThreeUndosGiveTheEmptySongAndAFourthStaysAtSlotZero) {
  EnterNote(0, 'q');
  EnterNote(1, 'w');
  EnterNote(2, 'e');
  EXPECT_EQ(e.undo.index, 3);
  EXPECT_EQ(Notes(), u"qwe.");

  const String expected[] = {u"qw..", u"q...", u"....", u"...."};
  for (const String& notes : expected) {
    e.undo.Restore(e.song);
    EXPECT_EQ(Notes(), notes);
  }
  EXPECT_EQ(e.undo.index, 0);
  EXPECT_EQ(e.song.volumes[1][0], u'0');
  EXPECT_EQ(e.song.octaves[1][0], u'0');
}

TEST_F(UndoHistory, UnrecordedChangesAfterTheLastNoteAreUndoneWithIt) {
  EnterNote(0, 'q');
  WriteCell(e.song.volumes[2], 5, u'F');  // a volume digit takes no snapshot
  e.undo.Restore(e.song);
  EXPECT_EQ(e.song.volumes[2][5], u'0');
  EXPECT_EQ(Notes(), u"....");
}

TEST_F(UndoHistory, RingWrapsFromSlot31ToSlot0) {
  for (int i = 0; i < 31; ++i) e.undo.Push(e.song);
  EXPECT_EQ(e.undo.index, 31);
  EnterNote(0, 'p');  // the 32nd push overwrites slot 0
  EXPECT_EQ(e.undo.index, 0);
  EXPECT_EQ(e.undo.slots[0].notes[1][0], u'p');

  t.WriteRow(1, 0, ".000");
  e.undo.Restore(e.song);  // never below 0: slot 0 again, now holding the "p"
  EXPECT_EQ(e.undo.index, 0);
  EXPECT_EQ(Notes(), u"p...");
}

TEST_F(UndoHistory, SnapshotsHoldOnlyTheColumns) {
  e.song.orderList[1] = 5;
  e.song.instrumentTable[8] = 3;
  e.undo.Restore(e.song);
  EXPECT_EQ(e.song.orderList[1], 5);
  EXPECT_EQ(e.song.instrumentTable[8], 3);
}

TEST_F(UndoHistory, ShortColumnsComeBackAsShortAsTheyWere) {
  e.song.notes[3].resize(40);
  e.undo.Push(e.song);
  e.song.notes[3].assign(COLUMN_CELLS, u'.');
  e.undo.Push(e.song);
  e.undo.Restore(e.song);
  EXPECT_EQ(e.song.notes[3].size(), 40u);
}

}  // namespace
