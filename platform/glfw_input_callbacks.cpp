// The GLFW host's input: the key, character, mouse button, pointer and wheel callbacks that
// hand the window's input to the host's event entry points, and the release of keys still held
// when the window goes.
#include <GLFW/glfw3.h>

#include "platform/host.h"
#include "platform/input/key_translation.h"

namespace {

void OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
  const int code = TranslateGlfwKey(key);
  if (code == 0) return;
  GlfwHost* host = GlfwHost::OfWindow(window);
  if (action == GLFW_RELEASE) {
    host->KeyEvent(EVENT_KEY_UP, code);
  } else if (action == GLFW_PRESS || action == GLFW_REPEAT) {
    host->KeyEvent(EVENT_KEY_DOWN, code);
    const int chr = KeyPressCharacter(code);
    if (chr != 0) host->KeyEvent(EVENT_KEY_CHAR, chr);
  }
}

void OnChar(GLFWwindow* window, unsigned int codePoint) {
  GlfwHost::OfWindow(window)->KeyEvent(EVENT_KEY_CHAR, static_cast<int>(codePoint));
}

void OnMouseButton(GLFWwindow* window, int button, int action, int /*mods*/) {
  if (button > 2) return;
  GlfwHost* host = GlfwHost::OfWindow(window);
  double x = 0;
  double y = 0;
  if (!host->KnownCursor(&x, &y)) glfwGetCursorPos(window, &x, &y);
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  if (action == GLFW_PRESS) {
    host->MouseEvent(EVENT_MOUSE_DOWN, button, fx, fy, 0);
  } else if (action == GLFW_RELEASE) {
    host->MouseEvent(EVENT_MOUSE_UP, button, fx, fy, 0);
  }
}

void OnCursorPos(GLFWwindow* window, double x, double y) {
  GlfwHost* host = GlfwHost::OfWindow(window);
  host->NoteCursor(x, y);
  host->MouseEvent(EVENT_MOUSE_MOVE, -1, static_cast<float>(x), static_cast<float>(y), 0);
}

void OnScroll(GLFWwindow* window, double /*xoffset*/, double yoffset) {
  GlfwHost::OfWindow(window)->MouseEvent(EVENT_MOUSE_MOVE, -1, 0, 0, static_cast<float>(yoffset));
}

}  // namespace

void GlfwHost::NoteCursor(double x, double y) {
  cursorKnown = true;
  cursorX = x;
  cursorY = y;
}

bool GlfwHost::KnownCursor(double* x, double* y) const {
  if (!cursorKnown) return false;
  *x = cursorX;
  *y = cursorY;
  return true;
}

void GlfwHost::InstallInputCallbacks() {
  cursorKnown = false;
  glfwSetKeyCallback(window, OnKey);
  glfwSetCharCallback(window, OnChar);
  glfwSetMouseButtonCallback(window, OnMouseButton);
  glfwSetScrollCallback(window, OnScroll);
  glfwSetCursorPosCallback(window, OnCursorPos);
}

void GlfwHost::ReleaseHeldKeys() {
  // Keys held now would never see their release: send it before the window goes.
  for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
    const int code = TranslateGlfwKey(key);
    if (code != 0 && glfwGetKey(window, key) == GLFW_PRESS) KeyEvent(EVENT_KEY_UP, code);
  }
}
