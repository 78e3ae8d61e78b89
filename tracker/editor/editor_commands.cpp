// The editor's commands: inserting and deleting song positions, and copying and pasting one
// channel's track of the shown pattern, saying on the status line what was copied or pasted.
#include "tracker/editor/editor.h"
#include "tracker/input/clicks.h"
#include "tracker/input/key_table.h"

void Editor::PositionCommands() {
  if (ShownPosition() < 0 || ShownPosition() >= ORDER_LIST_SIZE) return;
  const size_t at = static_cast<size_t>(ShownPosition());
  if (CommandHits(input, KeyCommand::INSERT_POSITION)) {
    // The entries from the current position move one place on; the last one is lost.
    for (size_t k = ORDER_LIST_SIZE - 1; k > at; --k) song.orderList[k] = song.orderList[k - 1];
    song.orderList[at] = 0;
  }
  if (CommandHits(input, KeyCommand::DELETE_POSITION)) {
    // The entries after the current position move one place back; the freed last entry is 0,
    // the value of a position that was never set.
    for (size_t k = at; k < ORDER_LIST_SIZE - 1; ++k) song.orderList[k] = song.orderList[k + 1];
    song.orderList[ORDER_LIST_SIZE - 1] = 0;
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
    status.text = u"Track " + IntToText(c) + u" Copied";
  }
  if (CommandHits(input, KeyCommand::PASTE_TRACK) || Clicked(input, layout::PASTE_TRACK[0]) ||
      Clicked(input, layout::PASTE_TRACK[1])) {
    // Each cell is replaced by one character; with nothing copied nothing changes.
    status.text = clipNotes.empty() ? u"Nothing Copied!" : u"Track " + IntToText(c) + u" Pasted";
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
