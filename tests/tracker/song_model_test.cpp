/*
 * Checks the song model's single-cell readers and writers and a tracker's state before it runs.
 * Note, hex and decimal readers decode one character of a column string at an index and give 0 for
 * unknown characters or indexes outside the column. WriteCell changes one character in place. The
 * table and order readers are probed at their last element and past it.
 */
#include <gtest/gtest.h>

#include "tests/support/fakes/fake_tracker.h"
#include "tests/support/tracker_setup.h"
#include "tracker/song/song_cells.h"

namespace {

// Each key's position in the string is its note code, from 0 to the last index; the cast to char
// only makes the failure message readable.
TEST(SongModel, NoteCellCodes) {
  const String keys = u"ysxdcvgbhnjmq2w3er5t6z7ui9o0p";
  for (size_t k = 0; k < keys.size(); ++k) {
    EXPECT_EQ(DecodeNoteCell(keys, static_cast<int>(k)), static_cast<int>(k)) << char(keys[k]);
  }
  struct Case {
    String column;
    int index;
    int code;
  };
  // Symbols decode to their own codes, and anything else, including capitals and indexes outside
  // the column, gives 0, the same code as the first key.
  const Case cases[] = {
      {u"+", 0, 127},   {u"<", 0, 128}, {u"#", 0, 129}, {u"-", 0, 130},
      {u".", 0, 255},   {u"a", 0, 0},  // unrecognised character reads as the key "y"
      {u"Q", 0, 0},                    // capitals are not keys
      {u"..", 2, 0},                   // past the end of the column
      {u"..", -1, 0},                  // before its start
      {String(), 0, 0},                // an empty column
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeNoteCell(c.column, c.index), c.code) << "index " << c.index;
  }
}

TEST(SongModel, DigitCells) {
  struct Case {
    char16_t cell;
    int hex;
    int decimal;
  };
  // Hex accepts digits and both cases of a to f, decimal only 0 to 9, and any other character, a
  // non-ASCII one included, reads 0 in both.
  const Case cases[] = {{u'0', 0, 0},  {u'7', 7, 7},  {u'9', 9, 9},   {u'a', 10, 0}, {u'A', 10, 0},
                        {u'f', 15, 0}, {u'F', 15, 0}, {u'g', 0, 0},   {u'G', 0, 0},  {u'.', 0, 0},
                        {u' ', 0, 0},  {u'<', 0, 0},  {u'\xC8', 0, 0}};
  for (const Case& c : cases) {
    const String column(1, c.cell);
    EXPECT_EQ(HexCellValue(column, 0), c.hex) << int(c.cell);
    EXPECT_EQ(DecimalCellValue(column, 0), c.decimal) << int(c.cell);
  }
  // Index 1 of a one-character column is past its end, so both read 0; CellAt gives one character
  // as a string, or an empty one outside the column.
  EXPECT_EQ(HexCellValue(u"F", 1), 0);
  EXPECT_EQ(DecimalCellValue(u"3", 1), 0);
  EXPECT_EQ(CellAt(u"ab", 1), u"b");
  EXPECT_EQ(CellAt(u"ab", 2), u"");
  EXPECT_EQ(CellAt(u"ab", -1), u"");
}

TEST(SongModel, WriteCellReplacesOneCharacterAndKeepsTheLength) {
  String column = u"....";
  WriteCell(column, 1, u'q');
  EXPECT_EQ(column, u".q..");
  // Indexes past the end, negative or huge, leave the column as it was instead of growing it.
  for (int index : {4, 5, -1, 1 << 30}) {
    WriteCell(column, index, u'x');
    EXPECT_EQ(column, u".q..") << index;
  }
}

TEST(SongModel, BoundsSafeReaders) {
  FakeTracker t;
  Tracker& e = *t.engine;
  TrackerSetup::Song(e).instrumentTable[254] = 7;
  TrackerSetup::Song(e).instrumentTable[8] = 3;
  // Elements are read as row times 8 plus column: row 1, column 0 is element 8; row 31, column 6
  // is 31 * 8 + 6 = 254.
  EXPECT_EQ(TrackerSetup::Song(e).TableElement(1, 0), 3);
  EXPECT_EQ(TrackerSetup::Song(e).TableElement(31, 6), 7);  // element 254, the last one
  EXPECT_EQ(TrackerSetup::Song(e).TableElement(31, 7), 0);  // element 255 does not exist
  EXPECT_EQ(TrackerSetup::Song(e).TableElement(-1, 0), 0);
  // Row 1 << 29 times 8 is 1 << 32, beyond a 32-bit int, so it must give 0 rather than wrap to a
  // valid element.
  EXPECT_EQ(TrackerSetup::Song(e).TableElement(1 << 29, 0), 0);

  TrackerSetup::Song(e).orderList[255] = 9;
  EXPECT_EQ(TrackerSetup::Song(e).OrderAt(255), 9);
  EXPECT_EQ(TrackerSetup::Song(e).OrderAt(256), 0);
  EXPECT_EQ(TrackerSetup::Song(e).OrderAt(-1), 0);
  TrackerSetup::Song(e).orderList[3] = 200;
  // Order value 200 starts at cell 6400, 200 times 32.
  EXPECT_EQ(TrackerSetup::Song(e).PatternBaseAt(3), 6400);
  TrackerSetup::Song(e).orderList[3] = 2000000000;  // far past the columns, and no overflow
  EXPECT_GE(TrackerSetup::Song(e).PatternBaseAt(3), COLUMN_CELLS);
}

TEST(SongModel, StateBeforeTheStart) {
  ScriptedInput input;
  FakeSongDialogs dialogs;
  RecordingVoices voices;
  // Const and never updated, the tracker shows only its constructor's values, and the empty call
  // list shows construction sends nothing to the voices.
  const Tracker e(input, dialogs, voices);
  EXPECT_EQ(TrackerSetup::Status(e).mode, MODE_STANDBY);
  EXPECT_EQ(TrackerSetup::Song(e).speed, 4);
  EXPECT_EQ(TrackerSetup::Song(e).lengthRows, 32);
  EXPECT_EQ(TrackerSetup::Editor(e).CurrentInstrument(), 1);
  EXPECT_EQ(TrackerSetup::Editor(e).EditOctave(), 2);
  EXPECT_EQ(TrackerSetup::Editor(e).KeyboardLayout(), u"DE");
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 0);
  EXPECT_EQ(TrackerSetup::Editor(e).CursorColumn(), 0);
  EXPECT_FALSE(TrackerSetup::Undo(e).CanUndo());
  EXPECT_EQ(TrackerSetup::Player(e).TickCounter(), 0);
  EXPECT_TRUE(TrackerSetup::Status(e).text.empty());
  EXPECT_TRUE(TrackerSetup::Song(e).name.empty());
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(TrackerSetup::Player(e).channelEnabled[c], 1.0f);
    EXPECT_TRUE(TrackerSetup::Song(e).notes[c].empty());
    EXPECT_EQ(TrackerSetup::Player(e).voices[c].volume, 0.0f);
    EXPECT_EQ(TrackerSetup::Player(e).voices[c].sweepDirection, 0);
    EXPECT_EQ(TrackerSetup::Player(e).voices[c].primarySound, Waveform::NONE);
  }
  for (int v : TrackerSetup::Song(e).instrumentTable) EXPECT_EQ(v, 0);
  for (int v : TrackerSetup::Song(e).orderList) EXPECT_EQ(v, 0);
  for (const String& d : TrackerSetup::Song(e).descriptions) EXPECT_TRUE(d.empty());
  EXPECT_TRUE(voices.calls.empty());
}

}  // namespace
