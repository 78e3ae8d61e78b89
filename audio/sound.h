// The sound handle the program's resources hold, and the functions that play sounds with it on
// a sound device. Every function takes the device it works on; with none, nothing happens.
#pragma once

#include <memory>

#include "audio/sample.h"
#include "runtime/file_data.h"

class SoundDevice;

class Sound {
 public:
  std::shared_ptr<Sample> sample;
};

// A sound whose sample the device makes from the decoded sound; none when there is no device.
std::shared_ptr<Sound> MakeSound(SoundDevice* device, const AudioFileData& data);
// Nothing when sound is none or has no sample.
void PlaySoundOnChannel(SoundDevice* device, const Sound* sound, int channel, int flags);
void StopSoundChannel(SoundDevice* device, int channel);
void SetSoundChannelRate(SoundDevice* device, int channel, float rate);
void SetSoundChannelVolume(SoundDevice* device, int channel, float volume);
