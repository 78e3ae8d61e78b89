#include <GLFW/glfw3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/data_path.h"
#include "platform/host.h"
#include "platform/input/key_translation.h"
#include "platform/x_errors.h"
#include "runtime/key_codes.h"
#include "runtime/termination_signals.h"

// GLFW's native access for X11 and GLX (glfw3native.h), declared with plain types: the X11
// headers' names clash with the program's own (KeyCode).
extern "C" {
void* glfwGetX11Display(void);
unsigned long glfwGetGLXWindow(GLFWwindow* window);
}

namespace {

GlfwHost* theGlfwGame = nullptr;

// The pointer position as the cursor callback last reported it, so that a click reports where
// the pointer was when the button went down, in event order.
bool cursorKnown = false;
double cursorX = 0;
double cursorY = 0;

void OnKey(GLFWwindow*, int key, int /*scancode*/, int action, int /*mods*/) {
  const int code = TranslateGlfwKey(key);
  if (code == 0) return;
  Host* game = Host::Current();
  if (action == GLFW_RELEASE) {
    game->KeyEvent(EVENT_KEY_UP, code);
  } else if (action == GLFW_PRESS || action == GLFW_REPEAT) {
    game->KeyEvent(EVENT_KEY_DOWN, code);
    const int chr = KeyPressCharacter(code);
    if (chr != 0) game->KeyEvent(EVENT_KEY_CHAR, chr);
  }
}

void OnChar(GLFWwindow*, unsigned int codePoint) {
  Host::Current()->KeyEvent(EVENT_KEY_CHAR, static_cast<int>(codePoint));
}

void OnMouseButton(GLFWwindow* window, int button, int action, int /*mods*/) {
  if (button > 2) return;
  double x = cursorX;
  double y = cursorY;
  if (!cursorKnown) glfwGetCursorPos(window, &x, &y);
  Host* game = Host::Current();
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  if (action == GLFW_PRESS) {
    game->MouseEvent(EVENT_MOUSE_DOWN, button, fx, fy, 0);
  } else if (action == GLFW_RELEASE) {
    game->MouseEvent(EVENT_MOUSE_UP, button, fx, fy, 0);
  }
}

void OnCursorPos(GLFWwindow*, double x, double y) {
  cursorKnown = true;
  cursorX = x;
  cursorY = y;
  Host::Current()->MouseEvent(EVENT_MOUSE_MOVE, -1, static_cast<float>(x), static_cast<float>(y),
                              0);
}

void OnScroll(GLFWwindow*, double /*xoffset*/, double yoffset) {
  Host::Current()->MouseEvent(EVENT_MOUSE_MOVE, -1, 0, 0, static_cast<float>(yoffset));
}

// A close request becomes the close key, whose key-down ends the program.
void OnClose(GLFWwindow* window) {
  glfwSetWindowShouldClose(window, GLFW_FALSE);
  Host::Current()->KeyEvent(EVENT_KEY_DOWN, KEY_CLOSE);
  Host::Current()->KeyEvent(EVENT_KEY_UP, KEY_CLOSE);
}

void OnWindowSize(GLFWwindow*, int width, int height);

void OnFramebufferSize(GLFWwindow*, int width, int height) {
  GlfwHost::Current()->FramebufferResized(width, height);
}

// The window's picture was lost (exposed) or should be shown afresh.
void OnRefresh(GLFWwindow*) {
  GlfwHost::Current()->RequestWholeFrame();
}

void OnFocus(GLFWwindow*, int /*focused*/) {
  GlfwHost::Current()->RequestWholeFrame();
}

void OnIconify(GLFWwindow*, int iconified) {
  GlfwHost::Current()->WindowIconified(iconified == GLFW_TRUE);
}

// Set VEXA_PRESENT=swap to paint and swap whole frames even where parts could be copied.
bool WholeFramesWanted() {
  const char* present = std::getenv("VEXA_PRESENT");
  return present && std::strcmp(present, "swap") == 0;
}

float AxisValue(int entry, const float* axes, int axisCount, const unsigned char* buttons,
                int buttonCount) {
  const int kind = entry >> 4;
  const int index = entry & 15;
  const float axis = index < axisCount ? axes[index] : 0.0f;
  switch (kind) {
    case 0:
      return axis;
    case 1:
      return (axis + 1) * 0.5f;
    case 2:
      return (1 - axis) * 0.5f;
    case 4:
      return -axis;
    case 8:
      return (index < buttonCount && buttons[index] == GLFW_PRESS) ? 1.0f : 0.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

GlfwHost::GlfwHost() {
  theGlfwGame = this;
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

GlfwHost::~GlfwHost() {
  if (theGlfwGame == this) theGlfwGame = nullptr;
}

GlfwHost* GlfwHost::Current() {
  return theGlfwGame;
}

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

int GlfwHost::CountJoysticks(bool rescan) {
  if (!rescan && joysticksScanned) return joystickCount;
  joysticksScanned = true;
  joystickCount = 0;
  for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST && joystickCount < 4; ++id) {
    if (glfwJoystickPresent(id)) joystickIds[joystickCount++] = id;
  }
  return joystickCount;
}

bool GlfwHost::PollJoystick(int port, float joyX[2], float joyY[2], float joyZ[2],
                            bool buttons[32]) {
  const int count = CountJoysticks(false);
  if (port < 0 || port >= count) return false;
  int axisCount = 0;
  int buttonCount = 0;
  const float* axes = glfwGetJoystickAxes(joystickIds[port], &axisCount);
  const unsigned char* pressed = glfwGetJoystickButtons(joystickIds[port], &buttonCount);
  if (!axes || !pressed) return false;

  // Axis entries: kind in the high nibble, source index in the low nibble.
  static const int kDefaultAxes[6] = {0x00, 0x01, 0x86, 0x02, 0x43, 0x87};
  static const int kPadAxes[6] = {0x00, 0x41, 0x02, 0x04, 0x43, 0x42};
  static const int kDefaultButtons[14] = {1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11};
  static const int kPadButtons[14] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 10, 11, 12, 8, 9};
  const bool pad = axisCount == 5 && buttonCount == 14;
  const int* axisMap = pad ? kPadAxes : kDefaultAxes;
  const int* buttonMap = pad ? kPadButtons : kDefaultButtons;

  float* outputs[6] = {&joyX[0], &joyY[0], &joyZ[0], &joyX[1], &joyY[1], &joyZ[1]};
  for (int i = 0; i < 6; ++i) {
    *outputs[i] = AxisValue(axisMap[i], axes, axisCount, pressed, buttonCount);
  }
  for (int i = 0; i < 32; ++i) buttons[i] = false;
  for (int i = 0; i < 14; ++i) {
    const int b = buttonMap[i];
    buttons[i] = b < buttonCount && pressed[b] == GLFW_PRESS;
  }
  return true;
}

void GlfwHost::SetMouseVisible(bool visible) {
  if (window) {
    glfwSetInputMode(window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
  }
}

int GlfwHost::WindowWidth() {
  return windowWidth;
}
int GlfwHost::WindowHeight() {
  return windowHeight;
}

void GlfwHost::OpenWindow(int width, int height, int flags) {
  if (window) {
    // Keys held now would never see their release: send it before the window goes.
    for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
      const int code = TranslateGlfwKey(key);
      if (code != 0 && glfwGetKey(window, key) == GLFW_PRESS) KeyEvent(EVENT_KEY_UP, code);
    }
    glfwDestroyWindow(window);
    window = nullptr;
  }

  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  glfwWindowHint(GLFW_DEPTH_BITS, (flags & 16) ? 32 : 0);
  glfwWindowHint(GLFW_STENCIL_BITS, (flags & 128) ? 8 : 0);
  glfwWindowHint(GLFW_RESIZABLE, (flags & 2) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DECORATED, (flags & 4) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_FLOATING, (flags & 8) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, (flags & 1) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DOUBLEBUFFER, (flags & 32) ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHint(GLFW_SAMPLES, 0);
  glfwWindowHint(GLFW_REFRESH_RATE, 60);

  const std::string title = EncodeUtf8(WindowTitle());
  if (flags & 1) {
    int monitorCount = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&monitorCount);
    int index = (flags & 64) ? 1 : 0;
    if (index > monitorCount - 1) index = monitorCount - 1;
    GLFWmonitor* monitor = (monitors && index >= 0) ? monitors[index] : nullptr;
    window = glfwCreateWindow(width, height, title.c_str(), monitor, nullptr);
  } else {
    window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (window) {
      glfwSetWindowPos(window, (desktopMode[0] - width) / 2, (desktopMode[1] - height) / 2);
      glfwShowWindow(window);
    }
  }
  if (!window) {
    std::fputs("glfwCreateWindow FAILED!\n", stdout);
    std::fflush(stdout);
    std::abort();
  }

  windowWidth = width;
  windowHeight = height;
  glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
  iconified = false;
  wholeFrameWanted = true;
  InstallXErrorHandler();
  seenXErrors = XErrorCount();
  glfwMakeContextCurrent(window);
  if (swapInterval >= 0) glfwSwapInterval(swapInterval);

  copySubBuffer = nullptr;
  if (!WholeFramesWanted() && glfwExtensionSupported("GLX_MESA_copy_sub_buffer")) {
    copySubBuffer =
        reinterpret_cast<CopySubBufferFunction>(glfwGetProcAddress("glXCopySubBufferMESA"));
    x11Display = glfwGetX11Display();
    glxDrawable = glfwGetGLXWindow(window);
    if (!x11Display || !glxDrawable) copySubBuffer = nullptr;
  }

  cursorKnown = false;
  glfwSetKeyCallback(window, OnKey);
  glfwSetCharCallback(window, OnChar);
  glfwSetMouseButtonCallback(window, OnMouseButton);
  glfwSetScrollCallback(window, OnScroll);
  glfwSetCursorPosCallback(window, OnCursorPos);
  glfwSetWindowCloseCallback(window, OnClose);
  glfwSetWindowSizeCallback(window, OnWindowSize);
  glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
  glfwSetWindowRefreshCallback(window, OnRefresh);
  glfwSetWindowFocusCallback(window, OnFocus);
  glfwSetWindowIconifyCallback(window, OnIconify);
}

namespace {
void OnWindowSize(GLFWwindow*, int width, int height) {
  GlfwHost::Current()->WindowResized(width, height);
}
}  // namespace

WindowSize GlfwHost::CurrentWindowSize() {
  WindowSize size;
  if (window) {
    glfwGetWindowSize(window, &size.width, &size.height);
    glfwGetFramebufferSize(window, &size.framebufferWidth, &size.framebufferHeight);
  }
  return size;
}

WindowSize GlfwHost::KnownWindowSize() const {
  return {windowWidth, windowHeight, framebufferWidth, framebufferHeight};
}

void GlfwHost::WindowResized(int width, int height) {
  windowWidth = width;
  windowHeight = height;
  wholeFrameWanted = true;
  resizedSincePresent = true;
}

void GlfwHost::FramebufferResized(int width, int height) {
  framebufferWidth = width;
  framebufferHeight = height;
  wholeFrameWanted = true;
  resizedSincePresent = true;
}

void GlfwHost::WindowIconified(bool value) {
  iconified = value;
  if (!value) wholeFrameWanted = true;
}

void GlfwHost::RequestWholeFrame() {
  wholeFrameWanted = true;
}

void GlfwHost::NoteXErrors() {
  const unsigned long count = XErrorCount();
  if (count == seenXErrors) return;
  seenXErrors = count;
  // A refused request may have been a present (the back buffer's picture put into a window of
  // another size): the next frame is swapped whole, as after a resize.
  wholeFrameWanted = true;
  resizedSincePresent = true;
}

bool GlfwHost::TakeWholeFrameRequest() {
  NoteXErrors();
  const bool wanted = wholeFrameWanted;
  wholeFrameWanted = false;
  return wanted;
}

void GlfwHost::PresentFrame(const WindowRect* rects, int count) {
  if (!window || count <= 0) return;
  if (!copySubBuffer) {
    glfwSwapBuffers(window);
    return;
  }
  // Mesa's software back buffer learns a new window size only at a swap: a copy of the new
  // size out of the old buffer fails. After a resize the frame is swapped, and the next one
  // painted whole again into the buffer of the new size.
  if (resizedSincePresent) {
    resizedSincePresent = false;
    glfwSwapBuffers(window);
    wholeFrameWanted = true;
    return;
  }
  // Window coordinates to framebuffer pixels, whose rows count from the bottom.
  const double sx = windowWidth > 0 ? static_cast<double>(framebufferWidth) / windowWidth : 1.0;
  const double sy = windowHeight > 0 ? static_cast<double>(framebufferHeight) / windowHeight : 1.0;
  for (int i = 0; i < count; ++i) {
    const WindowRect& r = rects[i];
    const int x = static_cast<int>(r.x * sx);
    const int w = static_cast<int>((r.x + r.width) * sx + 0.999) - x;
    const int top = static_cast<int>(r.y * sy);
    const int h = static_cast<int>((r.y + r.height) * sy + 0.999) - top;
    copySubBuffer(x11Display, glxDrawable, x, framebufferHeight - top - h, w, h);
  }
}

std::vector<DisplayMode> GlfwHost::DisplayModes() {
  std::vector<DisplayMode> modes;
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  if (!monitor) return modes;
  int count = 0;
  const GLFWvidmode* vidmodes = glfwGetVideoModes(monitor, &count);
  for (int i = 0; i < count; ++i) {
    if (vidmodes[i].refreshRate != 60 && vidmodes[i].refreshRate != 0) continue;
    DisplayMode mode;
    mode.width = vidmodes[i].width;
    mode.height = vidmodes[i].height;
    modes.push_back(mode);
  }
  return modes;
}

std::optional<DisplayMode> GlfwHost::DesktopMode() {
  DisplayMode mode;
  mode.width = desktopMode[0];
  mode.height = desktopMode[1];
  return mode;
}

void GlfwHost::SetSwapInterval(int interval) {
  swapInterval = interval;
  if (interval >= 0 && window) glfwSwapInterval(interval);
}

String GlfwHost::MapRuntimePath(const String& path) {
  if (appFolder.empty()) {
    appFolderPath = ProgramFolderPath();
    appFolder = ProgramFolder();
  }
  if (internalFolder.empty()) internalFolder = appFolder + u"/internal";
  // Songs live where the user can write them (a system install keeps them in the user's data
  // folder).
  static const String kSongs = u"taliscor://data/songs/";
  if (path.compare(0, kSongs.size(), kSongs) == 0) {
    const String songs = SongsFolder(appFolder);
    if (!songs.empty()) return songs + u"/" + path.substr(kSongs.size());
  }
  return MapRuntimePathIn(appFolder, internalFolder, path);
}

std::string GlfwHost::FileSystemPath(const String& path) {
  if (appFolderPath.empty()) {
    appFolderPath = appFolder.empty() ? ProgramFolderPath() : EncodeUtf8CodePoints(appFolder);
  }
  if (appFolder.empty()) appFolder = ProgramFolder();
  // Songs of a system install live in the user's data folder (see MapRuntimePath); songs beside
  // the program keep the program folder's own bytes below.
  static const String kSongs = u"taliscor://data/songs/";
  if (path.compare(0, kSongs.size(), kSongs) == 0 && access(appFolderPath.c_str(), W_OK) != 0) {
    const String songs = SongsFolder(appFolder);
    if (!songs.empty() && songs != appFolder + u"/data/songs") {
      return EncodeUtf8CodePoints(songs) + "/" + EncodeUtf8CodePoints(path.substr(kSongs.size()));
    }
  }
  const bool ownInternal = internalFolder.empty() || internalFolder == appFolder + u"/internal";
  const std::string internal =
      ownInternal ? appFolderPath + "/internal" : EncodeUtf8CodePoints(internalFolder);
  return MapRuntimeFilePath(appFolderPath, internal, path);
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
    UpdateGame();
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

void GlfwHost::SetWindowTitle(const String& title) {
  if (window) glfwSetWindowTitle(window, EncodeUtf8(title).c_str());
}

namespace {

// The monitor the window is on the most (GLFW has no such question): the one holding its centre,
// else the primary monitor.
GLFWmonitor* WindowMonitor(GLFWwindow* window) {
  if (!window) return glfwGetPrimaryMonitor();
  if (GLFWmonitor* monitor = glfwGetWindowMonitor(window)) return monitor;
  int x = 0, y = 0, width = 0, height = 0;
  glfwGetWindowPos(window, &x, &y);
  glfwGetWindowSize(window, &width, &height);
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
  return glfwGetPrimaryMonitor();
}

}  // namespace

WindowRect GlfwHost::MonitorWorkArea() {
  WindowRect area;
  if (GLFWmonitor* monitor = WindowMonitor(window)) {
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
  const float scale = sx < sy ? sx : sy;
  return scale > 0 ? scale : 1;
}

void GlfwHost::ResizeWindow(int width, int height) {
  if (!window || FullScreen()) return;
  const WindowRect area = MonitorWorkArea();
  glfwSetWindowSize(window, width, height);
  if (area.width > 0 && area.height > 0) {
    int x = area.x + (area.width - width) / 2;
    int y = area.y + (area.height - height) / 2;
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
    glfwGetWindowPos(window, &windowedPlace.x, &windowedPlace.y);
    glfwGetWindowSize(window, &windowedPlace.width, &windowedPlace.height);
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    glfwSetWindowMonitor(window, nullptr, windowedPlace.x, windowedPlace.y, windowedPlace.width,
                         windowedPlace.height, 0);
  }
  InstallXErrorHandler();
  wholeFrameWanted = true;
}

void GlfwHost::Run() {
  // Resizable, never smaller than the screen at its own size.
  OpenWindow(640, 475, 4 | 2);
  glfwSetWindowSizeLimits(window, 640, 475, GLFW_DONT_CARE, GLFW_DONT_CARE);
  StartGame();
  bool frameDue = true;
  while (!glfwWindowShouldClose(window)) {
    if (const int signal = TerminationSignal()) TerminateGame(signal);
    // Whatever handler a library left in place, an X error must not end the process.
    InstallXErrorHandler();
    NoteXErrors();
    // A frame after updates or when the window must be shown again; none while minimised
    // (the request waits for the window to come back).
    if (wholeFrameWanted) frameDue = true;
    if (frameDue && !iconified) {
      RenderGame();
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