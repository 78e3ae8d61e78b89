// The mouse and key controls that the update applies in every mode or whenever the song is not
// playing: buttons, spinners, channel mutes, and stopping every voice.
#include "runtime/key_codes.h"
#include "tracker/clicks.h"
#include "tracker/tracker.h"
#include "tracker/value_controls.h"

bool Clicked(TrackerInput& input, const Area& area) {
  return input.Clicks() > 0 && area.Contains(input.MouseX(), input.MouseY());
}

int SpinValue(TrackerInput& input, const Spinner& spinner, int value, int min, int max) {
  int result = value;
  if (Clicked(input, spinner.Minus()) && value > min) result = value - 1;
  if (Clicked(input, spinner.Plus()) && value < max) result = value + 1;
  if (result < min) result = min;
  if (result > max) result = max;
  return result;
}

void Tracker::ApplyChannelMutes() {
  for (int c = 1; c <= 4; ++c) {
    if (input.KeyHits(KEY_F5 + c - 1) > 0 || Clicked(input, layout::CHANNEL_SWITCH[c])) {
      float& enabled = player.channelEnabled[c];
      enabled = enabled == 0.0f ? 1.0f : enabled - 1.0f;
    }
  }
}

void Tracker::ApplySpinners() {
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
