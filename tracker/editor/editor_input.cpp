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
  if (status.mode == MODE_PLAYING) {
    Jam();
    return;
  }
  // Without input nothing below edits the song, and comparing it with the history is the
  // costliest part of an idle update: the steps are recorded only after input.
  const bool active = input.Active();
  StartTextEntry();

  PreviewInstrument();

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
      if (Writes(status.mode)) {
        ClearBlock(song, ShownBase() + ShownTopRow(), SelectedBlock());
      }
      undo.Record(song);
      continue;
    }
    // A character after one written on the last row goes to the first row.
    if (cursorRow > ROWS_PER_PATTERN) cursorRow = 1;
    ch = LayoutCharacter(ch);
    VolumeEntry(ch);
    NoteEntry(ch);
    undo.Record(song);
  }
  // Typing a name or a description never writes notes and never sounds. A recording it stops
  // ends as Space would end it: no loop, and with follow off the user's place kept.
  if (InTextEntry()) {
    if (Plays(status.mode)) {
      if (ViewHeld()) player.MoveTo(viewPosition, 0);
      player.EndLoop();
    }
    status.mode = MODE_STANDBY;
    player.StopAllChannels();
  }
  // While recording the player shapes the voices.
  if (!Plays(status.mode)) player.PreviewTick(currentInstrument, editOctave, lastPreviewKey);
}

void Editor::Jam() {
  // A song played while a name or description is typed leaves the box as it is.
  if (InTextEntry()) return;
  const int c = (cursorColumn + 1) / 2;
  for (int ch = input.NextChar(); ch != 0; ch = input.NextChar()) {
    if (cursorColumn % 2 != 1 || c < 1 || c > 4) continue;
    // The same physical keys give the same notes in both layouts.
    if (keyboardLayout == u"US" && (ch & ~32) == 'Y') {
      ch = 'z';
    } else if (keyboardLayout == u"US" && (ch & ~32) == 'Z') {
      ch = 'y';
    }
    if (ch >= 127 || !IsNoteKey(static_cast<char16_t>(ch))) continue;
    // A key sounded as it was typed is not started again.
    if (player.TakeAheadStart(c, static_cast<char16_t>(ch))) continue;
    player.PlayNoteNow(c, NoteKeyCode(static_cast<char16_t>(ch)), 8, currentInstrument, editOctave);
  }
}

void Editor::SetFollow(bool on) {
  if (on == follow) return;
  TrackView();
  follow = on;
  // Back to following: the cursor takes the playing row again.
  if (follow && Plays(status.mode)) cursorRow = 1;
}

void Editor::TrackView() {
  if (ViewHeld()) return;
  viewPosition = player.SongPosition();
  viewTopRow = player.RowOffset();
}

int Editor::EditCell() const {
  return EditCellAt(player.KeyMoment());
}

int Editor::EditCellAt(const PlayMoment& moment) const {
  if (status.mode == MODE_RECORDING && follow) return player.CellOf(QuantisedPlace(moment));
  return CursorCell();
}

void Editor::StepShownPosition(int by) {
  if (!ViewHeld()) {
    if (by < 0) player.StepPositionBack();
    if (by > 0) player.StepPositionOn();
    return;
  }
  viewPosition = std::clamp(viewPosition + by, 0, ORDER_LIST_SIZE - 1);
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

  // Columns: Tab jumps to the next channel; every column move silences all voices (not the
  // song while recording).
  const bool silence = !Plays(status.mode);
  if (presses(KeyCommand::NEXT_CHANNEL, KeyCommand::STRETCH_NEXT_CHANNEL)) {
    cursorColumn += 2;
    if (silence) player.StopAllChannels();
  }
  if (presses(KeyCommand::NEXT_COLUMN, KeyCommand::STRETCH_RIGHT)) {
    cursorColumn += 1;
    if (silence) player.StopAllChannels();
  }
  if (presses(KeyCommand::PREVIOUS_COLUMN, KeyCommand::STRETCH_LEFT)) {
    cursorColumn -= 1;
    if (silence) player.StopAllChannels();
  }

  // Positions: the pattern shown follows at once. Page Down stops at the last position. With
  // Shift, Page Up and Down stretch the block to the first and the last row instead.
  presses(KeyCommand::PREVIOUS_POSITION, KeyCommand::STRETCH_TO_FIRST_ROW);
  presses(KeyCommand::NEXT_POSITION, KeyCommand::STRETCH_TO_LAST_ROW);
  if (CommandHits(input, KeyCommand::PREVIOUS_POSITION) > 0 && ShownPosition() > 0) {
    StepShownPosition(-1);
  }
  if (CommandHits(input, KeyCommand::NEXT_POSITION) > 0) StepShownPosition(1);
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
  const int i = EditCell();
  WriteCell(song.notes[c], i, u'.');
  WriteCell(song.volumes[c], i, u'0');
  WriteCell(song.instruments[c], i, u'0');
  WriteCell(song.octaves[c], i, u'0');
  if (!CursorHeld()) cursorRow += 1;
}

void Editor::VolumeEntry(int ch) {
  if (!Writes(status.mode) || nameEntry || descriptionEntry) return;
  if (cursorColumn % 2 != 0) return;
  const int c = cursorColumn / 2;
  if (ClearsCell(ch)) {
    ClearCell(c);
    return;
  }
  if (ch >= 'a' && ch <= 'f') {
    WriteCell(song.volumes[c], EditCell(), static_cast<char16_t>(ch - 'a' + 'A'));
  } else if (ch >= '0' && ch <= '9') {
    WriteCell(song.volumes[c], EditCell(), static_cast<char16_t>(ch));
  } else {
    return;
  }
  if (!CursorHeld()) cursorRow += 1;
}

void Editor::NoteEntry(int ch) {
  if (cursorColumn % 2 != 1) return;
  // While a name or description is typed the tracker stays silent.
  if (nameEntry || descriptionEntry) return;
  const int c = (cursorColumn + 1) / 2;
  if (ClearsCell(ch)) {
    // Delete clears the whole cell and moves on, like "." does with the note; in standby it
    // does nothing.
    if (Writes(status.mode)) ClearCell(c);
    return;
  }
  if (!IsNoteColumnCharacter(ch)) return;
  // In standby the commands write nothing and sound nothing.
  if (!Writes(status.mode) && IsCommandCharacter(ch)) return;
  const char16_t key = static_cast<char16_t>(ch);
  if (!IsCommandCharacter(ch)) lastPreviewKey = String(1, key);
  // A note key sounded as it was typed has its start and this update's preview tick behind it.
  const bool soundedAhead = !IsCommandCharacter(ch) && player.TakeAheadStart(c, key);

  if (status.mode == MODE_RECORDING) {
    // Into the song as it plays: sounded at once through the player, heard again at the next
    // pass.
    const int i = EditCell();
    WriteTypedKey(c, i, key);
    if (IsCommandCharacter(ch)) return;
    if (!CursorHeld()) StepAfterNote();
    if (soundedAhead) return;
    player.PlayNoteNow(c, NoteKeyCode(key), HexCellValue(song.volumes[c], i), currentInstrument,
                       editOctave & 7, i);
    return;
  }

  if (status.mode == MODE_EDITING) {
    WriteTypedKey(c, CursorCell(), key);
    if (!IsCommandCharacter(ch) && !soundedAhead) player.preview.Restart();
    StepAfterNote();
  } else if (status.mode == MODE_STANDBY && !soundedAhead) {
    player.preview.Restart();
  }

  if (soundedAhead) return;
  // A note started here after one sounded ahead gets this update's preview tick.
  player.preview.tickedAhead = false;
  player.TriggerNote(player.preview.primary, NoteKeyCode(key) + 12 * editOctave - 24, c, 1,
                     player.preview.secondary, player.preview.detune, 1, 0.0f, editOctave);
}

void Editor::WriteTypedKey(int c, int i, char16_t key) {
  WriteCell(song.notes[c], i, key);
  if (IsCommandCharacter(key)) {
    WriteCell(song.instruments[c], i, u'0');
    WriteCell(song.octaves[c], i, u'0');
    return;
  }
  WriteCell(song.instruments[c], i, HexDigit(currentInstrument));
  WriteCell(song.octaves[c], i, static_cast<char16_t>(u'0' + (editOctave & 7)));
  if (CellAt(song.volumes[c], i) == u"0") WriteCell(song.volumes[c], i, u'8');
}

void Editor::PreviewInstrument() {
  // The preview plays the current instrument's waveforms; other "WAV" values keep the last ones.
  WaveformsFor(song.Param(currentInstrument, InstrumentParam::WAVEFORM), &player.preview.primary,
               &player.preview.secondary);
  player.preview.detune =
      static_cast<float>(song.Param(currentInstrument, InstrumentParam::DETUNE));
}

int Editor::LayoutCharacter(int ch) const {
  if (keyboardLayout == u"US") {
    // Keyboards with Y and Z exchanged: the same physical keys give the same notes.
    if ((ch & ~32) == 'Y') return 'z';
    if ((ch & ~32) == 'Z') return 'y';
  }
  return ch;
}

bool Editor::SoundNoteAhead(int ch) {
  // Only where the update would sound the key as a note: a piano key (not a note off or a
  // command), the cursor in a note column, no text box typed in.
  if (InTextEntry() || cursorColumn % 2 != 1) return false;
  ch = LayoutCharacter(ch);
  if (!IsNoteKey(static_cast<char16_t>(ch))) return false;
  const int c = (cursorColumn + 1) / 2;
  const char16_t key = static_cast<char16_t>(ch);
  if (status.mode == MODE_PLAYING) {
    // A jam: as Jam would play it.
    player.PlayNoteAhead(c, key, NoteKeyCode(key), 8, currentInstrument, editOctave);
    return true;
  }
  if (status.mode == MODE_RECORDING) {
    // A cursor past the last row goes to the first row only as the update reads the key.
    if (!CursorHeld() && cursorRow > ROWS_PER_PATTERN) return false;
    // The cell the update will write the note into: the keys belong to the player's moment
    // before its next tick, which is now. An empty volume becomes "8" there.
    const int i = EditCellAt(player.Moment());
    const int volume = CellAt(song.volumes[c], i) == u"0" ? 8 : HexCellValue(song.volumes[c], i);
    player.PlayNoteAhead(c, key, NoteKeyCode(key), volume, currentInstrument, editOctave & 7, i);
    return true;
  }
  if (status.mode != MODE_STANDBY && status.mode != MODE_EDITING) return false;
  PreviewInstrument();
  // The update sets the same key again when it reads it; the preview's tick is tuned to it now.
  lastPreviewKey = String(1, static_cast<char16_t>(ch));
  player.TriggerNoteAhead((cursorColumn + 1) / 2, lastPreviewKey, currentInstrument, editOctave);
  return true;
}
