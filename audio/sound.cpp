/*
 * Wraps device-loaded samples in sound handles and passes play, stop, rate and volume calls to a
 * channel, doing nothing when there is no device.
 */
#include "audio/sound.h"

#include "audio/sound_device.h"

std::shared_ptr<Sound> MakeSound(SoundDevice* device, const AudioFileData& data) {
  if (!device) return nullptr;
  std::shared_ptr<Sample> sample = device->LoadSample(data);
  if (!sample) return nullptr;
  auto sound = std::make_shared<Sound>();
  sound->sample = sample;
  return sound;
}

void PlaySoundOnChannel(SoundDevice* device, const Sound* sound, int channel, int flags) {
  if (!device || !sound || !sound->sample) return;
  // The device's result, -1 when no source is free, is dropped.
  device->PlayOnChannel(sound->sample, channel, flags);
}

void StopSoundChannel(SoundDevice* device, int channel) {
  if (device) device->StopChannel(channel);
}

void SetSoundChannelRate(SoundDevice* device, int channel, float rate) {
  // The rate is the source's pitch: 2 plays the sample twice as fast and an octave higher.
  if (device) device->SetChannelPitch(channel, rate);
}

void SetSoundChannelVolume(SoundDevice* device, int channel, float volume) {
  // The device remembers the gain and uses it to decide whether it may rest.
  if (device) device->SetChannelGain(channel, volume);
}
