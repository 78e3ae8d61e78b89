// Program entry: starts GLFW, builds the host, creates the tracker and runs the main loop.
#include <GLFW/glfw3.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/tracker_application.h"
#include "platform/dialogs/desktop_requester.h"
#include "platform/files/data_path.h"
#include "platform/host.h"
#include "runtime/print.h"
#include "runtime/runtime_error.h"
#include "runtime/termination_signals.h"

namespace {

void OnGlfwError(int error, const char* description) {
  std::printf("GLFW Error: err=%i, msg=%s\n", error, description ? description : "");
  std::fflush(stdout);
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
  // First, before any thread starts: SIGTERM, SIGINT and SIGHUP reach the main loop, which keeps
  // unsaved work before the program ends.
  WatchTerminationSignals(glfwPostEmptyEvent);
  glfwSetErrorCallback(OnGlfwError);
  if (!glfwInit()) {
    PrintLine(u"glfwInit failed");
    std::exit(-1);
  }
  TrackerHost* game = new TrackerHost();
  // The tracker's dialogs are the desktop's own, attached to the tracker's window.
  static DesktopRequester desktopRequester(ProgramFolder, []() -> GLFWwindow* {
    GlfwHost* host = GlfwHost::Current();
    return host ? host->GetGLFWwindow() : nullptr;
  });
  SetRequester(&desktopRequester);
  InstallSignalHandlers();
  if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");

  try {
    // The application object lives until the process ends.
    TrackerApplication* application = new TrackerApplication();
    application->recovery = std::make_unique<RecoveryCopy>(RecoveryCopy::DefaultPath());
    if (game->Delegate()) game->Run();
  } catch (ThrowableObject& throwable) {
    glfwTerminate();
    game->Die(&throwable);
  }
  glfwTerminate();
  return 0;
}
