// The GLFW host's input: the key, character, mouse button, pointer and wheel callbacks that
// hand the window's input to the host's event entry points, and the release of keys still held
// when the window goes.
#include <GLFW/glfw3.h>

#include "platform/host.h"
#include "platform/input/key_translation.h"

namespace {

// The pointer position as the cursor callback last reported it, so that a click reports where
// the pointer was when the button went down, in event order.
bool cursorKnown = false;
double cursorX = 0;
double cursorY = 0;

void OnKey(GLFWwindow*, int key, int /*scancode*/, int action, int /*mods*/) {
  const int code = TranslateGlfwKey(key);
  if (code == 0) return;
  Host* host = Host::Current();
  if (action == GLFW_RELEASE) {
    host->KeyEvent(EVENT_KEY_UP, code);
  } else if (action == GLFW_PRESS || action == GLFW_REPEAT) {
    host->KeyEvent(EVENT_KEY_DOWN, code);
    const int chr = KeyPressCharacter(code);
    if (chr != 0) host->KeyEvent(EVENT_KEY_CHAR, chr);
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
  Host* host = Host::Current();
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  if (action == GLFW_PRESS) {
    host->MouseEvent(EVENT_MOUSE_DOWN, button, fx, fy, 0);
  } else if (action == GLFW_RELEASE) {
    host->MouseEvent(EVENT_MOUSE_UP, button, fx, fy, 0);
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

}  // namespace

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
