// The values the screen's spinners set, each kept to its range: the edit octave, the song's
// speed and length, the current instrument and its eight parameters, and the current position's
// pattern. The tracker changes them by clicks; a song played without the screen keeps its values
// to the same ranges.
#pragma once

#include "tracker/song/song.h"
#include "tracker/song/song_positions.h"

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

// The value limited to min to max: what every control does without a click.
int KeepInRange(ValueControl control, int value, int min, int max);

// Applies change (control, value, min, max) -> new value to every control in turn, in the order
// the tracker applies its spinners; the instrument's parameters are those of the instrument the
// change leaves current.
template <typename Change>
void ApplyValueControls(Song& song, int& editOctave, int& instrument, int position,
                        Change&& change) {
  editOctave = change(ValueControl::OCTAVE, editOctave + 1, 1, 4) - 1;
  song.speed = change(ValueControl::SPEED, song.speed, 1, 16);
  song.lengthRows =
      change(ValueControl::LENGTH, song.lengthRows / ROWS_PER_PATTERN, 1, MAX_SONG_POSITIONS) *
      ROWS_PER_PATTERN;
  instrument = change(ValueControl::INSTRUMENT, instrument, 1, 15);

  // The instrument is now 1 to 15, so all eight of its elements lie inside the table.
  int* params = &song.instrumentTable[static_cast<size_t>(INSTRUMENT_PARAMS * instrument)];
  auto p = [params](InstrumentParam param) -> int& { return params[static_cast<int>(param)]; };
  const struct {
    ValueControl control;
    InstrumentParam param;
    int min, max;
  } kParams[] = {{ValueControl::WAVEFORM, InstrumentParam::WAVEFORM, 1, 7},
                 {ValueControl::DETUNE, InstrumentParam::DETUNE, 0, 15},
                 {ValueControl::PITCH_ENVELOPE, InstrumentParam::PITCH_ENVELOPE, 0, 15},
                 {ValueControl::ENVELOPE, InstrumentParam::ENVELOPE, 1, 255},
                 {ValueControl::ARP_FIRST, InstrumentParam::ARP_FIRST, 0, 12},
                 {ValueControl::ARP_SECOND, InstrumentParam::ARP_SECOND, 0, 12},
                 {ValueControl::ARP_SPEED, InstrumentParam::ARP_SPEED, 0, 15}};
  for (const auto& k : kParams) p(k.param) = change(k.control, p(k.param), k.min, k.max);
  // SWP and AMT share one element: the sweep in the high nibble, the amount in the low one.
  const int sweep = change(ValueControl::SWEEP, p(InstrumentParam::SWEEP) / 16, 0, 15);
  const int amount = change(ValueControl::AMOUNT, p(InstrumentParam::SWEEP) % 16, 0, 15);
  p(InstrumentParam::SWEEP) = sweep * 16 + amount;

  const int entry = change(ValueControl::PATTERN, song.OrderAt(position), 0, 255);
  if (position >= 0 && position < ORDER_LIST_SIZE) {
    song.orderList[static_cast<size_t>(position)] = entry;
  }
}
