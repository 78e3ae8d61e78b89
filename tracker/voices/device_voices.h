// The player's voices on a sound device: each waveform is a loaded sample.
#pragma once

#include <array>
#include <memory>

#include "audio/sound.h"
#include "tracker/player/voices.h"

// The samples of the seven waveforms, by Waveform; a missing one plays nothing.
using WaveformSamples = std::array<std::shared_ptr<Sound>, WAVEFORM_COUNT>;

class DeviceVoices : public Voices {
 public:
  // The device the samples were made on and play on; none plays nothing.
  SoundDevice* device = nullptr;
  WaveformSamples samples;

  const Sound* Sample(Waveform waveform) const {
    return samples[static_cast<size_t>(waveform)].get();
  }

  void Play(int channel, Waveform waveform, int flags) override;
  void Stop(int channel) override;
  void SetGain(int channel, float gain) override;
  void SetRate(int channel, float rate) override;
};
