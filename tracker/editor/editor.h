// The editor: one pass per update while the song stands still or records. It handles the text boxes
// and commands, moves the cursor over the pattern and the positions, and takes every character
// typed since the last update, in order: into the text box being typed in, or as a note or a volume
// digit written (editing mode) or only previewed (standby). Every change to the patterns or the
// order list becomes a step of the undo history.
#pragma once

#include "runtime/text.h"
#include "tracker/input/modes.h"
#include "tracker/input/tracker_input.h"
#include "tracker/player/player.h"
#include "tracker/song/instrument_text.h"
#include "tracker/song/pattern_block.h"
#include "tracker/song/song.h"
#include "tracker/song/undo_history.h"
#include "tracker/store/song_store.h"

class Editor {
 public:
  Editor(Song& song, UndoHistory& undo, Player& player, SongStore& store, TrackerInput& input,
         TrackerStatus& status)
      : song(song), undo(undo), player(player), store(store), input(input), status(status) {}

  // One pass of the editor. Escape drops the block only when escapeFree (no export or question
  // on the status line takes it).
  void Update(bool escapeFree = true);

  // What the screen and the tracker read.
  int CursorRow() const { return cursorRow; }        // 1 to 32 (0 before the start)
  int CursorColumn() const { return cursorColumn; }  // 1 to 8 (0 before the start)
  int EditOctave() const { return editOctave; }
  int CurrentInstrument() const { return currentInstrument; }
  const String& KeyboardLayout() const { return keyboardLayout; }
  int EditStep() const { return editStep; }
  bool NameEntry() const { return nameEntry; }
  bool DescriptionEntry() const { return descriptionEntry; }
  bool InTextEntry() const { return nameEntry || descriptionEntry; }
  bool BlockShown() const { return blockShown; }
  // The key of the note last previewed.
  const String& LastPreviewKey() const { return lastPreviewKey; }
  // The index of the cell under the cursor.
  int CursorCell() const { return ShownBase() + ShownTopRow() + cursorRow - 1; }
  // The block shown, or the cursor's cell when none is.
  CellBlock SelectedBlock() const;

  static constexpr int MAX_EDIT_STEP = 9;

  // Follow: while the song plays, the pattern shown and the cursor row follow the playing row;
  // off, they stay where the user works. Remembered in the settings.
  bool Follows() const { return follow; }
  void SetFollow(bool on);
  // Whether the view stays apart from the playing position (the song plays, follow off).
  bool ViewHeld() const { return Plays(status.mode) && !follow; }
  // The position shown, its pattern's first cell and the first row shown: the player's while
  // the view follows it, else where the user left them.
  int ShownPosition() const { return ViewHeld() ? viewPosition : player.SongPosition(); }
  int ShownBase() const { return song.PatternBaseAt(ShownPosition()); }
  int ShownTopRow() const { return ViewHeld() ? viewTopRow : player.RowOffset(); }
  // Keeps the held view at the player's place while it follows; called after every update.
  void TrackView();

  // Sounds a note key at once, as it is typed, when the next update would sound it as a note
  // (the cursor in a note column, no text box typed in): in standby or editing mode the
  // preview's first tick now, through Player::TriggerNoteAhead; while the song plays or
  // records the note over the song, through Player::PlayNoteAhead, recorded into the cell the
  // update writes it to. The update still reads the key and writes it in editing and recording
  // mode; it starts the note only once. False when the key is left to the update.
  bool SoundNoteAhead(int character);

  // Puts the cursor on a row (1 to 32) and a column (1 to 8); values outside go to the nearest.
  void PutCursor(int row, int column);
  void PutCursorRow(int row) { PutCursor(row, cursorColumn); }
  void PutCursorColumn(int column) { PutCursor(cursorRow, column); }
  // The instrument notes are written with (1 to 15) and the octave (0 to 3); kept to the range.
  void ChooseInstrument(int instrument);
  void ChooseOctave(int octave);
  // The remembered settings: the keyboard layout ("DE" or "US"), the edit octave and the edit
  // step (0 to 9); numbers are kept to their ranges.
  void TakeSettings(const String& layout, int octave, int step);
  // Switches the keyboard layout between "DE" and "US".
  void ToggleKeyboardLayout();
  // Shows the block from the anchor cell (row 1 to 32, column 1 to 8) to the cursor's cell;
  // DropBlock hides it.
  void SelectBlock(int anchorRow, int anchorColumn);
  void DropBlock() { blockShown = false; }

 private:
  // Tests reach the state the program cannot set directly (text entry flags, held frames).
  friend struct TrackerSetup;

  int cursorRow = 0;
  int cursorColumn = 0;
  int editOctave = 2;
  int currentInstrument = 1;
  String keyboardLayout = u"DE";
  bool nameEntry = false;
  bool descriptionEntry = false;
  int upHoldFrames = 0;
  int downHoldFrames = 0;
  String lastPreviewKey;
  // Rows the cursor moves on after a note is written (0: it stays), set with Alt+0 to Alt+9.
  int editStep = 1;
  // The block shown: from the anchor cell to the cursor's cell.
  bool blockShown = false;
  int anchorRow = 1;
  int anchorColumn = 1;

  // The parts of one pass.
  void MoveCursor();
  void VolumeEntry(int character);
  // Empties the cell of channel c at the cursor and moves one row on.
  void ClearCell(int c);
  void NoteEntry(int character);
  // Clicks on the name and description boxes start typing in them.
  void StartTextEntry();
  // One character typed into the box being typed in: text, Backspace or Delete, Enter, Escape.
  void TextEntryCharacter(int character);
  // Ends the text entry, keeping the text or restoring it, back in the mode the user was in.
  void EndTextEntry(bool keep);
  void PositionCommands();
  // Shift+Insert and Shift+Backspace in the cursor's channel, with Ctrl in all four.
  void RowCommands();
  void TrackCommands();

  // A click on a pattern cell puts the cursor there; dragging with the button held selects.
  void PointerCommands();
  // Ctrl+C, Ctrl+X, Ctrl+V, Escape, and transposing with Ctrl+(Shift+)Up and Down.
  void BlockCommands(bool escapeFree);
  // Alt+0 to Alt+9: the edit step.
  void EditStepKeys();
  // Moves the cursor the edit step on after a note.
  void StepAfterNote();
  // The current instrument's waveforms and detune for the preview.
  void PreviewInstrument();
  // A typed character as the keyboard layout maps it to the note keys (US: Y and Z exchanged).
  int LayoutCharacter(int character) const;
  // While the song plays and the view follows it, the cursor stays on the playing row.
  bool CursorHeld() const { return Plays(status.mode) && follow; }
  // The cell a typed note, volume digit or clear goes into: the cursor's, or while recording
  // with follow on, the cell of the row heard as the key was pressed (quantised).
  int EditCell() const;
  // The same for a key pressed at a moment of the player.
  int EditCellAt(const PlayMoment& moment) const;
  // The pass while the song plays from standby: note keys only sound on the cursor's channel.
  void Jam();
  // Page Up and Page Down: the position shown one back or on.
  void StepShownPosition(int by);
  // Writes a typed note key into cell i of channel c with the current instrument and octave, and
  // full volume where the cell has none; a command key (note off, slide, pattern end, clear)
  // with no instrument or octave.
  void WriteTypedKey(int c, int i, char16_t key);

  // While a text box is typed in: the mode to return to, the text to restore on Escape and the
  // instrument whose description is typed.
  EngineMode modeBeforeEntry = MODE_STANDBY;
  String textBeforeEntry;
  int entryInstrument = 0;
  String clipNotes, clipVolumes, clipInstruments, clipOctaves;
  // The left button went down on the pattern and is still held: the pointer drags the block.
  bool dragging = false;
  // The cells Ctrl+C or Ctrl+X copied last.
  BlockClip blockClip;
  bool follow = true;
  // The view kept while the song plays with follow off: its position and first row.
  int viewPosition = 0;
  int viewTopRow = 0;

  Song& song;
  UndoHistory& undo;
  Player& player;
  SongStore& store;
  TrackerInput& input;
  TrackerStatus& status;
};

// The characters a song name keeps (capitals are typed as small letters); those a description
// keeps are IsDescriptionCharacter's (tracker/song/instrument_text.h).
bool IsNameCharacter(int character);
