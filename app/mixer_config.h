// The sound mixer's update size for this run. OpenAL Soft 1.19 ignores the update rate a program
// asks for when it opens a device (ALC_REFRESH): it takes the size of its mixer's updates only
// from its configuration files (period_size), which it reads once, when the process first uses
// it. The program therefore hands it a configuration file of this process's own, through
// ALSOFT_CONF, while the sound device opens.
#pragma once

#include <string>

class SoundDevice;

// The text of this process's OpenAL Soft configuration: the user's own configuration (the text
// of the file ALSOFT_CONF names, when it is set), then a [general] section with the mixer's
// update size, which wins over a period_size of the user's file; everything else the user set
// (the driver, the device, the wave writer's file) stays as it was.
std::string MixerConfigText(const std::string& userConfig, int periodFrames);

// Opens the program's sound device with mixer updates of periodFrames sample frames: writes
// MixerConfigText over the user's ALSOFT_CONF file into a file of its own in the runtime folder
// ($XDG_RUNTIME_DIR, else $TMPDIR, else /tmp), points ALSOFT_CONF at it while the device opens,
// then removes the file and gives ALSOFT_CONF back its earlier value (programs the tracker
// starts, such as the export, see the user's own). When the file cannot be written the device
// opens as OpenAL Soft's files alone set it, with a line on standard error.
SoundDevice* OpenSoundDevice(int periodFrames);
