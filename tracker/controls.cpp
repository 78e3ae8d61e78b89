// The controls the update applies in every mode or whenever the song is not playing: the
// channel switches and the value spinners.
#include "runtime/key_codes.h"
#include "tracker/clicks.h"
#include "tracker/tracker.h"
#include "tracker/value_controls.h"

void Tracker::ApplyChannelMutes() {
  for (int c = 1; c <= 4; ++c) {
    if (input.KeyHits(KEY_F5 + c - 1) > 0 || Clicked(input, layout::CHANNEL_SWITCH[c])) {
      float& enabled = player.channelEnabled[c];
      enabled = enabled == 0.0f ? 1.0f : enabled - 1.0f;
    }
  }
}

void Tracker::ApplySpinners() {
  // Without a click every value is only kept to its range. A song whose values lay outside
  // holds them within once they are shown; that is not an edit of the user, so the song does
  // not count as changed for it.
  const SongValues before = SongValues::Of(song);
  int octave = editor.editOctave;
  int instrument = editor.currentInstrument;
  ApplyValueControls(song, octave, instrument, player.songPosition, KeepInRange);
  changes.KeptInRange(before, song);

  // The spinner on the screen that changes each value.
  static constexpr Spinner kSpinners[] = {
      layout::OCTAVE,    layout::SPEED,      layout::LENGTH,         layout::INSTRUMENT,
      layout::WAVEFORM,  layout::DETUNE,     layout::PITCH_ENVELOPE, layout::ENVELOPE,
      layout::ARP_FIRST, layout::ARP_SECOND, layout::ARP_SPEED,      layout::SWEEP,
      layout::AMOUNT,    layout::PATTERN};
  ApplyValueControls(song, editor.editOctave, editor.currentInstrument, player.songPosition,
                     [this](ValueControl control, int value, int min, int max) {
                       return SpinValue(input, kSpinners[static_cast<int>(control)], value, min,
                                        max);
                     });
}
