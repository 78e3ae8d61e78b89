// The program's own device on OpenAL Soft's null driver, whose mixer is a thread of this
// process: after a second of silence the mixer rests (its thread ends), and the first update
// with an audible channel wakes it again.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/resources.h"
#include "audio/sound.h"
#include "audio/sound_device.h"
#include "tests/audio/wav_fixture.h"
#include "tests/support/test_host.h"

namespace {

int ThreadCount() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
  closedir(tasks);
  return count;
}

// Updates as the program makes them, 51 a second.
void Updates(SoundDevice& audio, int count) {
  for (int i = 0; i < count; ++i) {
    audio.BeginChanges();
    audio.ApplyChanges();
    std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 51));
  }
}

TEST(MixerRest, SilenceRestsTheMixerAndASoundWakesIt) {
  ScratchFolder folder;
  ASSERT_TRUE(UseOpenAlConfig(folder, "[general]\ndrivers=null\n"));

  TestHost host;
  SoundDevice audio;
  ASSERT_NE(audio.Context(), nullptr);
  std::shared_ptr<Sound> saw = LoadSoundResource(host, &audio, u"saw_64.wav");
  ASSERT_TRUE(saw);
  SetSoundChannelVolume(&audio, 1, 1.0f);
  PlaySoundOnChannel(&audio, saw.get(), 1, 1);
  Updates(audio, 10);
  EXPECT_FALSE(audio.MixerResting());
  const int mixing = ThreadCount();

  // A voice at gain 0 is silence: the last update of the second rests, and the mixer's thread
  // ends.
  SetSoundChannelVolume(&audio, 1, 0.0f);
  Updates(audio, SoundDevice::SILENT_UPDATES_BEFORE_REST - 1);
  EXPECT_FALSE(audio.MixerResting());
  EXPECT_EQ(ThreadCount(), mixing);
  Updates(audio, 1);
  EXPECT_TRUE(audio.MixerResting());
  EXPECT_EQ(ThreadCount(), mixing - 1);

  // The voice audible again: the next update wakes the mixer, and it keeps mixing.
  SetSoundChannelVolume(&audio, 1, 0.5f);
  Updates(audio, 1);
  EXPECT_FALSE(audio.MixerResting());
  EXPECT_EQ(ThreadCount(), mixing);
  Updates(audio, SoundDevice::SILENT_UPDATES_BEFORE_REST);
  EXPECT_FALSE(audio.MixerResting());
  EXPECT_EQ(audio.GetChannelState(1), CHANNEL_PLAYING);

  // A stopped voice is silence too.
  StopSoundChannel(&audio, 1);
  Updates(audio, SoundDevice::SILENT_UPDATES_BEFORE_REST);
  EXPECT_TRUE(audio.MixerResting());
  EXPECT_EQ(ThreadCount(), mixing - 1);
}

}  // namespace
