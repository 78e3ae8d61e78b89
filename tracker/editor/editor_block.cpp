// The editor's blocks: selecting cells with the pointer, copying, cutting and pasting them,
// transposing their notes, and the edit step.
#include <algorithm>

#include "runtime/key_codes.h"
#include "runtime/text.h"
#include "tracker/editor/editor.h"
#include "tracker/input/clicks.h"
#include "tracker/input/key_table.h"

namespace {

// The pattern's cells as the screen draws them.
using layout::CHANNEL_WIDTH;
using layout::PATTERN_LEFT;
using layout::PATTERN_RIGHT;
using layout::PATTERN_TOP;
using layout::ROW_HEIGHT;

bool OnPattern(float x, float y) {
  return x >= PATTERN_LEFT && x < PATTERN_RIGHT && y >= PATTERN_TOP &&
         y < PATTERN_TOP + ROW_HEIGHT * ROWS_PER_PATTERN;
}

// The cursor row (1 to 32) and column (1 to 8) of the cell at a point, the point first moved
// into the pattern.
void CellAtPoint(float x, float y, int* row, int* column) {
  const float px = std::clamp(x, PATTERN_LEFT, PATTERN_RIGHT - 1);
  const float py = std::clamp(y, PATTERN_TOP, PATTERN_TOP + ROW_HEIGHT * ROWS_PER_PATTERN - 1);
  *row = static_cast<int>((py - PATTERN_TOP) / ROW_HEIGHT) + 1;
  *column = std::min(static_cast<int>((px - PATTERN_LEFT) / (CHANNEL_WIDTH / 2)) + 1, 8);
}

int ChannelOf(int column) {
  return (column + 1) / 2;
}

}  // namespace

CellBlock Editor::SelectedBlock() const {
  if (!blockShown) {
    return BlockBetween(cursorRow - 1, ChannelOf(cursorColumn), cursorRow - 1,
                        ChannelOf(cursorColumn));
  }
  return BlockBetween(anchorRow - 1, ChannelOf(anchorColumn), cursorRow - 1,
                      ChannelOf(cursorColumn));
}

void Editor::PointerCommands() {
  const float x = input.MouseX();
  const float y = input.MouseY();
  if (input.Clicks() > 0) {
    dragging = OnPattern(x, y);
    if (!dragging) return;
    const int column = cursorColumn;
    CellAtPoint(x, y, &cursorRow, &cursorColumn);
    // A move to another column silences the voices, not the song being recorded.
    if (cursorColumn != column && !Plays(status.mode)) player.StopAllChannels();
    anchorRow = cursorRow;
    anchorColumn = cursorColumn;
    blockShown = false;
  }
  if (!dragging) return;
  if (!input.KeyDown(KEY_LMB)) {
    dragging = false;
    return;
  }
  // The block runs from the cell pressed on to the cell under the pointer; back on that cell
  // alone it is dropped.
  int row = 0;
  int column = 0;
  CellAtPoint(x, y, &row, &column);
  if (row == cursorRow && column == cursorColumn) return;
  cursorRow = row;
  cursorColumn = column;
  blockShown = cursorRow != anchorRow || ChannelOf(cursorColumn) != ChannelOf(anchorColumn);
}

void Editor::BlockCommands(bool escapeFree) {
  if (escapeFree && CommandHits(input, KeyCommand::DROP_BLOCK) > 0) blockShown = false;

  const int base = ShownBase() + ShownTopRow();
  const bool copy = CommandHits(input, KeyCommand::COPY_BLOCK) > 0;
  const bool cut = CommandHits(input, KeyCommand::CUT_BLOCK) > 0;
  if (copy || cut) {
    blockClip = CopyBlock(song, base, SelectedBlock());
    if (cut) ClearBlock(song, base, SelectedBlock());
    status.Say(cut ? u"Block Cut..." : u"Block Copied...");
  }
  if (CommandHits(input, KeyCommand::PASTE_BLOCK) > 0) {
    if (blockClip.Empty()) {
      status.Say(u"Nothing Copied!");
    } else {
      // The pasted cells become the block, ready to be transposed or copied on.
      const CellBlock pasted =
          PasteBlock(song, base, cursorRow - 1, ChannelOf(cursorColumn), blockClip);
      anchorRow = pasted.lastRow + 1;
      anchorColumn = 2 * pasted.lastChannel - 1;
      blockShown = true;
      status.Say(u"Block Pasted...");
    }
  }

  // Ctrl+Up and Down move the notes a semitone, with Shift an octave.
  const int semitones = 12 * (CommandHits(input, KeyCommand::OCTAVE_UP) -
                              CommandHits(input, KeyCommand::OCTAVE_DOWN)) +
                        CommandHits(input, KeyCommand::SEMITONE_UP) -
                        CommandHits(input, KeyCommand::SEMITONE_DOWN);
  if (semitones != 0) {
    const int kept = TransposeBlock(song, base, SelectedBlock(), semitones);
    status.Say(kept == 0 ? String(u"Transposed...") : IntToText(kept) + u" Out Of Range");
  }
}

void Editor::EditStepKeys() {
  for (int step = 0; step <= MAX_EDIT_STEP; ++step) {
    if (CommandHits(input, KeyCommand::EDIT_STEP, step) > 0) editStep = step;
  }
}

void Editor::StepAfterNote() {
  cursorRow += editStep;
  // A step past the last row goes on from the first; one row past it waits there as before.
  if (cursorRow > ROWS_PER_PATTERN + 1) cursorRow -= ROWS_PER_PATTERN;
}
