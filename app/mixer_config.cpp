#include "app/mixer_config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "audio/sound_device.h"
#include "runtime/regular_file.h"

namespace {

// A user's configuration file is a few lines; a larger one is not read.
constexpr size_t MAX_USER_CONFIG_BYTES = 1024 * 1024;

std::string RuntimeFolder() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* folder = std::getenv(variable);
    struct stat info;
    if (folder && folder[0] == '/' && stat(folder, &info) == 0 && S_ISDIR(info.st_mode)) {
      return folder;
    }
  }
  return "/tmp";
}

// The configuration file ALSOFT_CONF named before the program set its own, as OpenAL Soft
// would read it; empty when unset or unreadable (OpenAL Soft skips such a file too).
std::string UserConfigText(const char* path) {
  if (!path || !path[0]) return std::string();
  const FileRead file = ReadRegularFile(path, MAX_USER_CONFIG_BYTES);
  if (file.status != FileReadStatus::kRead) return std::string();
  return std::string(file.bytes.begin(), file.bytes.end());
}

// Writes text into a new file of its own in folder; its path, or nothing with the reason.
std::optional<std::string> WriteOwnFile(const std::string& folder, const std::string& text,
                                        std::string* error) {
  std::string path = folder + "/vexa-tracker-alsoft-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    *error = "cannot make a file in " + folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = "cannot write " + path + ": " + std::strerror(errno);
      close(fd);
      unlink(path.c_str());
      return std::nullopt;
    }
    written += static_cast<size_t>(n);
  }
  close(fd);
  return path;
}

}  // namespace

std::string MixerConfigText(const std::string& userConfig, int periodFrames) {
  std::string text = userConfig;
  if (!text.empty() && text.back() != '\n') text += '\n';
  // OpenAL Soft takes the last value a key is given, so this section's period_size wins over
  // one in the user's text.
  text += "[general]\nperiod_size = " + std::to_string(periodFrames) + "\n";
  return text;
}

SoundDevice* OpenSoundDevice(int periodFrames) {
  const char* userPath = std::getenv("ALSOFT_CONF");
  const std::optional<std::string> earlier =
      userPath ? std::optional<std::string>(userPath) : std::nullopt;
  std::string error;
  const std::optional<std::string> own = WriteOwnFile(
      RuntimeFolder(), MixerConfigText(UserConfigText(userPath), periodFrames), &error);
  if (!own) {
    std::fprintf(stderr, "vexa-tracker: the sound mixer keeps its own update size: %s\n",
                 error.c_str());
    return new SoundDevice();
  }
  setenv("ALSOFT_CONF", own->c_str(), 1);
  SoundDevice* device = new SoundDevice();
  // OpenAL Soft has read its configuration by now.
  unlink(own->c_str());
  if (earlier) {
    setenv("ALSOFT_CONF", earlier->c_str(), 1);
  } else {
    unsetenv("ALSOFT_CONF");
  }
  return device;
}
