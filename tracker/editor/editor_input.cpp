// The editor: one pass per update while the song is not playing. It handles the text boxes and
// commands, moves the cursor over the pattern and the positions, reads one typed character and
// writes it as a note or a volume digit (editing mode) or only previews it (standby).
#include <algorithm>

#include "tracker/editor/editor.h"
#include "tracker/input/clicks.h"
#include "tracker/input/key_table.h"

namespace {

// Updates an Up or Down key holds before the cursor starts repeating, one row per update.
constexpr int kHoldDelay = 12;

bool IsCommandCharacter(int ch) {
  return ch == '-' || ch == '.' || ch == '#' || ch == '+';
}

// A note column accepts "#", "+", the characters "-" to "<" and "a" to "~" (Delete is not a
// note: it clears the cell). The note keys and signs are mapped here and in NoteKeyCode, not
// in the key table.
bool IsNoteColumnCharacter(int ch) {
  return ch == '#' || ch == '+' || (ch >= '-' && ch <= '<') || (ch >= 'a' && ch < 127);
}

// Whether the typed character clears the cell (Delete).
bool ClearsCell(int ch) {
  return LookUpKey(ch, KeyMods::TYPED, KeyPlace::PATTERN).command == KeyCommand::CLEAR_CELL;
}

char16_t HexDigit(int value) {
  return u"0123456789ABCDEF"[value & 15];
}

}  // namespace

void Editor::PutCursor(int row, int column) {
  cursorRow = std::clamp(row, 1, ROWS_PER_PATTERN);
  cursorColumn = std::clamp(column, 1, 8);
}

void Editor::ChooseInstrument(int instrument) {
  currentInstrument = std::clamp(instrument, 1, 15);
}

void Editor::ChooseOctave(int octave) {
  editOctave = std::clamp(octave, 0, 3);
}

void Editor::TakeSettings(const String& layout, int octave, int step) {
  keyboardLayout = layout == u"US" ? u"US" : u"DE";
  ChooseOctave(octave);
  editStep = std::clamp(step, 0, MAX_EDIT_STEP);
}

void Editor::ToggleKeyboardLayout() {
  keyboardLayout = keyboardLayout == u"DE" ? u"US" : u"DE";
}

void Editor::Update(bool escapeFree) {
  // Without input nothing below edits the song, and comparing it with the history is the
  // costliest part of an idle update: the steps are recorded only after input.
  const bool active = input.Active();
  StartTextEntry();

  // The preview plays the current instrument's waveforms; other "WAV" values keep the last ones.
  WaveformsFor(song.Param(currentInstrument, InstrumentParam::WAVEFORM), &player.preview.primary,
               &player.preview.secondary);
  player.preview.detune =
      static_cast<float>(song.Param(currentInstrument, InstrumentParam::DETUNE));

  if (!InTextEntry()) {
    PositionCommands();
    if (active) undo.Record(song);
  }

  MoveCursor();
  if (!InTextEntry()) {
    PointerCommands();
    RowCommands();
    BlockCommands(escapeFree);
    EditStepKeys();
  }
  TrackCommands();
  if (active) undo.Record(song);

  // Every character typed since the last update, in order; each written one is an undo step.
  for (int ch = input.NextChar(); ch != 0; ch = input.NextChar()) {
    if (InTextEntry()) {
      TextEntryCharacter(ch);
      continue;
    }
    // Delete empties a block shown (in editing mode) and leaves the cursor where it is.
    if (ClearsCell(ch) && blockShown) {
      if (status.mode == MODE_EDITING) {
        ClearBlock(song, player.PatternBase() + player.RowOffset(), SelectedBlock());
      }
      undo.Record(song);
      continue;
    }
    // A character after one written on the last row goes to the first row.
    if (cursorRow > ROWS_PER_PATTERN) cursorRow = 1;
    if (keyboardLayout == u"US") {
      // Keyboards with Y and Z exchanged: the same physical keys give the same notes.
      if ((ch & ~32) == 'Y') {
        ch = 'z';
      } else if ((ch & ~32) == 'Z') {
        ch = 'y';
      }
    }
    VolumeEntry(ch);
    NoteEntry(ch);
    undo.Record(song);
  }
  // Typing a name or a description never writes notes and never sounds.
  if (InTextEntry()) {
    status.mode = MODE_STANDBY;
    player.StopAllChannels();
  }
  player.PreviewTick(currentInstrument, editOctave, lastPreviewKey);
}

void Editor::MoveCursor() {
  // A move with Shift held starts a block at the cursor's cell or stretches the one shown; any
  // other move drops it.
  const int startRow = cursorRow;
  const int startColumn = cursorColumn;
  bool stretch = false;
  bool plain = false;
  // Presses of a move and of its stretching form with Shift, both of which move the cursor.
  auto presses = [&](KeyCommand move, KeyCommand stretchingMove) {
    const int moves = CommandHits(input, move);
    const int stretches = CommandHits(input, stretchingMove);
    if (stretches > 0) stretch = true;
    if (moves > 0) plain = true;
    return moves + stretches;
  };

  // Columns: Tab jumps to the next channel; every column move silences all voices.
  if (presses(KeyCommand::NEXT_CHANNEL, KeyCommand::STRETCH_NEXT_CHANNEL)) {
    cursorColumn += 2;
    player.StopAllChannels();
  }
  if (presses(KeyCommand::NEXT_COLUMN, KeyCommand::STRETCH_RIGHT)) {
    cursorColumn += 1;
    player.StopAllChannels();
  }
  if (presses(KeyCommand::PREVIOUS_COLUMN, KeyCommand::STRETCH_LEFT)) {
    cursorColumn -= 1;
    player.StopAllChannels();
  }

  // Positions: the pattern shown follows at once. Page Down stops at the last position. With
  // Shift, Page Up and Down stretch the block to the first and the last row instead.
  presses(KeyCommand::PREVIOUS_POSITION, KeyCommand::STRETCH_TO_FIRST_ROW);
  presses(KeyCommand::NEXT_POSITION, KeyCommand::STRETCH_TO_LAST_ROW);
  if (CommandHits(input, KeyCommand::PREVIOUS_POSITION) > 0 && player.SongPosition() > 0) {
    player.StepPositionBack();
  }
  if (CommandHits(input, KeyCommand::NEXT_POSITION) > 0) player.StepPositionOn();
  if (CommandHits(input, KeyCommand::STRETCH_TO_FIRST_ROW) > 0) cursorRow = 1;
  if (CommandHits(input, KeyCommand::STRETCH_TO_LAST_ROW) > 0) cursorRow = ROWS_PER_PATTERN;

  // Rows: a press moves one row at once; holding repeats one row per update after the delay.
  const bool shiftHeld = ShiftHeld(input);
  if (CommandHeld(input, KeyCommand::PREVIOUS_ROW)) {
    upHoldFrames += 1;
    if (upHoldFrames > kHoldDelay) {
      cursorRow -= 1;
      (shiftHeld ? stretch : plain) = true;
    }
  } else {
    upHoldFrames = 0;
  }
  if (CommandHeld(input, KeyCommand::NEXT_ROW)) {
    downHoldFrames += 1;
    if (downHoldFrames > kHoldDelay) {
      cursorRow += 1;
      (shiftHeld ? stretch : plain) = true;
    }
  } else {
    downHoldFrames = 0;
  }
  if (presses(KeyCommand::PREVIOUS_ROW, KeyCommand::STRETCH_UP)) cursorRow -= 1;
  if (presses(KeyCommand::NEXT_ROW, KeyCommand::STRETCH_DOWN)) cursorRow += 1;

  if (stretch && !plain) {
    // A block stops at the pattern's edges instead of wrapping round.
    if (!blockShown) {
      anchorRow = std::clamp(startRow, 1, ROWS_PER_PATTERN);
      anchorColumn = startColumn;
    }
    blockShown = true;
    cursorRow = std::clamp(cursorRow, 1, ROWS_PER_PATTERN);
    cursorColumn = std::clamp(cursorColumn, 1, 8);
    return;
  }
  if (plain) blockShown = false;
  if (cursorColumn < 1) {
    cursorColumn = 8;
  } else if (cursorColumn > 8) {
    cursorColumn = 1;
  }
  if (cursorRow > ROWS_PER_PATTERN) {
    cursorRow = 1;
  } else if (cursorRow < 1) {
    cursorRow = ROWS_PER_PATTERN;
  }
}

void Editor::ClearCell(int c) {
  const int i = CursorCell();
  WriteCell(song.notes[c], i, u'.');
  WriteCell(song.volumes[c], i, u'0');
  WriteCell(song.instruments[c], i, u'0');
  WriteCell(song.octaves[c], i, u'0');
  cursorRow += 1;
}

void Editor::VolumeEntry(int ch) {
  if (status.mode != MODE_EDITING || nameEntry || descriptionEntry) return;
  if (cursorColumn % 2 != 0) return;
  const int c = cursorColumn / 2;
  if (ClearsCell(ch)) {
    ClearCell(c);
    return;
  }
  if (ch >= 'a' && ch <= 'f') {
    WriteCell(song.volumes[c], CursorCell(), static_cast<char16_t>(ch - 'a' + 'A'));
  } else if (ch >= '0' && ch <= '9') {
    WriteCell(song.volumes[c], CursorCell(), static_cast<char16_t>(ch));
  } else {
    return;
  }
  cursorRow += 1;
}

void Editor::NoteEntry(int ch) {
  if (cursorColumn % 2 != 1) return;
  // While a name or description is typed the tracker stays silent.
  if (nameEntry || descriptionEntry) return;
  const int c = (cursorColumn + 1) / 2;
  if (ClearsCell(ch)) {
    // Delete clears the whole cell and moves on, like "." does with the note; in standby it
    // does nothing.
    if (status.mode == MODE_EDITING) ClearCell(c);
    return;
  }
  if (!IsNoteColumnCharacter(ch)) return;
  // In standby the commands write nothing and sound nothing.
  if (status.mode != MODE_EDITING && IsCommandCharacter(ch)) return;
  const char16_t key = static_cast<char16_t>(ch);
  if (!IsCommandCharacter(ch)) lastPreviewKey = String(1, key);

  if (status.mode == MODE_EDITING) {
    const int i = CursorCell();
    WriteCell(song.notes[c], i, key);
    WriteCell(song.instruments[c], i, HexDigit(currentInstrument));
    WriteCell(song.octaves[c], i, static_cast<char16_t>(u'0' + (editOctave & 7)));
    if (IsCommandCharacter(ch)) {
      WriteCell(song.instruments[c], i, u'0');
      WriteCell(song.octaves[c], i, u'0');
    } else {
      if (CellAt(song.volumes[c], i) == u"0") WriteCell(song.volumes[c], i, u'8');
      player.preview.Restart();
    }
    StepAfterNote();
  } else if (status.mode == MODE_STANDBY) {
    player.preview.Restart();
  }

  player.TriggerNote(player.preview.primary, NoteKeyCode(key) + 12 * editOctave - 24, c, 1,
                     player.preview.secondary, player.preview.detune, 1, 0.0f, editOctave);
}
