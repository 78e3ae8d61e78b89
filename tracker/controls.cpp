// The mouse and key controls that the update applies in every mode or whenever the song is not
// playing: buttons, spinners, channel mutes, and stopping every voice.
#include "host/input/input_device.h"
#include "host/input/key_codes.h"
#include "tracker/sound_engine.h"

int c_SoundEngine::ButtonHit(int x, int y, int value) {
  const float mx = MouseX();
  const float my = MouseY();
  if (MouseHitCount(0) > 0 && mx > x && mx < x + 54 && my > y + 2 && my < y + 18) return value;
  return 0;
}

int c_SoundEngine::Spinner(int x, int y, int value, int min, int max) {
  const float mx = MouseX();
  const float my = MouseY();
  const bool hit = MouseHitCount(0) > 0;
  const bool inBand = my > y + 2 && my < y + 14;
  int result = value;
  if (hit && inBand && mx > x && mx < x + 16 && value > min) result = value - 1;
  if (hit && inBand && mx > x + 16 && mx < x + 32 && value < max) result = value + 1;
  if (result < min) result = min;
  if (result > max) result = max;
  return result;
}

void c_SoundEngine::ApplyChannelMutes() {
  // The "on"/"off" labels under the four channel columns.
  static constexpr int LABEL_LEFT[5] = {0, 44, 110, 176, 242};
  const bool clicked = MouseHitCount(0) > 0;
  const float mx = MouseX();
  const float my = MouseY();
  for (int c = 1; c <= 4; ++c) {
    const bool onLabel =
        clicked && mx > LABEL_LEFT[c] && mx < LABEL_LEFT[c] + 54 && my > 410 && my < 426;
    if (KeyHitCount(KEY_F5 + c - 1) > 0 || onLabel) {
      float& enabled = player.channelEnabled[c];
      enabled = enabled == 0.0f ? 1.0f : enabled - 1.0f;
    }
  }
}

void c_SoundEngine::ApplySpinners() {
  editOctave = Spinner(473, 360, editOctave + 1, 1, 4) - 1;
  song.speed = Spinner(473, 372, song.speed, 1, 16);
  song.lengthRows = Spinner(473, 384, song.lengthRows / ROWS_PER_PATTERN, 1, 99) * ROWS_PER_PATTERN;
  currentInstrument = Spinner(561, 144, currentInstrument, 1, 15);

  // currentInstrument is now 1 to 15, so all eight of its elements lie inside the table.
  int* params = &song.instrumentTable[static_cast<size_t>(INSTRUMENT_PARAMS * currentInstrument)];
  auto p = [params](InstrumentParam param) -> int& { return params[static_cast<int>(param)]; };
  p(InstrumentParam::WAVEFORM) = Spinner(561, 168, p(InstrumentParam::WAVEFORM), 1, 7);
  p(InstrumentParam::DETUNE) = Spinner(561, 180, p(InstrumentParam::DETUNE), 0, 15);
  p(InstrumentParam::PITCH_ENVELOPE) = Spinner(561, 216, p(InstrumentParam::PITCH_ENVELOPE), 0, 15);
  p(InstrumentParam::ENVELOPE) = Spinner(561, 204, p(InstrumentParam::ENVELOPE), 1, 255);
  p(InstrumentParam::ARP_FIRST) = Spinner(561, 228, p(InstrumentParam::ARP_FIRST), 0, 12);
  p(InstrumentParam::ARP_SECOND) = Spinner(593, 228, p(InstrumentParam::ARP_SECOND), 0, 12);
  p(InstrumentParam::ARP_SPEED) = Spinner(561, 240, p(InstrumentParam::ARP_SPEED), 0, 15);
  // SWP and AMT share one element: the sweep in the high nibble, the amount in the low one.
  const int sweep = Spinner(561, 192, p(InstrumentParam::SWEEP) / 16, 0, 15);
  const int amount = Spinner(561, 252, p(InstrumentParam::SWEEP) % 16, 0, 15);
  p(InstrumentParam::SWEEP) = sweep * 16 + amount;

  const int entry = Spinner(385, 12, song.OrderAt(player.songPosition), 0, 255);
  if (player.songPosition >= 0 && player.songPosition < ORDER_LIST_SIZE) {
    song.orderList[static_cast<size_t>(player.songPosition)] = entry;
  }
}
