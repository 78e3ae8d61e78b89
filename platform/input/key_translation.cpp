/*
 * Maps GLFW key values onto the program's key codes and gives the character some key presses also
 * deliver. TranslateGlfwKey passes digits and letters through, shifts the function and keypad
 * digit ranges by offset and looks up the rest. KeyPressCharacter takes the program's codes that
 * TranslateGlfwKey returns, not GLFW values.
 */
#include "platform/input/key_translation.h"

#include <GLFW/glfw3.h>

#include "runtime/key_codes.h"

int TranslateGlfwKey(int glfwKey) {
  // GLFW gives digit and letter keys their ASCII values, which are also the program's codes for
  // them.
  if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) return glfwKey;
  if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return glfwKey;
  // Each range keeps its order: GLFW_KEY_F5 becomes KEY_F1 + 4, so KEY_F1 to KEY_F12 must be
  // consecutive codes.
  if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F12) return KEY_F1 + (glfwKey - GLFW_KEY_F1);
  if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9)
    return KEY_PAD_0 + (glfwKey - GLFW_KEY_KP_0);
  switch (glfwKey) {
    case GLFW_KEY_SPACE:
      return KEY_SPACE;
    // Punctuation gets codes in 186-192 and 219-222, the ranges that TypesCharacters in
    // input_device.cpp counts as typing keys.
    case GLFW_KEY_APOSTROPHE:
      return 222;
    case GLFW_KEY_COMMA:
      return 188;
    case GLFW_KEY_MINUS:
      return KEY_MINUS_SIGN;
    case GLFW_KEY_PERIOD:
      return 190;
    case GLFW_KEY_SLASH:
      return 191;
    case GLFW_KEY_SEMICOLON:
      return 186;
    case GLFW_KEY_EQUAL:
      return KEY_EQUALS_SIGN;
    case GLFW_KEY_LEFT_BRACKET:
      return 219;
    case GLFW_KEY_BACKSLASH:
      return 220;
    case GLFW_KEY_RIGHT_BRACKET:
      return 221;
    case GLFW_KEY_GRAVE_ACCENT:
      return 192;
    case GLFW_KEY_ESCAPE:
      return KEY_ESCAPE;
    case GLFW_KEY_ENTER:
      return KEY_ENTER;
    case GLFW_KEY_TAB:
      return KEY_TAB;
    case GLFW_KEY_BACKSPACE:
      return KEY_BACKSPACE;
    case GLFW_KEY_INSERT:
      return KEY_INSERT;
    case GLFW_KEY_DELETE:
      return KEY_DELETE;
    case GLFW_KEY_RIGHT:
      return KEY_RIGHT;
    case GLFW_KEY_LEFT:
      return KEY_LEFT;
    case GLFW_KEY_DOWN:
      return KEY_DOWN;
    case GLFW_KEY_UP:
      return KEY_UP;
    case GLFW_KEY_PAGE_UP:
      return KEY_PAGEUP;
    case GLFW_KEY_PAGE_DOWN:
      return KEY_PAGEDOWN;
    case GLFW_KEY_HOME:
      return KEY_HOME;
    case GLFW_KEY_END:
      return KEY_END;
    case GLFW_KEY_SCROLL_LOCK:
      return KEY_SCROLL_LOCK;
    case GLFW_KEY_KP_DECIMAL:
      return 110;
    case GLFW_KEY_KP_DIVIDE:
      return 111;
    case GLFW_KEY_KP_MULTIPLY:
      return 106;
    case GLFW_KEY_KP_SUBTRACT:
      return KEY_PAD_MINUS;
    case GLFW_KEY_KP_ADD:
      return KEY_PAD_PLUS;
    // Both sides share one code: releasing either one releases it, and pressing one while the
    // other is held is not counted again.
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
      return KEY_SHIFT;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
      return KEY_CONTROL;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
      return KEY_ALT;
    default:
      return 0;
  }
}

int KeyPressCharacter(int keyCode) {
  switch (keyCode) {
    case KEY_BACKSPACE:
    case KEY_TAB:
    case KEY_ENTER:
    case KEY_ESCAPE:
      return keyCode;
    case KEY_DELETE:
      return CHAR_DELETE;
    default:
      break;
  }
  // Every code from KEY_PAGEUP to KEY_DOWN counts as a navigation key; adding the base keeps their
  // characters apart from typed ones.
  if ((keyCode >= KEY_PAGEUP && keyCode <= KEY_DOWN) || keyCode == KEY_INSERT) {
    return NAVIGATION_CHAR_BASE + keyCode;
  }
  return 0;
}
