// The voice mapping and the note trigger: tracker channel c plays voice A on audio channel c and
// voice B on audio channel c + 4.
#include <cmath>

#include "tracker/player/player.h"

bool WaveformsFor(int wav, Waveform* primary, Waveform* secondary) {
  static constexpr Waveform kPairs[8][2] = {
      {Waveform::NONE, Waveform::NONE},     {Waveform::RAMP_B, Waveform::SAW},
      {Waveform::RAMP_C, Waveform::SAW},    {Waveform::RAMP, Waveform::SAW},
      {Waveform::TRIANGLE, Waveform::NONE}, {Waveform::RAMP_B, Waveform::NONE},
      {Waveform::FX2B, Waveform::NONE},     {Waveform::NOISE, Waveform::NONE}};
  if (wav < 1 || wav > 7) return false;
  *primary = kPairs[wav][0];
  *secondary = kPairs[wav][1];
  return true;
}

float SemitoneRate(double semitone) {
  return static_cast<float>(std::pow(static_cast<double>(SEMITONE_RATIO), semitone));
}

void Player::TriggerNote(Waveform primary, int semitone, int channel, int loop, Waveform secondary,
                         float detune, int volumeDigit, float arpOffset, int octave) {
  const int voiceA = channel;
  const int voiceB = channel + 4;

  // The note-off code 128 gives exactly this semitone at any octave digit.
  if (static_cast<long long>(semitone) == 12LL * octave + 104) {
    sound.Stop(voiceA);
    sound.Stop(voiceB);
  }
  // Commands, empty cells and notes above "E-5" start nothing.
  if (semitone > 43) return;

  const float rate = SemitoneRate(semitone);
  sound.SetRate(voiceA, FiniteSoundValue(rate + arpOffset));
  sound.SetRate(voiceB, FiniteSoundValue(rate + arpOffset + detune / DETUNE_DIVISOR));

  // Without a volume digit the sounding voices only slide to the new pitch.
  if (volumeDigit <= 0) return;

  sound.Stop(voiceB);
  sound.Play(voiceA, primary, loop);
  sound.Play(voiceB, secondary, loop);
}

void Player::StopAllChannels() {
  static constexpr int ORDER[8] = {1, 2, 3, 4, 6, 5, 8, 7};
  for (int channel : ORDER) sound.Stop(channel);
}

void Player::PlayNoteNow(int channel, int code, int volumeDigit, int instrument, int octave,
                         int writtenCell) {
  if (channel < 1 || channel > 4) return;
  VoiceState& v = voices[static_cast<size_t>(channel)];
  // As a row would: a key starts a new note with its effects from the beginning.
  v.rowCode = code;
  if (code < NOTE_SLIDE_DOWN) {
    v.note = code;
    v.arpOffset = 0;
    v.slide = 0;
    v.arpStep = 0;
    v.sweepCounter = 0;
    v.envelope = 0;
  }
  v.rowInstrument = instrument;
  if (volumeDigit != 0) {
    v.volume = static_cast<float>(volumeDigit) * 0.125f * channelEnabled[channel];
  }
  v.rowOctave = octave;
  WaveformsFor(song.Param(instrument, InstrumentParam::WAVEFORM), &v.primarySound,
               &v.secondarySound);
  if (instrument != 0) {
    v.pwmDetune = static_cast<float>(song.Param(instrument, InstrumentParam::DETUNE));
  }
  TriggerNote(v.primarySound, code - 24 + 12 * octave, channel, 1, v.secondarySound, v.pwmDetune,
              volumeDigit, v.arpOffset, octave);
  if (instrument != 0) {
    v.instrument = instrument;
    for (int k = 0; k < INSTRUMENT_PARAMS; ++k) {
      v.instrumentParams[static_cast<size_t>(k)] = song.TableElement(instrument, k);
    }
    v.instrumentTaken = true;
    v.octave = octave;
  }
  v.lastCode = code;
  // The row due next would start the written note again a moment after the key.
  const PlayPlace next{songPosition, rowOffset};
  if (writtenCell >= 0 && writtenCell == CellOf(next)) {
    soundedCell[static_cast<size_t>(channel)] = writtenCell;
  }
}

void Player::PlayNoteAhead(int channel, char16_t key, int code, int volumeDigit, int instrument,
                           int octave, int writtenCell) {
  if (channel < 1 || channel > 4 || key == 0) return;
  PlayNoteNow(channel, code, volumeDigit, instrument, octave, writtenCell);
  // The effects tick the update would make after the start: the note's gain, from now on.
  std::array<bool, 5> runs{};
  runs[static_cast<size_t>(channel)] = true;
  TickEffects(runs);
  tickedAhead[static_cast<size_t>(channel)] = true;
  aheadKeys[static_cast<size_t>(channel)] = key;
}
