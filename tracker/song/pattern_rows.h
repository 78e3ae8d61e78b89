// Inserting and deleting rows of one pattern: the cells of a channel (or of several) below a row
// move down one row or up one row, within the pattern's 32 rows, every cell whole (note, volume,
// instrument and octave). What moves past the pattern's last row is lost; what enters is an
// empty cell.
#pragma once

#include "tracker/song/song.h"

// Inserts an empty cell at row (0 to 31) of the pattern whose first cell is base, in channels
// firstChannel to lastChannel (1 to 4): the cells from the row on move one row down and the
// last row's cell falls off the pattern. A row outside the pattern changes nothing.
void InsertPatternRow(Song& song, int base, int row, int firstChannel, int lastChannel);

// Removes the cell at row (0 to 31) in the same channels: the cells below it move one row up and
// an empty cell enters at the last row. A row outside the pattern changes nothing.
void DeletePatternRow(Song& song, int base, int row, int firstChannel, int lastChannel);
