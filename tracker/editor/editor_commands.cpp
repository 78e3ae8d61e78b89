// The editor's commands: inserting, deleting and cloning song positions, inserting and deleting
// rows of the shown pattern, and copying and pasting one channel's track of the shown pattern,
// saying on the status line what was copied or pasted.
#include "tracker/editor/editor.h"
#include "tracker/input/clicks.h"
#include "tracker/input/key_table.h"
#include "tracker/song/pattern_rows.h"
#include "tracker/song/song_positions.h"

void Editor::PositionCommands() {
  const int at = ShownPosition();
  if (at < 0 || at >= ORDER_LIST_SIZE) return;
  // Inside the song an inserted position lengthens it and a deleted one shortens it, so the
  // song keeps its last pattern; at and after its end only the order list moves.
  if (CommandHits(input, KeyCommand::INSERT_POSITION)) InsertPosition(song, at);
  if (CommandHits(input, KeyCommand::DELETE_POSITION)) DeletePosition(song, at);
  if (CommandHits(input, KeyCommand::CLONE_POSITION)) {
    const int pattern = ClonePosition(song, at);
    if (pattern < 0) {
      status.Say(u"No Free Pattern");
    } else {
      // The number as the position list shows it; the status line has room for 15 characters.
      String text = u"Cloned: Pat ";
      text += u"0123456789ABCDEF"[(pattern >> 4) & 15];
      text += u"0123456789ABCDEF"[pattern & 15];
      status.Say(text);
      // The clone is shown, ready to be changed; a playing song keeps its place (with follow
      // off the view moves on to the clone).
      if (!Plays(status.mode) || ViewHeld()) StepShownPosition(1);
    }
  }
}

void Editor::RowCommands() {
  // The cursor's row in the pattern of the position shown.
  const int base = ShownBase();
  const int row = CursorCell() - base;
  if (row < 0 || row >= ROWS_PER_PATTERN) return;
  const int c = (cursorColumn + 1) / 2;
  if (CommandHits(input, KeyCommand::INSERT_ROW) > 0) InsertPatternRow(song, base, row, c, c);
  if (CommandHits(input, KeyCommand::INSERT_ROW_ALL_CHANNELS) > 0) {
    InsertPatternRow(song, base, row, 1, 4);
  }
  // Deleting removes the row above the cursor, and the cursor moves up with the cells it was
  // on; on the first row nothing is above it and nothing changes.
  const bool deleteOne = CommandHits(input, KeyCommand::DELETE_ROW) > 0;
  const bool deleteAll = CommandHits(input, KeyCommand::DELETE_ROW_ALL_CHANNELS) > 0;
  if ((deleteOne || deleteAll) && row > 0) {
    DeletePatternRow(song, base, row - 1, deleteAll ? 1 : c, deleteAll ? 4 : c);
    if (cursorRow > 1) cursorRow -= 1;
  }
}

void Editor::TrackCommands() {
  const int c = (cursorColumn + 1) / 2;
  if (c < 1 || c > 4) return;
  const int base = ShownBase() + ShownTopRow();
  if (CommandHits(input, KeyCommand::COPY_TRACK) || Clicked(input, layout::COPY_TRACK[0]) ||
      Clicked(input, layout::COPY_TRACK[1])) {
    clipNotes.clear();
    clipVolumes.clear();
    clipInstruments.clear();
    clipOctaves.clear();
    for (int k = 0; k < ROWS_PER_PATTERN; ++k) {
      clipNotes += CellAt(song.notes[c], base + k);
      clipVolumes += CellAt(song.volumes[c], base + k);
      clipInstruments += CellAt(song.instruments[c], base + k);
      clipOctaves += CellAt(song.octaves[c], base + k);
    }
    status.Say(u"Track " + IntToText(c) + u" Copied");
  }
  if (CommandHits(input, KeyCommand::PASTE_TRACK) || Clicked(input, layout::PASTE_TRACK[0]) ||
      Clicked(input, layout::PASTE_TRACK[1])) {
    // Each cell is replaced by one character; with nothing copied nothing changes.
    status.Say(clipNotes.empty() ? u"Nothing Copied!" : u"Track " + IntToText(c) + u" Pasted");
    for (int k = 0; k < ROWS_PER_PATTERN; ++k) {
      const size_t at = static_cast<size_t>(k);
      if (at < clipNotes.size()) WriteCell(song.notes[c], base + k, clipNotes[at]);
      if (at < clipVolumes.size()) WriteCell(song.volumes[c], base + k, clipVolumes[at]);
      if (at < clipInstruments.size()) {
        WriteCell(song.instruments[c], base + k, clipInstruments[at]);
      }
      if (at < clipOctaves.size()) WriteCell(song.octaves[c], base + k, clipOctaves[at]);
    }
  }
}
