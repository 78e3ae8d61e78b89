// Music: a sample played on the sound device's music channel, which the sample channels never
// borrow a source from. The tracker itself plays no music; these are for programs that do.
#pragma once

#include "audio/sound_device.h"

// Loads the decoded sound into a new sample and plays it on the music channel, looped when
// flags is not 0; -1 when the device has no source for it.
int PlayMusic(SoundDevice& device, const AudioFileData& music, int flags);
int StopMusic(SoundDevice& device);
int PauseMusic(SoundDevice& device);
int ResumeMusic(SoundDevice& device);
// CHANNEL_STOPPED, CHANNEL_PLAYING or CHANNEL_PAUSED.
int GetMusicState(SoundDevice& device);
int SetMusicGain(SoundDevice& device, float volume);
