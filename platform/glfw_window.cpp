// The GLFW host's window: its hints and opening, the window system's callbacks about it (size,
// close, exposure, focus, minimising), its title and cursor, and presenting the painted frame.
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/x_errors.h"
#include "runtime/key_codes.h"

// GLFW's native access for X11 and GLX (glfw3native.h), declared with plain types: the X11
// headers' names clash with the program's own (KeyCode).
extern "C" {
void* glfwGetX11Display(void);
unsigned long glfwGetGLXWindow(GLFWwindow* window);
}

namespace {

// A close request becomes the close key, whose key-down ends the program.
void OnClose(GLFWwindow* window) {
  glfwSetWindowShouldClose(window, GLFW_FALSE);
  GlfwHost* host = GlfwHost::OfWindow(window);
  host->KeyEvent(EVENT_KEY_DOWN, KEY_CLOSE);
  host->KeyEvent(EVENT_KEY_UP, KEY_CLOSE);
}

void OnWindowSize(GLFWwindow* window, int width, int height) {
  GlfwHost::OfWindow(window)->WindowResized(width, height);
}

void OnFramebufferSize(GLFWwindow* window, int width, int height) {
  GlfwHost::OfWindow(window)->FramebufferResized(width, height);
}

// The window's picture was lost (exposed) or should be shown afresh.
void OnRefresh(GLFWwindow* window) {
  GlfwHost::OfWindow(window)->RequestWholeFrame();
}

void OnFocus(GLFWwindow* window, int /*focused*/) {
  GlfwHost::OfWindow(window)->RequestWholeFrame();
}

void OnIconify(GLFWwindow* window, int iconified) {
  GlfwHost::OfWindow(window)->WindowIconified(iconified == GLFW_TRUE);
}

// Set VEXA_PRESENT=swap to paint and swap whole frames even where parts could be copied.
bool WholeFramesWanted() {
  const char* present = std::getenv("VEXA_PRESENT");
  return present && std::strcmp(present, "swap") == 0;
}

}  // namespace

GlfwHost* GlfwHost::OfWindow(GLFWwindow* window) {
  return static_cast<GlfwHost*>(glfwGetWindowUserPointer(window));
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
    ReleaseHeldKeys();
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

  // The callbacks reach this host through the window.
  glfwSetWindowUserPointer(window, this);
  InstallInputCallbacks();
  glfwSetWindowCloseCallback(window, OnClose);
  glfwSetWindowSizeCallback(window, OnWindowSize);
  glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
  glfwSetWindowRefreshCallback(window, OnRefresh);
  glfwSetWindowFocusCallback(window, OnFocus);
  glfwSetWindowIconifyCallback(window, OnIconify);
}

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

void GlfwHost::PresentFrame(const FramebufferRect* rects, int count) {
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
  // The copy counts rows from the bottom.
  for (int i = 0; i < count; ++i) {
    const FramebufferRect& r = rects[i];
    copySubBuffer(x11Display, glxDrawable, r.x, framebufferHeight - r.y - r.height, r.width,
                  r.height);
  }
}

void GlfwHost::SetSwapInterval(int interval) {
  swapInterval = interval;
  if (interval >= 0 && window) glfwSwapInterval(interval);
}

void GlfwHost::SetWindowTitle(const String& title) {
  if (window) glfwSetWindowTitle(window, EncodeUtf8(title).c_str());
}
