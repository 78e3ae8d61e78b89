// The song: the sixteen cell columns, the order list, length and speed, the instrument table and
// descriptions, and the name it is saved under. Plain data that the player plays, the editor
// changes, the screen shows and the song files store.
#pragma once

#include <array>

#include "runtime/text.h"
#include "tracker/song/song_cells.h"

// The eight parameters of an instrument, in the order of its table entries.
enum class InstrumentParam {
  WAVEFORM = 0,        // WAV: which waveforms the two voices play, 1 to 7
  DETUNE = 1,          // PWM: voice B runs this / 800 above voice A
  PITCH_ENVELOPE = 2,  // E2P: how far the volume envelope bends the pitch down
  SWEEP = 3,           // SWP * 16 + AMT: sweep period (high nibble) and arpeggio amount (low)
  ENVELOPE = 4,        // ENV: the volume envelope's length; each tick decays by 0.1 / ENV
  ARP_SPEED = 5,       // SPD: ticks each arpeggio step lasts
  ARP_FIRST = 6,       // ARP: the first arpeggio offset
  ARP_SECOND = 7,      // ARP: the second arpeggio offset
};
constexpr int INSTRUMENT_PARAMS = 8;

struct Song {
  // Channels are numbered 1 to 4; element 0 of the per-channel arrays is not used.
  std::array<String, 5> notes;
  std::array<String, 5> volumes;
  std::array<String, 5> instruments;
  std::array<String, 5> octaves;
  std::array<int, ORDER_LIST_SIZE> orderList{};
  int lengthRows = 32;  // positions * 32
  int speed = 4;        // ticks per row
  String name;          // the file name it is saved under
  std::array<int, INSTRUMENT_TABLE_SIZE> instrumentTable{};
  std::array<String, INSTRUMENT_DESCRIPTION_COUNT> descriptions;

  // The empty song of a fresh start: every column 8192 empty cells, every order entry 0. The
  // other values are left as they are.
  void ClearPatterns();

  // A parameter of an instrument; 0 for elements outside the table.
  int Param(int instrument, InstrumentParam param) const;
  // Element k of the table's entry for an instrument; 0 outside the table.
  int TableElement(int instrument, int k) const;
  // The order list entry at a position; 0 for positions outside the list.
  int OrderAt(int position) const;
  // The first cell of the pattern played at a position: its order entry times 32. Entries a
  // loaded song leaves above 255 give a base past the end of the columns, whose cells read as
  // empty; the result never overflows.
  int PatternBaseAt(int position) const;
};
