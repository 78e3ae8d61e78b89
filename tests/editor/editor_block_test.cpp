// The editor's blocks: selecting with Shift and the keys, the pointer and a drag, copying,
// cutting, pasting (clipped at the pattern's end and the last channel), clearing, transposing,
// undoing and redoing them; the edit step; the track commands' status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/editor/editor_test_util.h"
#include "tests/support/tracker_setup.h"

namespace {

// The editor driver with the keys and cells the block tests use.
struct BlockEditor : EditorDriver {
  // Every channel's cells of rows 0 to 32.
  std::vector<std::string> Cells() const {
    // Row 32 of each channel is collected as well. Because of it, a paste that spilled past
    // pattern 0's last row would show up. A channel's row r sits at index 33 * (channel - 1) + r.
    std::vector<std::string> cells;
    for (int c = 1; c <= 4; ++c) {
      for (int r = 0; r <= 32; ++r) cells.push_back(Row(c, r));
    }
    return cells;
  }
  // A key pressed and let go with Shift, all before the update reads them: the press counts as
  // shifted even though Shift is up by then.
  void ShiftTap(int key) {
    t.PressKey(KEY_SHIFT);
    t.PressKey(key);
    t.ReleaseKey(key);
    t.ReleaseKey(KEY_SHIFT);
    t.Update();
  }
  // Ctrl, and Shift when asked, are held around a single key press, and one update reads them all
  // together. Ctrl+Shift+Up is the octave transpose.
  void Control(int key, bool shift = false) {
    t.PressKey(KEY_CONTROL);
    if (shift) t.PressKey(KEY_SHIFT);
    t.PressKey(key);
    t.ReleaseKey(key);
    if (shift) t.ReleaseKey(KEY_SHIFT);
    t.ReleaseKey(KEY_CONTROL);
    t.Update();
  }
  // The digit's character code is the key, so digit 3 presses '3'.
  void AltDigit(int digit) {
    t.PressKey(KEY_ALT);
    t.PressKey('0' + digit);
    t.ReleaseKey('0' + digit);
    t.ReleaseKey(KEY_ALT);
    t.Update();
  }
  // Puts the cursor on a cell (row 1 to 32, column 1 to 8) without a block.
  void Cursor(int row, int column) {
    // The block is dropped first, so a leftover selection is not extended from the new cursor.
    TrackerSetup::Editor(e).DropBlock();
    TrackerSetup::Editor(e).PutCursor(row, column);
  }
  // A different cell on every row of every channel of pattern 0.
  void FillPattern() {
    // k = (row + 7 * channel) % 32 rotates the key list by 7 per channel. The second character is
    // row % 16 in hex, the third the channel and the fourth row % 4. For example, channel 1 row 0
    // gives "b010". The third character is never '0', so no filled cell reads ".000".
    const std::string keys = "ysxdcvgbhnjmq2w3er5t6z7ui9o0p<+#";
    const std::string hex = "0123456789ABCDEF";
    for (int c = 1; c <= 4; ++c) {
      for (int row = 0; row < 32; ++row) {
        const size_t k = static_cast<size_t>(row + 7 * c) % keys.size();
        t.WriteRow(c, row,
                   std::string{keys[k], hex[static_cast<size_t>(row % 16)],
                               hex[static_cast<size_t>(c)], static_cast<char>('0' + row % 4)});
      }
    }
  }
  std::string Status() const {
    // Each UTF-16 unit of the status is copied into one char. This keeps the ASCII texts compared
    // here intact.
    return std::string(TrackerSetup::Status(e).text.begin(), TrackerSetup::Status(e).text.end());
  }
};

bool IsNoteKey(char key) {
  // These are FillPattern's 29 note keys without '<', '+' and '#'.
  return std::string("ysxdcvgbhnjmq2w3er5t6z7ui9o0p").find(key) != std::string::npos;
}

// The block as "rows first-last channels first-last" (rows from 0), or "none".
std::string Describe(const Editor& editor) {
  // Rows here count from 0, while the cursor's rows count from 1.
  if (!editor.BlockShown()) return "none";
  const CellBlock b = editor.SelectedBlock();
  return "rows " + std::to_string(b.firstRow) + "-" + std::to_string(b.lastRow) + " channels " +
         std::to_string(b.firstChannel) + "-" + std::to_string(b.lastChannel);
}

TEST(EditorBlock, ShiftWithTheCursorKeysSelectsAndOtherMovesOrEscapeDropIt) {
  struct Case {
    const char* what;
    int row, column;
    std::function<void(BlockEditor&)> keys;
    std::string block;
    int cursorRow, position;
  };
  // Shift+Down three times from row 1 spans rows 0-3 and leaves the cursor on row 4. Two
  // Shift+Rights from column 2 reach column 4, which is channel 2's volume. A plain Page Down
  // drops the block and moves to position 1.
  const std::vector<Case> cases = {
      {"Shift+Down three times", 1, 1,
       [](BlockEditor& f) {
         for (int i = 0; i < 3; ++i) f.ShiftTap(KEY_DOWN);
       },
       "rows 0-3 channels 1-1", 4, 0},
      {"Shift+Right across channels", 5, 2,
       [](BlockEditor& f) {
         f.ShiftTap(KEY_RIGHT);
         f.ShiftTap(KEY_RIGHT);
         f.ShiftTap(KEY_UP);
       },
       "rows 3-4 channels 1-2", 4, 0},
      {"Shift+Tab", 1, 1, [](BlockEditor& f) { f.ShiftTap(KEY_TAB); }, "rows 0-0 channels 1-2", 1,
       0},
      {"Shift+Up at the first row stops there", 1, 1, [](BlockEditor& f) { f.ShiftTap(KEY_UP); },
       "rows 0-0 channels 1-1", 1, 0},
      {"Shift+Left at the first column stops there", 3, 1,
       [](BlockEditor& f) { f.ShiftTap(KEY_LEFT); }, "rows 2-2 channels 1-1", 3, 0},
      {"Shift+Page Down: to the last row, same position", 6, 3,
       [](BlockEditor& f) { f.ShiftTap(KEY_PAGEDOWN); }, "rows 5-31 channels 2-2", 32, 0},
      {"Shift+Page Up: to the first row", 6, 8, [](BlockEditor& f) { f.ShiftTap(KEY_PAGEUP); },
       "rows 0-5 channels 4-4", 1, 0},
      {"a plain move drops it", 1, 1,
       [](BlockEditor& f) {
         f.ShiftTap(KEY_DOWN);
         f.t.TapKey(KEY_DOWN);
       },
       "none", 3, 0},
      {"a plain Page Down drops it and moves on a position", 1, 1,
       [](BlockEditor& f) {
         f.ShiftTap(KEY_DOWN);
         f.t.TapKey(KEY_PAGEDOWN);
       },
       "none", 2, 1},
      {"Escape drops it", 1, 1,
       [](BlockEditor& f) {
         f.ShiftTap(KEY_DOWN);
         f.t.TapKey(KEY_ESCAPE);
       },
       "none", 2, 0},
      {"Shift and Down held repeat into the block", 1, 1,
       [](BlockEditor& f) {
         f.t.PressKey(KEY_SHIFT);
         f.t.PressKey(KEY_DOWN);
         f.t.Update(14);  // the press, then two repeats after the delay of 12
         f.t.ReleaseKey(KEY_DOWN);
         f.t.ReleaseKey(KEY_SHIFT);
         f.t.Update();
       },
       "rows 0-3 channels 1-1", 4, 0},
  };
  // Each case starts from a fresh editor.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockEditor f;
    f.Cursor(c.row, c.column);
    c.keys(f);
    EXPECT_EQ(Describe(TrackerSetup::Editor(f.e)), c.block);
    EXPECT_EQ(TrackerSetup::Editor(f.e).CursorRow(), c.cursorRow);
    EXPECT_EQ(TrackerSetup::Player(f.e).SongPosition(), c.position);
  }
}

TEST(EditorBlock, AClickPlacesTheCursorOnACellAndADragSelects) {
  BlockEditor f;
  struct Case {
    float x, y;
    int row, column;
  };
  // Row r (1-32) is drawn from y = 12 r; channel c's note from x = 44 + 66 (c - 1), its volume
  // and instrument 33 pixels on.
  const Case cases[] = {{45, 13, 1, 1},  {76, 13, 1, 1},    {77, 13, 1, 2},
                        {120, 30, 2, 3}, {300, 395, 32, 8}, {250, 200, 16, 7},
                        {43, 100, 5, 5}, {200, 400, 5, 5},  {310, 100, 5, 5}};
  // Clicks place the cursor the same way in both modes.
  for (EngineMode mode : {MODE_STANDBY, MODE_EDITING}) {
    for (const Case& c : cases) {
      f.Cursor(5, 5);
      TrackerSetup::Status(f.e).mode = mode;
      f.t.ClickAndUpdate(c.x, c.y);
      EXPECT_EQ(TrackerSetup::Editor(f.e).CursorRow(), c.row) << c.x << "," << c.y;
      EXPECT_EQ(TrackerSetup::Editor(f.e).CursorColumn(), c.column) << c.x << "," << c.y;
      // A single click never leaves a block.
      EXPECT_FALSE(TrackerSetup::Editor(f.e).BlockShown());
    }
  }

  // Press on row 2 of channel 1, drag to row 6 of channel 3 (and past the pattern's bottom).
  f.t.MoveMouse(50, 26);
  f.t.PressKey(KEY_LMB);
  f.t.Update();
  f.t.MoveMouse(180, 80);
  f.t.Update();
  EXPECT_EQ(Describe(TrackerSetup::Editor(f.e)), "rows 1-5 channels 1-3");
  // y 470 would be row 39, but the block stops at the pattern's last row, 31.
  f.t.MoveMouse(180, 470);
  f.t.Update();
  EXPECT_EQ(Describe(TrackerSetup::Editor(f.e)), "rows 1-31 channels 1-3");
  f.t.ReleaseKey(KEY_LMB);
  f.t.MoveMouse(290, 20);
  f.t.Update();
  EXPECT_EQ(Describe(TrackerSetup::Editor(f.e)), "rows 1-31 channels 1-3")
      << "the block stays once let go";
}

TEST(EditorBlock, CopyCutAndPasteAreClippedAtThePatternsEndAndTheLastChannel) {
  struct Case {
    const char* what;
    int row, column;  // the block's first corner
    int downs, rights;
    bool cut;
    int toRow, toColumn;
    std::string pasted;  // the block shown after the paste
  };
  // Two by two from channel 2, pasted at row 32 of channel 4, keeps only one cell. The cut of
  // channels 2-4, rows 3-5, pasted at channel 1 row 30, fits exactly into rows 29-31.
  const Case cases[] = {
      {"four rows of one channel to row 8", 1, 1, 3, 0, false, 9, 1, "rows 8-11 channels 1-1"},
      {"two by two into the pattern's corner", 3, 3, 1, 2, false, 32, 7, "rows 31-31 channels 4-4"},
      {"cut three rows of channels 2-4 to row 30 of channel 1", 4, 4, 2, 4, true, 30, 2,
       "rows 29-31 channels 1-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockEditor f;
    f.FillPattern();
    f.Cursor(c.row, c.column);
    for (int i = 0; i < c.downs; ++i) f.ShiftTap(KEY_DOWN);
    for (int i = 0; i < c.rights; ++i) f.ShiftTap(KEY_RIGHT);
    // The source block and its cells are read before the copy or cut changes anything.
    const CellBlock source = TrackerSetup::Editor(f.e).SelectedBlock();
    const std::vector<std::string> before = f.Cells();
    std::vector<std::vector<std::string>> copied;
    for (int r = source.firstRow; r <= source.lastRow; ++r) {
      copied.emplace_back();
      for (int ch = source.firstChannel; ch <= source.lastChannel; ++ch) {
        copied.back().push_back(f.Row(ch, r));
      }
    }
    f.Control(c.cut ? 'X' : 'C');
    EXPECT_EQ(f.Status(), c.cut ? "Block Cut..." : "Block Copied...");
    // Rows 0 to 32 of each channel, as the copy or cut should leave them.
    std::vector<std::string> expected = before;
    for (int r = source.firstRow; r <= source.lastRow; ++r) {
      for (int ch = source.firstChannel; ch <= source.lastChannel; ++ch) {
        if (c.cut) expected[static_cast<size_t>(33 * (ch - 1) + r)] = ".000";
      }
    }
    EXPECT_EQ(f.Cells(), expected);

    f.Cursor(c.toRow, c.toColumn);
    f.Control('V');
    EXPECT_EQ(f.Status(), "Block Pasted...");
    EXPECT_EQ(Describe(TrackerSetup::Editor(f.e)), c.pasted);
    const CellBlock to = TrackerSetup::Editor(f.e).SelectedBlock();
    // The paste writes the copied grid from the shown block's top-left, and the shown block is
    // already clipped. Cells past it keep their old values, including row 32, and the whole
    // comparison checks that.
    for (int r = to.firstRow; r <= to.lastRow; ++r) {
      for (int ch = to.firstChannel; ch <= to.lastChannel; ++ch) {
        expected[static_cast<size_t>(33 * (ch - 1) + r)] =
            copied[static_cast<size_t>(r - to.firstRow)][static_cast<size_t>(ch - to.firstChannel)];
      }
    }
    EXPECT_EQ(f.Cells(), expected);
  }
}

TEST(EditorBlock, WithoutABlockTheCursorsCellIsCopiedAndNothingCopiedPastesNothing) {
  BlockEditor f;
  f.FillPattern();
  const std::vector<std::string> before = f.Cells();
  f.Cursor(1, 1);
  // Nothing has been copied yet, so the paste must change no cell.
  f.Control('V');
  EXPECT_EQ(f.Status(), "Nothing Copied!");
  EXPECT_EQ(f.Cells(), before);

  f.Cursor(3, 4);  // the volume column of channel 2
  // Cursor row 3 is row 2 counted from 0.
  const std::string cell = f.Row(2, 2);
  f.Control('C');
  f.Cursor(20, 7);
  f.Control('V');
  EXPECT_EQ(f.Row(4, 19), cell);
  EXPECT_EQ(Describe(TrackerSetup::Editor(f.e)), "rows 19-19 channels 4-4")
      << "the pasted cell is the block";
}

TEST(EditorBlock, DeleteClearsTheBlockInEditingModeAndTheCursorStays) {
  BlockEditor f;
  f.FillPattern();
  const std::vector<std::string> before = f.Cells();
  // Shift+Down and Shift+Tab from row 2 of channel 2 make the block rows 1-2 of channels 2-3.
  f.Cursor(2, 3);
  f.ShiftTap(KEY_DOWN);
  f.ShiftTap(KEY_TAB);
  f.t.PressKey(KEY_DELETE);  // standby: nothing
  f.t.Update();
  f.t.ReleaseKey(KEY_DELETE);
  EXPECT_EQ(f.Cells(), before);

  f.EnterEditing();
  f.t.TapKey(KEY_DELETE);
  for (int c = 1; c <= 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      const bool inside = (c == 2 || c == 3) && (r == 1 || r == 2);
      // FillPattern writes no ".000", so every empty cell here came from the delete.
      EXPECT_EQ(f.Row(c, r) == ".000", inside) << "channel " << c << " row " << r;
    }
  }
  // The cursor stays on row 3, where Shift+Down left it.
  EXPECT_EQ(TrackerSetup::Editor(f.e).CursorRow(), 3);
  EXPECT_TRUE(TrackerSetup::Editor(f.e).BlockShown());
}

TEST(EditorBlock, TransposeMovesNotesAcrossOctaveDigitsAndLeavesTheRestAlone) {
  BlockEditor f;
  struct Case {
    std::string cell;
    int semitones;  // +-1 or +-12
    std::string after;
  };
  const Case cases[] = {
      {"y812", 1, "s812"},  {"m812", 1, "y813"},    // B-2 to C-3: the octave digit carries
      {"y812", -1, "m811"}, {"y812", 12, "y813"},   // an octave moves the digit only
      {"q812", 12, "q813"}, {"q813", 12, "i813"},   // C-4 to C-5: the key's row moves up
      {"p813", 1, "p813"},  {"n813", 12, "z813"},   // E-5 is the top; A-3 to A-4
      {"y810", -1, "y810"}, {"y810", -12, "y810"},  // C-0 is the bottom
      {"s810", -1, "y810"}, {"<000", 1, "<000"},    // note-offs, slides, ends, empties stay
      {"+000", 12, "+000"}, {"#000", -1, "#000"},  {"-000", 1, "-000"},
      {".000", 12, ".000"}, {"y814", 1, "y814"},  // no octave digit of 0 to 3: not a note the
                                                  // screen shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell + " by " + std::to_string(c.semitones));
    f.t.WriteRow(3, 10, c.cell);
    f.Cursor(11, 6);  // the cell at the cursor when no block is shown
    // Ctrl+Up and Ctrl+Down move a semitone; holding Shift as well moves an octave. Column 6 on
    // row 11 is channel 3's volume at row 10, so the cell is found with no block shown.
    f.Control(c.semitones > 0 ? KEY_UP : KEY_DOWN, std::abs(c.semitones) == 12);
    EXPECT_EQ(f.Row(3, 10), c.after);
    EXPECT_EQ(TrackerSetup::Editor(f.e).CursorRow(), 11) << "transposing never moves the cursor";
    // Only an unchanged note with an octave digit of 0 to 3 counts as out of range. "y814" is
    // unchanged but is reported as transposed.
    const bool stayed = c.after == c.cell && IsNoteKey(c.cell[0]) && c.cell[3] <= '3';
    EXPECT_EQ(f.Status(), stayed ? "1 Out Of Range" : "Transposed...");
  }
}

TEST(EditorBlock, TransposingABlockSaysHowManyNotesStayed) {
  BlockEditor f;
  f.t.WriteRow(1, 0, "p813");  // E-5
  f.t.WriteRow(1, 1, "o813");  // D-5
  f.t.WriteRow(2, 0, "y812");
  f.t.WriteRow(2, 1, "<000");
  f.Cursor(1, 1);
  f.ShiftTap(KEY_DOWN);
  f.ShiftTap(KEY_TAB);
  // An octave up on rows 0-1 of channels 1-2: E-5 and D-5 cannot rise, so two stay. The note-off
  // is not counted.
  f.Control(KEY_UP, true);
  EXPECT_EQ(f.Status(), "2 Out Of Range");
  EXPECT_EQ(f.Row(1, 0), "p813");
  EXPECT_EQ(f.Row(1, 1), "o813");
  EXPECT_EQ(f.Row(2, 0), "y813");
  EXPECT_EQ(f.Row(2, 1), "<000");
  f.Control(KEY_DOWN);
  EXPECT_EQ(f.Status(), "Transposed...");
  // A semitone down turns E-5 into key '0' and C-3 into B-2, "m812".
  EXPECT_EQ(f.Row(1, 0), "0813");
  EXPECT_EQ(f.Row(2, 0), "m812");
}

TEST(EditorBlock, EveryBlockEditIsOneUndoAndRedoStep) {
  struct Case {
    const char* what;
    std::function<void(BlockEditor&)> edit;
  };
  const std::vector<Case> cases = {
      {"paste",
       [](BlockEditor& f) {
         f.Control('C');
         f.Cursor(20, 3);
         f.Control('V');
       }},
      {"cut", [](BlockEditor& f) { f.Control('X'); }},
      {"transpose", [](BlockEditor& f) { f.Control(KEY_DOWN, true); }},
      {"block delete",
       [](BlockEditor& f) {
         f.EnterEditing();
         f.t.TapKey(KEY_DELETE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockEditor f;
    f.FillPattern();
    // The undo history is restarted from the filled song, so FillPattern's writes are not steps.
    // The edit must then be the only step.
    TrackerSetup::Undo(f.e).Reset(TrackerSetup::Song(f.e));
    // Three Shift+Downs from row 2 and a Right to column 2 select rows 1-3 of channel 1.
    f.Cursor(2, 1);
    f.ShiftTap(KEY_DOWN);
    f.ShiftTap(KEY_DOWN);
    f.ShiftTap(KEY_RIGHT);
    const std::vector<std::string> before = f.Cells();
    c.edit(f);
    const std::vector<std::string> after = f.Cells();
    // An edit that changed nothing would make the undo and redo checks empty.
    ASSERT_NE(after, before);
    f.Control('Z');
    EXPECT_EQ(f.Cells(), before);
    f.Control('Y');
    EXPECT_EQ(f.Cells(), after);
    // Undo followed by redo leaves one step, so the edit was recorded as one.
    EXPECT_EQ(TrackerSetup::Undo(f.e).UndoSteps(), 1u);
  }
}

TEST(EditorBlock, AltDigitsSetHowFarANoteMovesTheCursor) {
  struct Case {
    int step, startRow;
    std::vector<int> rows;  // where three notes land (rows from 0)
    int cursorRow;
  };
  // Notes wrap within the pattern. Step 2 from row 30 lands on rows 29, 31 and 33 - 32 = 1, then
  // moves the cursor to row 4. Step 0 writes all three notes on one row, so only "e" is left
  // there.
  const Case cases[] = {{1, 1, {0, 1, 2}, 4},   {0, 5, {4, 4, 4}, 5},    {3, 1, {0, 3, 6}, 10},
                        {9, 1, {0, 9, 18}, 28}, {2, 30, {29, 31, 1}, 4}, {3, 31, {30, 1, 4}, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + " from row " + std::to_string(c.startRow));
    BlockEditor f;
    f.EnterEditing();
    f.AltDigit(c.step);
    EXPECT_EQ(TrackerSetup::Editor(f.e).EditStep(), c.step);
    EXPECT_EQ(f.Row(1, 0), ".000") << "Alt+digit writes nothing";
    f.Cursor(c.startRow, 1);
    f.TypeEach("qwe");
    const std::string last = c.step == 0 ? "e" : "q";
    for (size_t k = 0; k < 3; ++k) {
      const std::string note = c.step == 0 ? "e" : std::string(1, "qwe"[k]);
      EXPECT_EQ(f.Cell(TrackerSetup::Song(f.e).notes[1], c.rows[k]), note) << "note " << k;
    }
    EXPECT_EQ(TrackerSetup::Editor(f.e).CursorRow(), c.cursorRow);
  }
  // Volume digits still move one row.
  BlockEditor f;
  // Column 2 is channel 1's volume. With step 4 the two digits still land on rows 0 and 1.
  f.Cursor(1, 2);
  f.EnterEditing();
  f.AltDigit(4);
  f.TypeEach("12");
  EXPECT_EQ(f.Row(1, 0).substr(1, 1) + f.Row(1, 1).substr(1, 1), "12");
}

TEST(EditorBlock, TrackCopyAndPasteSayWhatTheyDid) {
  BlockEditor f;
  // Column 3 is channel 2, so F9 copies track 2. Before that, F10 has nothing to paste.
  f.Cursor(1, 3);
  f.t.TapKey(KEY_F10);
  EXPECT_EQ(f.Status(), "Nothing Copied!");
  f.t.TapKey(KEY_F9);
  EXPECT_EQ(f.Status(), "Track 2 Copied");
  // Column 8 is channel 4, so F10 pastes into track 4.
  f.Cursor(1, 8);
  f.t.TapKey(KEY_F10);
  EXPECT_EQ(f.Status(), "Track 4 Pasted");
}

}  // namespace
