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
