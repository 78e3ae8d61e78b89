/*
 * Copies, pastes, clears and transposes rectangles of pattern cells held in the song's four
 * columns per channel (notes, volumes, instruments, octaves). A pattern is addressed by base, the
 * index of its first cell in each column, so row r of it is index base + r. BlockBetween turns two
 * corners into a CellBlock. CopyBlock stores a block as a BlockClip row by row with the channel
 * varying fastest, and PasteBlock reads it back with the same r * channels + c indexing. A zero
 * character in a clip marks a part that a paste leaves untouched.
 */
#include "tracker/song/pattern_block.h"

#include <algorithm>

namespace {

// An empty cell string gives 0, the clip's marker for "nothing here", which PasteBlock then skips.
char16_t CharAt(const String& column, int index) {
  const String cell = CellAt(column, index);
  return cell.empty() ? 0 : cell[0];
}

// The columns of a channel in the order a clip keeps a cell's characters.
std::array<String*, 4> ColumnsOf(Song& song, int c) {
  // The order note, volume, instrument, octave must match the clip's cell arrays and ClearBlock's
  // kEmpty, since all three are indexed by the same part number.
  const size_t k = static_cast<size_t>(c);
  return {&song.notes[k], &song.volumes[k], &song.instruments[k], &song.octaves[k]};
}

}  // namespace

// Sorts each pair of corners and then clamps it, so a reversed or out-of-range selection still
// gives a valid block; for example corners (40, 0) and (5, 3) give rows 5 to 31 and channels 1 to
// 3.
CellBlock BlockBetween(int row, int channel, int otherRow, int otherChannel) {
  auto rowIn = [](int r) { return std::clamp(r, 0, ROWS_PER_PATTERN - 1); };
  auto channelIn = [](int c) { return std::clamp(c, 1, 4); };
  CellBlock block;
  block.firstRow = rowIn(std::min(row, otherRow));
  block.lastRow = rowIn(std::max(row, otherRow));
  block.firstChannel = channelIn(std::min(channel, otherChannel));
  block.lastChannel = channelIn(std::max(channel, otherChannel));
  return block;
}

BlockClip CopyBlock(const Song& song, int base, const CellBlock& block) {
  BlockClip clip;
  clip.rows = block.Rows();
  clip.channels = block.Channels();
  for (int r = block.firstRow; r <= block.lastRow; ++r) {
    for (int c = block.firstChannel; c <= block.lastChannel; ++c) {
      const size_t k = static_cast<size_t>(c);
      const int i = base + r;
      // Cells are appended row by row with channels innermost, so cell (r, c) of the clip lands at
      // index r * clip.channels + c.
      clip.cells.push_back({CharAt(song.notes[k], i), CharAt(song.volumes[k], i),
                            CharAt(song.instruments[k], i), CharAt(song.octaves[k], i)});
    }
  }
  return clip;
}

CellBlock PasteBlock(Song& song, int base, int row, int channel, const BlockClip& clip) {
  // The paste is trimmed to what fits: a 3-channel clip pasted at channel 3 keeps min(3, 5 - 3) =
  // 2 channels. Lookups still use the clip's full width clip.channels, so the trimmed cells are
  // skipped rather than shifted.
  const int rows = std::min(clip.rows, ROWS_PER_PATTERN - row);
  const int channels = std::min(clip.channels, 5 - channel);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < channels; ++c) {
      const auto& cell = clip.cells[static_cast<size_t>(r * clip.channels + c)];
      const auto columns = ColumnsOf(song, channel + c);
      for (size_t part = 0; part < 4; ++part) {
        if (cell[part] != 0) WriteCell(*columns[part], base + row + r, cell[part]);
      }
    }
  }
  // Reports the area actually written after trimming, clamped like any selection.
  return BlockBetween(row, channel, row + rows - 1, channel + channels - 1);
}

void ClearBlock(Song& song, int base, const CellBlock& block) {
  static constexpr char16_t kEmpty[4] = {u'.', u'0', u'0', u'0'};
  for (int r = block.firstRow; r <= block.lastRow; ++r) {
    for (int c = block.firstChannel; c <= block.lastChannel; ++c) {
      const auto columns = ColumnsOf(song, c);
      for (size_t part = 0; part < 4; ++part) WriteCell(*columns[part], base + r, kEmpty[part]);
    }
  }
}

// Counts only notes left in place because the new pitch would fall outside the range; skipped
// cells (non-notes, bad octave digits) are not counted.
int TransposeBlock(Song& song, int base, const CellBlock& block, int semitones) {
  int kept = 0;
  for (int r = block.firstRow; r <= block.lastRow; ++r) {
    for (int c = block.firstChannel; c <= block.lastChannel; ++c) {
      const size_t k = static_cast<size_t>(c);
      const int i = base + r;
      const char16_t note = CharAt(song.notes[k], i);
      const int key = IsNoteKey(note) ? NoteKeyCode(note) : -1;
      const char16_t octaveDigit = CharAt(song.octaves[k], i);
      if (key < 0 || octaveDigit < u'0' || octaveDigit > u'3') continue;
      // Pitch is the key plus twelve per octave digit; for example key 5 at octave digit 1 moved
      // by +12 gives 5 + 12 + 12 = 29.
      const int pitch = key + 12 * (octaveDigit - u'0') + semitones;
      if (pitch < LOWEST_PITCH || pitch > HIGHEST_PITCH) {
        ++kept;
        continue;
      }
      // The note keeps its keyboard row (lower octave, upper octave, the octave above) where
      // the octave digit allows it, so a whole octave moves only the octave digit; otherwise
      // the lowest row that fits.
      const int row = key / 12;
      int newKey = -1;
      int newOctave = -1;
      // The note's own keyboard row is tried first, then rows 0, 1, 2. For pitch 29 on row 0 this
      // gives key 5 and octave 2, so only the octave digit changes. For key 0 at octave 3 moved by
      // +14, pitch 50 fails on row 0 (octave 4) and takes row 1, giving key 14 at octave 3.
      for (int candidate : {row, 0, 1, 2}) {
        const int tryKey = pitch % 12 + 12 * candidate;
        const int tryOctave = pitch / 12 - candidate;
        if (tryKey < NOTE_KEY_COUNT && tryOctave >= 0 && tryOctave <= 3) {
          newKey = tryKey;
          newOctave = tryOctave;
          break;
        }
      }
      WriteCell(song.notes[k], i, NOTE_KEYS[newKey]);
      WriteCell(song.octaves[k], i, static_cast<char16_t>(u'0' + newOctave));
    }
  }
  return kept;
}
