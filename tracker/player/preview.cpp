// The note preview's tick: while the song is not playing it shapes every voice that still sounds
// with the current instrument's envelope, arpeggio and sweep, tuned to the last previewed key;
// and a note key's start with that tick ahead of the update that reads the key.
#include "tracker/player/player.h"

void Player::PreviewTick(int instrument, int editOctave, const String& lastKey) {
  if (preview.tickedAhead) {
    preview.tickedAhead = false;
    return;
  }
  const int i = instrument;
  const int env = song.Param(i, InstrumentParam::ENVELOPE);
  const int e2p = song.Param(i, InstrumentParam::PITCH_ENVELOPE);
  const int packed = song.Param(i, InstrumentParam::SWEEP);
  PreviewState& p = preview;

  // Envelope: one shared decay for all eight voices. ENV 0 gives +inf, which ends it at once.
  p.envelope = p.envelope + ENVELOPE_STEP / static_cast<float>(env);
  float gain;
  if (p.envelope <= 1.0f) {
    gain = 1.0f - p.envelope;
  } else {
    p.envelope = 1.0f;
    gain = 0.0f;
  }
  for (int channel = 1; channel <= 8; ++channel) sound.SetGain(channel, FiniteSoundValue(gain));

  if (e2p != 0) p.pitchEnvelope = p.envelope;

  StepArpeggio(p.arpStep, p.arpOffset, song.Param(i, InstrumentParam::ARP_SPEED),
               song.Param(i, InstrumentParam::ARP_FIRST),
               song.Param(i, InstrumentParam::ARP_SECOND), packed % 16);
  StepSweep(p.sweepCounter, p.sweepDirection, packed / 16);

  // Pitch: every voice is re-tuned to the last previewed key.
  const int key = lastKey.empty() ? 0 : NoteKeyCode(lastKey[0]);
  const double semitone = (key - 24 + 12.0 * editOctave) + static_cast<double>(p.arpOffset);
  const float rate = SemitoneRate(semitone);
  const float bend = static_cast<float>(e2p) * p.pitchEnvelope;
  const float detune = static_cast<float>(p.sweepDirection) * (p.detune / DETUNE_DIVISOR);
  for (int c = 1; c <= 4; ++c) {
    sound.SetRate(c, FiniteSoundValue(rate - bend));
    sound.SetRate(c + 4, FiniteSoundValue(rate + detune - bend));
  }
}

void Player::TriggerNoteAhead(int channel, const String& key, int instrument, int editOctave) {
  if (channel < 1 || channel > 4 || key.empty()) return;
  preview.Restart();
  TriggerNote(preview.primary, NoteKeyCode(key[0]) + 12 * editOctave - 24, channel, 1,
              preview.secondary, preview.detune, 1, 0.0f, editOctave);
  preview.tickedAhead = false;
  PreviewTick(instrument, editOctave, key);
  preview.tickedAhead = true;
  aheadKeys[static_cast<size_t>(channel)] = key[0];
}

bool Player::TakeAheadStart(int channel, char16_t key) {
  if (channel < 1 || channel > 4 || key == 0) return false;
  char16_t& started = aheadKeys[static_cast<size_t>(channel)];
  if (started != key) return false;
  started = 0;
  return true;
}

void Player::ForgetAheadStarts() {
  aheadKeys.fill(0);
  tickedAhead.fill(false);
  preview.tickedAhead = false;
}
