// The GLFW host's main loop and update schedule: the loop that runs updates on their clock and
// draws when something may have changed, and its clock. The window, its input, joysticks, monitors
// and paths live in the glfw_*.cpp files beside it.
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "platform/x_errors.h"
#include "runtime/termination_signals.h"

GlfwHost::GlfwHost() {
  RememberDesktopMode();
}

GlfwHost::~GlfwHost() = default;

void GlfwHost::SetUpdateRate(int hz) {
  Host::SetUpdateRate(hz);
  if (hz != 0) updatePeriod = 1.0 / hz;
  nextUpdate = 0.0;
}

int GlfwHost::Milliseconds() {
  return static_cast<int>(glfwGetTime() * 1000.0);
}

double GlfwHost::Now() {
  return glfwGetTime();
}

namespace {

// Timing trace for measurements: when the environment variable VEXA_UPDATE_TRACE names a file,
// the loop writes the time of every update on its clock into it, one line each. Without the
// variable nothing is opened or written.
std::FILE* UpdateTrace() {
  static std::FILE* const trace = [] {
    const char* path = std::getenv("VEXA_UPDATE_TRACE");
    std::FILE* file = path && *path ? std::fopen(path, "w") : nullptr;
    if (file) std::setvbuf(file, nullptr, _IOLBF, 0);
    return file;
  }();
  return trace;
}

}  // namespace

void GlfwHost::RunDueUpdates() {
  std::FILE* const trace = UpdateTrace();
  const auto update = [&] {
    if (trace) std::fprintf(trace, "%.6f\n", Now());
    UpdateProgram();
  };
  if (updateRate == 0) {
    update();
    return;
  }
  if (nextUpdate == 0.0) nextUpdate = Now();
  for (int i = 0; i < MAX_CATCHUP_UPDATES; ++i) {
    update();
    if (nextUpdate == 0.0) return;  // the application changed the rate
    nextUpdate += updatePeriod;
    if (Now() < nextUpdate) return;  // caught up
  }
  // Still behind after four updates: drop the backlog and restart the schedule from now.
  if (Now() >= nextUpdate) nextUpdate = 0.0;
}

bool GlfwHost::UpdateDue() {
  return updateRate == 0 || nextUpdate == 0.0 || Now() >= nextUpdate;
}

double GlfwHost::SleepTime() {
  if (nextUpdate == 0.0) return 0.0;
  const double delay = nextUpdate - Now();
  return delay > 0 ? delay : 0.0;
}

void GlfwHost::Run(int screenWidth, int screenHeight) {
  // Resizable, never smaller than the screen at its own size.
  OpenWindow(screenWidth, screenHeight, 4 | 2);
  glfwSetWindowSizeLimits(window, screenWidth, screenHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
  StartProgram();
  bool frameDue = true;
  while (!glfwWindowShouldClose(window)) {
    if (const int signal = TerminationSignal()) TerminateProgram(signal);
    // Whatever handler a library left in place, an X error must not end the process.
    InstallXErrorHandler();
    NoteXErrors();
    // A frame after updates or when the window must be shown again; none while minimised
    // (the request waits for the window to come back).
    if (wholeFrameWanted) frameDue = true;
    if (frameDue && !iconified) {
      RenderProgram();
      frameDue = false;
    }
    if (suspended) {
      glfwWaitEvents();
      continue;
    }
    // Input wakes the wait at once; its update runs when due, keeping the schedule exact.
    const double wait = SleepTime();
    if (wait > 0) {
      glfwWaitEventsTimeout(wait);
    } else {
      glfwPollEvents();
    }
    if (UpdateDue()) {
      RunDueUpdates();
      frameDue = true;
    }
  }
  // Only the first X error was shown; the rest were counted.
  const unsigned long xErrors = XErrorCount();
  if (xErrors > 1) {
    std::fprintf(stderr, "vexa-tracker: %lu X errors in all; the program carried on\n", xErrors);
  }
}