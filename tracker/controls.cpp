// The controls the update applies in every mode: the channel switches and the value spinners.
#include "tracker/input/clicks.h"
#include "tracker/input/key_table.h"
#include "tracker/song/value_controls.h"
#include "tracker/tracker.h"

void Tracker::ApplyChannelMutes() {
  for (int c = 1; c <= 4; ++c) {
    if (CommandHits(input, KeyCommand::MUTE_CHANNEL, c - 1) > 0 ||
        Clicked(input, layout::CHANNEL_SWITCH[c])) {
      float& enabled = player.channelEnabled[c];
      enabled = enabled == 0.0f ? 1.0f : enabled - 1.0f;
    }
    // Shift+F5 to Shift+F8 and a right click on the label solo the channel.
    if (CommandHits(input, KeyCommand::SOLO_CHANNEL, c - 1) > 0 ||
        RightClicked(input, layout::CHANNEL_SWITCH[c])) {
      player.SoloChannel(c);
    }
  }
}

void Tracker::ApplySpinners() {
  spinnerHold.Update(input);
  // While playing, the values change only when a spinner is used (the player takes them up as
  // it goes: the speed as a row starts, an instrument as a note of it starts, the pattern of the
  // playing position from its next row), and the song's length stays, as it decides where the
  // song goes next.
  const bool playing = Plays(status.mode);
  if (playing && input.Clicks() == 0 && input.WheelSteps() == 0 && !spinnerHold.Held()) return;

  // Without a click every value is only kept to its range. A song whose values lay outside
  // holds them within once they are shown; that is not an edit of the user, so the song does
  // not count as changed for it.
  const SongValues before = SongValues::Of(song);
  int octave = editor.editOctave;
  int instrument = editor.currentInstrument;
  ApplyValueControls(song, octave, instrument, player.SongPosition(), KeepInRange);
  changes.KeptInRange(before, song);

  // The spinner on the screen that changes each value, and where the value's digits are.
  static constexpr struct {
    Spinner spinner;
    Area digits;
  } kSpinners[] = {{layout::OCTAVE, DigitsLeftOf(layout::OCTAVE)},
                   {layout::SPEED, DigitsLeftOf(layout::SPEED)},
                   {layout::LENGTH, DigitsLeftOf(layout::LENGTH)},
                   {layout::INSTRUMENT, DigitsLeftOf(layout::INSTRUMENT)},
                   {layout::WAVEFORM, DigitsLeftOf(layout::WAVEFORM)},
                   {layout::DETUNE, DigitsLeftOf(layout::DETUNE)},
                   {layout::PITCH_ENVELOPE, DigitsLeftOf(layout::PITCH_ENVELOPE)},
                   {layout::ENVELOPE, DigitsLeftOf(layout::ENVELOPE)},
                   {layout::ARP_FIRST, layout::ARP_FIRST_DIGIT},
                   {layout::ARP_SECOND, layout::ARP_SECOND_DIGIT},
                   {layout::ARP_SPEED, DigitsLeftOf(layout::ARP_SPEED)},
                   {layout::SWEEP, DigitsLeftOf(layout::SWEEP)},
                   {layout::AMOUNT, DigitsLeftOf(layout::AMOUNT)},
                   {layout::PATTERN, DigitsLeftOf(layout::PATTERN)}};
  ApplyValueControls(song, editor.editOctave, editor.currentInstrument, player.SongPosition(),
                     [this, playing](ValueControl control, int value, int min, int max) {
                       if (playing && control == ValueControl::LENGTH) return value;
                       const auto& k = kSpinners[static_cast<int>(control)];
                       return SpinValue(input, k.spinner, k.digits, spinnerHold, value, min, max);
                     });
}
