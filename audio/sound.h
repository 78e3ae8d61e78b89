// The framework's sound handle and the functions the application plays sounds with.
#pragma once

#include <memory>

#include "audio/sound_device.h"

class Sound {
 public:
  std::shared_ptr<Sample> sample;
};

// A sound whose sample the process-wide sound device makes from the decoded sound; none when
// there is no device.
std::shared_ptr<Sound> MakeSound(const AudioFileData& data);
// Nothing when sound is none or has no sample.
void PlaySoundOnChannel(const Sound* sound, int channel, int flags);
void StopSoundChannel(int channel);
void SetSoundChannelRate(int channel, float rate);
void SetSoundChannelVolume(int channel, float volume);
