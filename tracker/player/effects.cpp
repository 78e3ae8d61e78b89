// The tick effects: volume envelope, envelope to pitch, arpeggio, pulse-width sweep and slides,
// then the gain and rate of all eight audio channels. Parameters are those of the instrument in
// effect on each channel as its row took them.
#include <climits>

#include "tracker/player/player.h"

namespace {

struct EffectParams {
  int env, e2p, spd, arp1, arp2, swp, amt;
};

// The parameters in effect on a channel: those its last instrument row took, or before any,
// instrument 0's.
EffectParams ParamsOf(const Song& song, const VoiceState& v) {
  auto param = [&](InstrumentParam p) {
    return v.instrumentTaken ? v.instrumentParams[static_cast<size_t>(p)]
                             : song.Param(v.instrument, p);
  };
  const int packed = param(InstrumentParam::SWEEP);
  return {param(InstrumentParam::ENVELOPE),
          param(InstrumentParam::PITCH_ENVELOPE),
          param(InstrumentParam::ARP_SPEED),
          param(InstrumentParam::ARP_FIRST),
          param(InstrumentParam::ARP_SECOND),
          packed / 16,
          packed % 16};
}

// Counters that only wrap for positive periods stop at INT_MAX instead of overflowing.
void CountUp(int& counter) {
  if (counter < INT_MAX) counter += 1;
}

}  // namespace

void StepArpeggio(int& step, float& offset, int spd, int arp1, int arp2, int amt) {
  // The products are formed wide: a loaded song may hold parameters far outside the spinners'
  // ranges.
  const long long s = step;
  if (s == 0) offset = 0;
  if (s == spd) offset = static_cast<float>(arp1) / 15.0f * static_cast<float>(amt);
  if (s == 2LL * spd) offset = static_cast<float>(arp2) / 15.0f * static_cast<float>(amt);
  CountUp(step);
  if (step == 3LL * spd) step = 0;
}

void StepSweep(int& counter, int& direction, int swp) {
  CountUp(counter);
  const int n = counter;
  // +1 on counts 1 to SWP, -1 on the next SWP counts. (Count SWP itself is +1: for SWP 1 the
  // direction would otherwise never turn back up.)
  if (n <= swp) direction = 1;
  if (swp < n) direction = -1;
  if (n == 2LL * swp) counter = 0;
  if (swp == 0) direction = 1;
}

void Player::TickEffects(const std::array<bool, 5>& runs) {
  EffectParams params[5] = {};
  for (int c = 1; c <= 4; ++c) {
    if (runs[static_cast<size_t>(c)]) params[c] = ParamsOf(song, voices[c]);
  }

  // 1. Volume envelope. ENV 0 makes the step infinite: the channel falls silent at once.
  float gain[5] = {};
  for (int c = 1; c <= 4; ++c) {
    if (!runs[static_cast<size_t>(c)]) continue;
    VoiceState& v = voices[c];
    if (v.envelope < 1.0f) v.envelope += ENVELOPE_STEP / static_cast<float>(params[c].env);
    gain[c] = v.volume - v.envelope;
    if (gain[c] < 0) {
      v.volume = 0;
      v.envelope = 0;
      gain[c] = 0;
    }
  }
  for (int c = 1; c <= 4; ++c) {
    if (!runs[static_cast<size_t>(c)]) continue;
    sound.SetGain(c, FiniteSoundValue(gain[c]));
    sound.SetGain(c + 4, FiniteSoundValue(voices[c].volume - voices[c].envelope));
  }

  for (int c = 1; c <= 4; ++c) {
    if (!runs[static_cast<size_t>(c)]) continue;
    VoiceState& v = voices[c];
    const EffectParams& p = params[c];
    // 2. Envelope to pitch.
    if (p.e2p != 0) v.pitchEnvelope = v.envelope;
    // 3. Arpeggio, 4. pulse-width sweep.
    StepArpeggio(v.arpStep, v.arpOffset, p.spd, p.arp1, p.arp2, p.amt);
    StepSweep(v.sweepCounter, v.sweepDirection, p.swp);
    // 5. Slides of the "+" and "#" rows, at the speed of the channel's volume.
    if (v.lastCode == NOTE_SLIDE_DOWN) v.slide -= 8.0f * v.volume * SLIDE_STEP;
    if (v.lastCode == NOTE_SLIDE_UP) v.slide += 8.0f * v.volume * SLIDE_STEP;
  }

  // 6. Pitch of both voices, with the octave in effect.
  for (int c = 1; c <= 4; ++c) {
    if (!runs[static_cast<size_t>(c)]) continue;
    const VoiceState& v = voices[c];
    const double s =
        static_cast<double>(v.note) - 24.0 + 12.0 * v.octave + static_cast<double>(v.arpOffset);
    const float p = SemitoneRate(s);
    const float drop = static_cast<float>(params[c].e2p) * v.pitchEnvelope;
    const float detune = v.pwmDetune / DETUNE_DIVISOR * static_cast<float>(v.sweepDirection);
    sound.SetRate(c, FiniteSoundValue(p + v.slide - drop));
    sound.SetRate(c + 4, FiniteSoundValue(p + v.slide + detune - drop));
  }
}
