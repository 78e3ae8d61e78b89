// Blocks of pattern cells: a rectangle of rows and channels of one pattern, copied whole (note,
// volume, instrument and octave of every cell), pasted, cleared, or its notes transposed.
#pragma once

#include <array>
#include <vector>

#include "tracker/song/song.h"

// Rows 0 to 31 of a pattern and channels 1 to 4, first and last included.
struct CellBlock {
  int firstRow = 0;
  int lastRow = 0;
  int firstChannel = 1;
  int lastChannel = 1;

  int Rows() const { return lastRow - firstRow + 1; }
  int Channels() const { return lastChannel - firstChannel + 1; }
  bool operator==(const CellBlock& other) const {
    return firstRow == other.firstRow && lastRow == other.lastRow &&
           firstChannel == other.firstChannel && lastChannel == other.lastChannel;
  }
};

// The block between two corners given in any order, kept inside the pattern.
CellBlock BlockBetween(int row, int channel, int otherRow, int otherChannel);

// Copied cells, row by row: each cell its note, volume, instrument and octave character (0 for
// a cell past the end of a short column, which a paste leaves as it is).
struct BlockClip {
  int rows = 0;
  int channels = 0;
  std::vector<std::array<char16_t, 4>> cells;

  bool Empty() const { return cells.empty(); }
};

// The cells of the block in the pattern whose first cell is base.
BlockClip CopyBlock(const Song& song, int base, const CellBlock& block);
// Writes the clip with its first cell at row and channel; what would fall past the pattern's
// last row or the last channel is left out. Returns the block written.
CellBlock PasteBlock(Song& song, int base, int row, int channel, const BlockClip& clip);
// Empties every cell of the block (note ".", volume, instrument and octave "0").
void ClearBlock(Song& song, int base, const CellBlock& block);

// The lowest and highest pitch a note cell can hold: "C-0" (key 0 at octave digit 0) and "E-5"
// (key 28 at octave digit 3).
constexpr int LOWEST_PITCH = 0;
constexpr int HIGHEST_PITCH = 64;

// Moves every note of the block by semitones, carrying into the octave digit: note-offs,
// slides, pattern ends, empty cells and cells without an octave digit of 0 to 3 stay as they
// are, as do notes that would leave LOWEST_PITCH to HIGHEST_PITCH. Returns how many notes stayed
// for that reason.
int TransposeBlock(Song& song, int base, const CellBlock& block, int semitones);
