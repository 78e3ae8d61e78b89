// The mouse and key controls that the update applies in every mode or whenever the song is not
// playing: buttons, spinners, channel mutes, and stopping every voice.
#include "platform/input/input_device.h"
#include "platform/input/key_codes.h"
#include "tracker/sound_engine.h"

bool Clicked(const Area& area) {
  return MouseHitCount(0) > 0 && area.Contains(MouseX(), MouseY());
}

int SpinValue(const Spinner& spinner, int value, int min, int max) {
  int result = value;
  if (Clicked(spinner.Minus()) && value > min) result = value - 1;
  if (Clicked(spinner.Plus()) && value < max) result = value + 1;
  if (result < min) result = min;
  if (result > max) result = max;
  return result;
}

void c_SoundEngine::ApplyChannelMutes() {
  for (int c = 1; c <= 4; ++c) {
    if (KeyHitCount(KEY_F5 + c - 1) > 0 || Clicked(layout::CHANNEL_SWITCH[c])) {
      float& enabled = player.channelEnabled[c];
      enabled = enabled == 0.0f ? 1.0f : enabled - 1.0f;
    }
  }
}

void c_SoundEngine::ApplySpinners() {
  editOctave = SpinValue(layout::OCTAVE, editOctave + 1, 1, 4) - 1;
  song.speed = SpinValue(layout::SPEED, song.speed, 1, 16);
  song.lengthRows =
      SpinValue(layout::LENGTH, song.lengthRows / ROWS_PER_PATTERN, 1, 99) * ROWS_PER_PATTERN;
  currentInstrument = SpinValue(layout::INSTRUMENT, currentInstrument, 1, 15);

  // currentInstrument is now 1 to 15, so all eight of its elements lie inside the table.
  int* params = &song.instrumentTable[static_cast<size_t>(INSTRUMENT_PARAMS * currentInstrument)];
  auto p = [params](InstrumentParam param) -> int& { return params[static_cast<int>(param)]; };
  p(InstrumentParam::WAVEFORM) = SpinValue(layout::WAVEFORM, p(InstrumentParam::WAVEFORM), 1, 7);
  p(InstrumentParam::DETUNE) = SpinValue(layout::DETUNE, p(InstrumentParam::DETUNE), 0, 15);
  p(InstrumentParam::PITCH_ENVELOPE) =
      SpinValue(layout::PITCH_ENVELOPE, p(InstrumentParam::PITCH_ENVELOPE), 0, 15);
  p(InstrumentParam::ENVELOPE) = SpinValue(layout::ENVELOPE, p(InstrumentParam::ENVELOPE), 1, 255);
  p(InstrumentParam::ARP_FIRST) =
      SpinValue(layout::ARP_FIRST, p(InstrumentParam::ARP_FIRST), 0, 12);
  p(InstrumentParam::ARP_SECOND) =
      SpinValue(layout::ARP_SECOND, p(InstrumentParam::ARP_SECOND), 0, 12);
  p(InstrumentParam::ARP_SPEED) =
      SpinValue(layout::ARP_SPEED, p(InstrumentParam::ARP_SPEED), 0, 15);
  // SWP and AMT share one element: the sweep in the high nibble, the amount in the low one.
  const int sweep = SpinValue(layout::SWEEP, p(InstrumentParam::SWEEP) / 16, 0, 15);
  const int amount = SpinValue(layout::AMOUNT, p(InstrumentParam::SWEEP) % 16, 0, 15);
  p(InstrumentParam::SWEEP) = sweep * 16 + amount;

  const int entry = SpinValue(layout::PATTERN, song.OrderAt(player.songPosition), 0, 255);
  if (player.songPosition >= 0 && player.songPosition < ORDER_LIST_SIZE) {
    song.orderList[static_cast<size_t>(player.songPosition)] = entry;
  }
}
