// The program's sound device opens with the mixer's update size of the settings, handed to
// OpenAL Soft in a configuration of the process's own on top of the user's (ALSOFT_CONF).
// OpenAL Soft reads its configuration once a process, so this is a program of its own.
#include <AL/alc.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/mixer_config.h"
#include "audio/sound_device.h"
#include "tests/audio/wav_fixture.h"

namespace {

int EntriesIn(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

}  // namespace

TEST(MixerPeriod, ConfigurationTextIsTheUsersWithTheUpdateSizeLast) {
  EXPECT_EQ(MixerConfigText("", 256), "[general]\nperiod_size = 256\n");
  // The user's last line may lack its line end; a section of the user's ends before ours.
  EXPECT_EQ(MixerConfigText("[general]\nperiod_size=1024\n[wave]\nfile=/tmp/x.wav", 64),
            "[general]\nperiod_size=1024\n[wave]\nfile=/tmp/x.wav\n[general]\nperiod_size = 64\n");
}

TEST(MixerPeriod, TheDeviceOpensWithTheSettingsUpdateOverTheUsersConfiguration) {
  ScratchFolder folder;
  const std::string runtime = folder.File("runtime");
  ASSERT_EQ(system(("mkdir " + runtime).c_str()), 0);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // The user's own: the null driver, 48 kHz and updates of 1024 frames.
  ASSERT_TRUE(
      UseOpenAlConfig(folder, "[general]\ndrivers=null\nfrequency=48000\nperiod_size=1024"));
  const std::string userConfig = folder.File("alsoft.conf");

  std::unique_ptr<SoundDevice> audio(OpenSoundDevice(512));
  ASSERT_NE(audio->Device(), nullptr) << "no device opened on the null driver";
  ALCint frequency = 0;
  ALCint refresh = 0;
  alcGetIntegerv(audio->Device(), ALC_FREQUENCY, 1, &frequency);
  alcGetIntegerv(audio->Device(), ALC_REFRESH, 1, &refresh);
  EXPECT_EQ(frequency, 48000) << "the user's other settings stay";
  EXPECT_EQ(refresh, 48000 / 512) << "updates of 512 frames";

  // The process's own file is gone, and programs started later see the user's configuration.
  EXPECT_EQ(EntriesIn(runtime), 0);
  const char* now = std::getenv("ALSOFT_CONF");
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(std::string(now), userConfig);
}
