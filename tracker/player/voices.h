// What the player needs of the sound device: eight looped voices on audio channels 1 to 8 that
// it starts with a waveform, stops, and shapes with a gain and a playback rate.
#pragma once

// The seven waveforms of the instruments, and none (a voice given none stays silent).
enum class Waveform {
  NONE = 0,
  RAMP,      // rising saw from 0
  RAMP_B,    // rising saw from a quarter cycle
  RAMP_C,    // rising saw from half a cycle
  SAW,       // falling saw
  FX2B,      // mirrored 16-step wave
  TRIANGLE,  // triangle
  NOISE,     // fixed noise
};
constexpr int WAVEFORM_COUNT = 8;

// The file of each waveform in the data folder, in the order the programs load them.
struct WaveformFile {
  Waveform waveform;
  const char* file;
};
constexpr WaveformFile WAVEFORM_FILES[] = {
    {Waveform::RAMP, "ramp_64.wav"},     {Waveform::RAMP_B, "ramp_b_64.wav"},
    {Waveform::RAMP_C, "ramp_c_64.wav"}, {Waveform::SAW, "saw_64.wav"},
    {Waveform::FX2B, "fx2b.wav"},        {Waveform::TRIANGLE, "tri_64.wav"},
    {Waveform::NOISE, "hnoise.wav"}};

class Voices {
 public:
  virtual ~Voices() = default;
  // Starts the waveform on the channel from its beginning (flags 1: looped); none starts nothing.
  virtual void Play(int channel, Waveform waveform, int flags) = 0;
  virtual void Stop(int channel) = 0;
  virtual void SetGain(int channel, float gain) = 0;
  virtual void SetRate(int channel, float rate) = 0;
};

// The waveforms of voices A and B for an instrument's WAV value 1 to 7; false (both left
// unchanged) for any other value.
bool WaveformsFor(int wav, Waveform* primary, Waveform* secondary);
