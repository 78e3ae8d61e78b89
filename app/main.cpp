// Program entry: starts GLFW, builds the host, creates the tracker and runs the main loop.
#include <GLFW/glfw3.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/mixer_config.h"
#include "app/settings.h"
#include "app/tracker_application.h"
#include "audio/sound_device.h"
#include "platform/dialogs/desktop_requester.h"
#include "platform/files/data_path.h"
#include "platform/host.h"
#include "platform/input/input_device.h"
#include "runtime/crash_copy.h"
#include "runtime/print.h"
#include "runtime/runtime_error.h"
#include "runtime/termination_signals.h"
#include "tracker/input/layout.h"

namespace {

constexpr size_t CRASH_COPY_CAPACITY = 256 * 1024;

void OnGlfwError(int error, const char* description) {
  std::printf("GLFW Error: err=%i, msg=%s\n", error, description ? description : "");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer on the terminal without opening a window.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  TrackerCommandLine command;
  std::string error;
  if (!ParseTrackerCommandLine(arguments, &command, &error)) {
    std::fprintf(stderr, "vexa-tracker: %s\n\n%s", error.c_str(), TrackerUsageText().c_str());
    return 1;
  }
  if (command.help) {
    std::fputs(TrackerUsageText().c_str(), stdout);
    return 0;
  }
  if (command.version) {
    std::fputs(TrackerVersionText().c_str(), stdout);
    return 0;
  }
  // Before any thread starts: SIGTERM, SIGINT and SIGHUP reach the main loop, which keeps
  // unsaved work before the program ends.
  WatchTerminationSignals(glfwPostEmptyEvent);
  glfwSetErrorCallback(OnGlfwError);
  if (!glfwInit()) {
    PrintLine(u"glfwInit failed");
    std::exit(-1);
  }
  // The program's host, sound device and input state live until the process ends (the sound
  // device is closed on the way out, see runtime/process_hooks.h); the host hands its events to
  // the application, which plays on the device and reads the input state.
  TrackerHost* host = new TrackerHost();
  // The tracker's dialogs are the desktop's own, attached to the tracker's window.
  static DesktopRequester desktopRequester(
      ProgramFolder, [host]() -> GLFWwindow* { return host->GetGLFWwindow(); });
  InstallSignalHandlers();
  if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");

  try {
    // The application object lives until the process ends. It keeps its settings in the
    // user's configuration folder.
    TrackerStart start;
    start.settingsPath = SettingsPath();
    // The mixer's update size is taken when the sound device opens, before the application
    // reads the other settings (and reports what is wrong with the file).
    const int audioPeriod = LoadSettings(start.settingsPath).settings.audioPeriod;
    AppDevices devices;
    devices.audio = OpenSoundDevice(audioPeriod);
    devices.input = new InputState();
    devices.requester = &desktopRequester;
    start.recovery = std::make_unique<RecoveryCopy>(RecoveryCopy::DefaultPath());
    // A crash writes the unsaved song to the same file from buffers made ready here; a song's
    // copy is at most about 130 KB, so they seldom need to grow.
    PrepareCrashCopy(start.recovery->Path(), CRASH_COPY_CAPACITY);
    start.startSong = command.song;
    if (start.settingsPath.empty()) {
      std::fputs("vexa-tracker: no home folder for the settings; using the defaults\n", stderr);
    }
    new TrackerApplication(*host, devices, std::move(start));
    if (host->Delegate()) host->Run(SCREEN_WIDTH, SCREEN_HEIGHT);
  } catch (ThrowableObject& throwable) {
    glfwTerminate();
    host->Die(&throwable);
  }
  glfwTerminate();
  return 0;
}
