#include "tracker/voices/device_voices.h"

void DeviceVoices::Play(int channel, Waveform waveform, int flags) {
  PlaySoundOnChannel(Sample(waveform), channel, flags);
}

void DeviceVoices::Stop(int channel) {
  StopSoundChannel(channel);
}

void DeviceVoices::SetGain(int channel, float gain) {
  SetSoundChannelVolume(channel, gain);
}

void DeviceVoices::SetRate(int channel, float rate) {
  SetSoundChannelRate(channel, rate);
}
