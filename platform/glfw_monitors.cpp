// The GLFW host's monitors: the desktop's mode and the display modes, the monitor the window is
// on, its work area and content scale, and sizing the window on it (resizing and full screen).
#include <GLFW/glfw3.h>

#include "platform/host.h"
#include "platform/x_errors.h"

// Copies the primary monitor's current mode into desktopMode. Without a monitor or mode the array
// keeps its earlier values, which are zeros before the first success; OpenWindow centres a
// windowed window from entries 0 and 1.
void GlfwHost::RememberDesktopMode() {
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
      desktopMode[0] = mode->width;
      desktopMode[1] = mode->height;
      desktopMode[2] = mode->redBits;
      desktopMode[3] = mode->greenBits;
      desktopMode[4] = mode->blueBits;
      desktopMode[5] = mode->refreshRate;
    }
  }
}

std::vector<DisplayMode> GlfwHost::DisplayModes() {
  std::vector<DisplayMode> modes;
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  if (!monitor) return modes;
  int count = 0;
  const GLFWvidmode* vidmodes = glfwGetVideoModes(monitor, &count);
  for (int i = 0; i < count; ++i) {
    // Keeps only 60 Hz modes and modes reporting refresh 0. Entries are not deduplicated, so one
    // size can appear more than once when modes differ in other fields.
    if (vidmodes[i].refreshRate != 60 && vidmodes[i].refreshRate != 0) continue;
    DisplayMode mode;
    mode.width = vidmodes[i].width;
    mode.height = vidmodes[i].height;
    modes.push_back(mode);
  }
  return modes;
}

std::optional<DisplayMode> GlfwHost::DesktopMode() {
  // Always returns a value, built only from the remembered width and height; it is 0 by 0 if
  // RememberDesktopMode never found a mode.
  DisplayMode mode;
  mode.width = desktopMode[0];
  mode.height = desktopMode[1];
  return mode;
}

namespace {

// The monitor the window is on the most (GLFW has no such question): the one holding its centre,
// else the primary monitor.
GLFWmonitor* WindowMonitor(GLFWwindow* window) {
  if (!window) return glfwGetPrimaryMonitor();
  // A full-screen window already names its monitor.
  if (GLFWmonitor* monitor = glfwGetWindowMonitor(window)) return monitor;
  int x = 0, y = 0, width = 0, height = 0;
  glfwGetWindowPos(window, &x, &y);
  glfwGetWindowSize(window, &width, &height);
  // Tests the window's centre point. For example, x = 1900 and width = 400 give cx = 2100, which
  // falls inside a monitor at mx = 1920 with width 1920.
  const int cx = x + width / 2;
  const int cy = y + height / 2;
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  for (int i = 0; i < count; ++i) {
    int mx = 0, my = 0;
    glfwGetMonitorPos(monitors[i], &mx, &my);
    const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
    if (mode && cx >= mx && cy >= my && cx < mx + mode->width && cy < my + mode->height) {
      return monitors[i];
    }
  }
  // Used when the centre lies on no monitor, such as a window dragged mostly off screen.
  return glfwGetPrimaryMonitor();
}

}  // namespace

WindowRect GlfwHost::MonitorWorkArea() {
  WindowRect area;
  if (GLFWmonitor* monitor = WindowMonitor(window)) {
    // The work area stays all zeros when no monitor is found.
    glfwGetMonitorWorkarea(monitor, &area.x, &area.y, &area.width, &area.height);
  }
  return area;
}

float GlfwHost::MonitorContentScale() {
  float sx = 1, sy = 1;
  if (window) {
    glfwGetWindowContentScale(window, &sx, &sy);
  } else if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    glfwGetMonitorContentScale(monitor, &sx, &sy);
  }
  // Takes the smaller of the two axis scales; a zero or negative result falls back to 1.
  const float scale = sx < sy ? sx : sy;
  return scale > 0 ? scale : 1;
}

void GlfwHost::ResizeWindow(int width, int height) {
  if (!window || FullScreen()) return;
  const WindowRect area = MonitorWorkArea();
  // The size is set before the window is positioned, and the position is computed from the
  // requested size.
  glfwSetWindowSize(window, width, height);
  if (area.width > 0 && area.height > 0) {
    int x = area.x + (area.width - width) / 2;
    int y = area.y + (area.height - height) / 2;
    // Clamps so the top-left corner stays inside the work area. For example, a 2000-wide window in
    // a 1920-wide area gives x = area.x - 40, which becomes area.x.
    glfwSetWindowPos(window, x < area.x ? area.x : x, y < area.y ? area.y : y);
  }
  InstallXErrorHandler();
}

bool GlfwHost::FullScreen() const {
  return window && glfwGetWindowMonitor(window) != nullptr;
}

void GlfwHost::SetFullScreen(bool fullScreen) {
  if (!window || fullScreen == FullScreen()) return;
  if (fullScreen) {
    GLFWmonitor* monitor = WindowMonitor(window);
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    // Saves the windowed place first, because leaving full screen restores exactly these four
    // values.
    glfwGetWindowPos(window, &windowedPlace.x, &windowedPlace.y);
    glfwGetWindowSize(window, &windowedPlace.width, &windowedPlace.height);
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    // The refresh rate is ignored when no monitor is given.
    glfwSetWindowMonitor(window, nullptr, windowedPlace.x, windowedPlace.y, windowedPlace.width,
                         windowedPlace.height, 0);
  }
  InstallXErrorHandler();
  // Changing mode invalidates the shown picture, so the next frame is painted whole.
  wholeFrameWanted = true;
}
