// The values the screen's spinners set, each kept to its range: the edit octave, the song's
// speed and length, the current instrument and its eight parameters, and the current position's
// pattern. The tracker changes them by clicks; a song played without the screen keeps its values
// to the same ranges.
#pragma once

#include "tracker/song.h"

enum class ValueControl {
  OCTAVE,
  SPEED,
  LENGTH,
  INSTRUMENT,
  WAVEFORM,
  DETUNE,
  PITCH_ENVELOPE,
  ENVELOPE,
  ARP_FIRST,
  ARP_SECOND,
  ARP_SPEED,
  SWEEP,
  AMOUNT,
  PATTERN,
};

// The new value of a control given its value and range.
using ValueChange = int (*)(ValueControl control, int value, int min, int max);

// Applies the change to every control in turn, in the order the tracker applies its spinners;
// the instrument's parameters are those of the instrument the change leaves current.
void ApplyValueControls(Song& song, int& editOctave, int& instrument, int position,
                        ValueChange change);

// The value limited to min to max: what every control does without a click.
int KeepInRange(ValueControl control, int value, int min, int max);
