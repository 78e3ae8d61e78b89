#include "audio/sound.h"

std::shared_ptr<Sound> MakeSound(const AudioFileData& data) {
  SoundDevice* device = AudioDevice();
  if (!device) return nullptr;
  std::shared_ptr<Sample> sample = device->LoadSample(data);
  if (!sample) return nullptr;
  auto sound = std::make_shared<Sound>();
  sound->sample = sample;
  return sound;
}

void PlaySoundOnChannel(const Sound* sound, int channel, int flags) {
  if (!sound || !sound->sample) return;
  AudioDevice()->PlayOnChannel(sound->sample, channel, flags);
}

void StopSoundChannel(int channel) {
  AudioDevice()->StopChannel(channel);
}

void SetSoundChannelRate(int channel, float rate) {
  AudioDevice()->SetChannelPitch(channel, rate);
}

void SetSoundChannelVolume(int channel, float volume) {
  AudioDevice()->SetChannelGain(channel, volume);
}
