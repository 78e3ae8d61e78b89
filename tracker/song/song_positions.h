// Arranging the song's positions: inserting and deleting an entry of the order list, keeping the
// song's length in step, and cloning a position's pattern into a free pattern placed after it.
#pragma once

#include "tracker/song/song.h"

// The most positions a song plays (the length spinner's range).
constexpr int MAX_SONG_POSITIONS = 99;

// The positions the song plays.
int SongPositions(const Song& song);

// Moves the order list's entries from the position on one place towards the end (the list's
// last entry is lost) and sets the position's entry to pattern 0. A position inside the song
// also lengthens the song by one position, up to MAX_SONG_POSITIONS; at or after the song's end
// the length stays. A position outside the list changes nothing.
void InsertPosition(Song& song, int position);

// Moves the entries after the position one place towards the start; the freed last entry is 0.
// A position inside the song also shortens the song by one position, never below one.
void DeletePosition(Song& song, int position);

// The lowest pattern number that no entry of the whole order list names (entries past the
// song's end keep patterns too) and whose cells are all empty, so that nothing written is
// overwritten; -1 when there is none.
int FreePattern(const Song& song);

// Copies the pattern of the position into the free pattern and inserts that pattern as the
// next position (lengthening the song as InsertPosition does). Returns the new pattern's number,
// or -1 when no pattern is free or the position is outside the order list (nothing changes).
int ClonePosition(Song& song, int position);
