/*
 * Each function applies one sound device channel call to the reserved music channel and returns
 * the device's result unchanged.
 */
#include "audio/music.h"

int PlayMusic(SoundDevice& device, const AudioFileData& music, int flags) {
  // A new sample is loaded on every call; the channel keeps it while it plays and lets go of the
  // one it held before.
  return device.PlayOnChannel(device.LoadSample(music), SoundDevice::MUSIC_CHANNEL, flags);
}

int StopMusic(SoundDevice& device) {
  return device.StopChannel(SoundDevice::MUSIC_CHANNEL);
}

int PauseMusic(SoundDevice& device) {
  return device.PauseChannel(SoundDevice::MUSIC_CHANNEL);
}

int ResumeMusic(SoundDevice& device) {
  return device.ResumeChannel(SoundDevice::MUSIC_CHANNEL);
}

int GetMusicState(SoundDevice& device) {
  // A sample that was not looped and has finished by itself is reported as stopped.
  return device.GetChannelState(SoundDevice::MUSIC_CHANNEL);
}

int SetMusicGain(SoundDevice& device, float volume) {
  return device.SetChannelGain(SoundDevice::MUSIC_CHANNEL, volume);
}
