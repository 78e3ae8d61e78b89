/*
 * Forwards each voice call to the sound device, using the channel it is given and, for Play, the
 * sample of that waveform.
 */
#include "tracker/voices/device_voices.h"

void DeviceVoices::Play(int channel, Waveform waveform, int flags) {
  PlaySoundOnChannel(device, Sample(waveform), channel, flags);
}

void DeviceVoices::Stop(int channel) {
  StopSoundChannel(device, channel);
}

// The gain is passed to the device as the channel's volume.
void DeviceVoices::SetGain(int channel, float gain) {
  SetSoundChannelVolume(device, channel, gain);
}

void DeviceVoices::SetRate(int channel, float rate) {
  SetSoundChannelRate(device, channel, rate);
}
