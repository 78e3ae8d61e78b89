// The player: one tick per update, one row every speed ticks, positions in song order.
#include <array>
#include <climits>

#include "tracker/player/player.h"

namespace {

// The cell index of a row; -1 (a cell that reads as empty) when the sum leaves the int range.
int CellIndex(int base, int row) {
  const long long index = static_cast<long long>(base) + row;
  return (index < 0 || index > INT_MAX) ? -1 : static_cast<int>(index);
}

// Some of the channels 1 to 4, in order, for range loops; the tick allocates nothing.
class ChannelList {
 public:
  void Add(int channel) { channels[count++] = channel; }
  const int* begin() const { return channels.data(); }
  const int* end() const { return channels.data() + count; }

 private:
  std::array<int, 4> channels{};
  size_t count = 0;
};

}  // namespace

PlayMoment Player::Moment() const {
  PlayMoment moment;
  moment.heard = heard;
  moment.next = {songPosition, rowOffset};
  moment.tick = tickCounter;
  moment.rowTicks = rowTicks;
  moment.rowHeard = tickCounter > 0 && rowTicks > 0;
  return moment;
}

void Player::Tick() {
  keyMoment = Moment();
  if (tickCounter == 0) rowTicks = 0;
  if (tickCounter == (rowTicks > 0 ? rowTicks : song.speed)) {
    ProcessRow();
    rowTicks = song.speed;
    tickCounter = 1;
  } else if (tickCounter < INT_MAX) {
    // The counter only passes the speed when the speed is 0 or below (never set by the
    // interface or a song file); it then stops at INT_MAX instead of overflowing.
    tickCounter += 1;
  }
  // A note started ahead had this tick's effects with its start.
  std::array<bool, 5> runs{};
  for (int c = 1; c <= 4; ++c) runs[static_cast<size_t>(c)] = !tickedAhead[static_cast<size_t>(c)];
  TickEffects(runs);
  tickedAhead.fill(false);
}

void Player::ProcessRow() {
  const int i = CellIndex(patternBase, rowOffset);
  int volumeDigit[5] = {};

  // Each step runs for channels 1 to 4 before the next step begins. A channel whose note was
  // started ahead of this tick keeps it as the key started it: the row leaves it out.
  ChannelList rowChannels;
  for (int c = 1; c <= 4; ++c) {
    if (!tickedAhead[static_cast<size_t>(c)]) rowChannels.Add(c);
  }
  // A note written into this row as it was heard already sounds: it goes on as it is.
  bool sounded[5] = {};
  for (int c = 1; c <= 4; ++c) {
    sounded[c] = soundedCell[static_cast<size_t>(c)] == i && i >= 0;
    soundedCell[static_cast<size_t>(c)] = -1;
  }
  for (int c : rowChannels) {
    VoiceState& v = voices[c];
    v.rowCode = DecodeNoteCell(song.notes[c], i);
    if (v.rowCode < NOTE_SLIDE_DOWN && !sounded[c]) {  // a key: a new note
      v.note = v.rowCode;
      v.arpOffset = 0;
      v.slide = 0;
      v.arpStep = 0;
      v.sweepCounter = 0;
      v.envelope = 0;
    }
  }
  for (int c : rowChannels) voices[c].rowInstrument = HexCellValue(song.instruments[c], i);
  for (int c : rowChannels) {
    volumeDigit[c] = HexCellValue(song.volumes[c], i);
    if (volumeDigit[c] != 0) {
      voices[c].volume = static_cast<float>(volumeDigit[c]) * 0.125f * channelEnabled[c];
    }
  }
  for (int c : rowChannels) voices[c].rowOctave = DecimalCellValue(song.octaves[c], i);
  for (int c : rowChannels) {
    VoiceState& v = voices[c];
    WaveformsFor(song.Param(v.rowInstrument, InstrumentParam::WAVEFORM), &v.primarySound,
                 &v.secondarySound);
  }
  for (int c : rowChannels) {
    VoiceState& v = voices[c];
    if (v.rowInstrument != 0) {
      v.pwmDetune = static_cast<float>(song.Param(v.rowInstrument, InstrumentParam::DETUNE));
    }
  }
  for (int c : rowChannels) {
    const VoiceState& v = voices[c];
    if (sounded[c]) continue;
    const int semitone = v.rowCode - 24 + 12 * v.rowOctave;
    TriggerNote(v.primarySound, semitone, c, 1, v.secondarySound, v.pwmDetune, volumeDigit[c],
                v.arpOffset, v.rowOctave);
  }
  for (int c : rowChannels) {
    VoiceState& v = voices[c];
    if (v.rowInstrument == 0) continue;
    v.instrument = v.rowInstrument;
    for (int k = 0; k < INSTRUMENT_PARAMS; ++k) {
      v.instrumentParams[static_cast<size_t>(k)] = song.TableElement(v.instrument, k);
    }
    v.instrumentTaken = true;
  }
  for (int c : rowChannels) {
    if (voices[c].rowInstrument != 0) voices[c].octave = voices[c].rowOctave;
  }
  for (int c : rowChannels) voices[c].lastCode = voices[c].rowCode;

  bool patternEnd = false;
  for (int c = 1; c <= 4; ++c) {
    if (DecodeNoteCell(song.notes[c], i) == NOTE_PATTERN_END) patternEnd = true;
  }
  heard = {songPosition, rowOffset};
  // The next row, or the next position after row 31 or a "-" (also for a row offset that was
  // left past the pattern, which must not count on towards overflow). A loop starts its
  // pattern again instead.
  if (patternEnd || rowOffset >= ROWS_PER_PATTERN - 1) {
    if (looping) {
      rowOffset = 0;
    } else {
      NextPosition();
    }
  } else {
    rowOffset += 1;
  }
}

bool Player::SoundsAlone(int c) const {
  if (c < 1 || c > 4 || channelEnabled[static_cast<size_t>(c)] != 1.0f) return false;
  for (int other = 1; other <= 4; ++other) {
    if (other != c && channelEnabled[static_cast<size_t>(other)] != 0.0f) return false;
  }
  return true;
}

void Player::SoloChannel(int c) {
  if (c < 1 || c > 4) return;
  if (SoundsAlone(c)) {
    for (int other = 1; other <= 4; ++other) channelEnabled[static_cast<size_t>(other)] = 1.0f;
    return;
  }
  for (int other = 1; other <= 4; ++other) {
    const size_t k = static_cast<size_t>(other);
    if (other == c) {
      channelEnabled[k] = 1.0f;
    } else {
      channelEnabled[k] = 0.0f;
      voices[k].volume = 0.0f;
    }
  }
}

void Player::NextPosition() {
  // After the last entry of the order list the song starts again at position 0; so does a
  // position outside the list (only reachable when playback started from there).
  if (songPosition < 0 || songPosition >= ORDER_LIST_SIZE - 1) {
    songPosition = 0;
  } else {
    songPosition += 1;
    if (songPosition == song.lengthRows / ROWS_PER_PATTERN) songPosition = 0;
  }
  rowOffset = 0;
}
