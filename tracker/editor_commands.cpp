// The editor's commands: song name and description entry, home, save and load, inserting and
// deleting song positions, and copying and pasting one channel's track of the shown pattern.
#include "runtime/key_codes.h"
#include "tracker/clicks.h"
#include "tracker/editor.h"

namespace {

// Longest song name and instrument description the entries accept.
constexpr size_t kMaxNameLength = 32;
constexpr size_t kDescriptionLength = 21;

// Backspace or Delete in a text entry.
bool EraseHit(TrackerInput& input) {
  return input.KeyHits(KEY_BACKSPACE) != 0 || input.KeyHits(KEY_DELETE) != 0;
}

}  // namespace

bool IsDescriptionCharacter(int character) {
  static const String kAccepted = u"üäö abcdefghijklmnopqrstuvwxyz!-._()&+[]/1234567890";
  return character > 0 && character < 0x10000 &&
         kAccepted.find(static_cast<char16_t>(character)) != String::npos;
}

void Editor::SongNameEntry() {
  if (Clicked(input, layout::NAME_BOX)) nameEntry = true;
  if (!nameEntry) return;
  // Typing a name never writes notes and never sounds.
  status.mode = MODE_STANDBY;
  player.StopAllChannels();
  const int ch = input.NextChar();
  if (ch > 31 && song.name.size() < kMaxNameLength && IsDescriptionCharacter(ch)) {
    song.name += static_cast<char16_t>(ch);
  }
  if (input.KeyHits(KEY_ENTER)) nameEntry = false;
  if (EraseHit(input) && !song.name.empty()) song.name.pop_back();
}

void Editor::DescriptionEntry() {
  if (currentInstrument < 0 || currentInstrument >= INSTRUMENT_DESCRIPTION_COUNT) return;
  String& description = song.descriptions[static_cast<size_t>(currentInstrument)];
  if (Clicked(input, layout::DESCRIPTION_BOX)) {
    description.clear();
    descriptionEntry = true;
  }
  if (!descriptionEntry) return;
  status.mode = MODE_STANDBY;
  player.StopAllChannels();
  const int ch = input.NextChar();
  if (ch > 31 && description.size() < kDescriptionLength && IsDescriptionCharacter(ch)) {
    description += static_cast<char16_t>(ch);
  }
  if (input.KeyHits(KEY_ENTER)) {
    // Song files store every description as a field of exactly 21 characters.
    description.resize(kDescriptionLength, u' ');
    descriptionEntry = false;
  }
  if (EraseHit(input)) description.clear();
}

void Editor::FileCommands() {
  if (Clicked(input, layout::HOME)) {
    player.rowOffset = 0;
    player.songPosition = 0;
  }
  if (input.KeyHits(KEY_F11) || Clicked(input, layout::SAVE)) status.text = store.Save(song.name);
  // Without a dialog program a save waits for F11 again; Escape drops it.
  if (store.AwaitingConfirmation() && input.KeyHits(KEY_ESCAPE)) status.text = store.CancelSave();
  if (input.KeyHits(KEY_F12) || Clicked(input, layout::LOAD)) {
    status.text = store.Load();
    player.rowOffset = 0;
    player.songPosition = 0;
  }
}

void Editor::PositionCommands() {
  if (player.songPosition < 0 || player.songPosition >= ORDER_LIST_SIZE) return;
  const size_t at = static_cast<size_t>(player.songPosition);
  if (input.KeyHits(KEY_INSERT)) {
    // The entries from the current position move one place on; the last one is lost.
    for (size_t k = ORDER_LIST_SIZE - 1; k > at; --k) song.orderList[k] = song.orderList[k - 1];
    song.orderList[at] = 0;
  }
  if (input.KeyHits(KEY_BACKSPACE)) {
    // The entries after the current position move one place back; the freed last entry is 0,
    // the value of a position that was never set.
    for (size_t k = at; k < ORDER_LIST_SIZE - 1; ++k) song.orderList[k] = song.orderList[k + 1];
    song.orderList[ORDER_LIST_SIZE - 1] = 0;
  }
}

void Editor::TrackCommands() {
  const int c = (cursorColumn + 1) / 2;
  if (c < 1 || c > 4) return;
  const int base = player.patternBase + player.rowOffset;
  if (input.KeyHits(KEY_F9) || Clicked(input, layout::COPY_TRACK[0]) ||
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
  }
  if (input.KeyHits(KEY_F10) || Clicked(input, layout::PASTE_TRACK[0]) ||
      Clicked(input, layout::PASTE_TRACK[1])) {
    // Each cell is replaced by one character; with nothing copied nothing changes.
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
