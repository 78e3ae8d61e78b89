#include "platform/input/input_device.h"

#include "platform/host.h"
#include "runtime/key_codes.h"

namespace {

bool ValidCode(int key) {
  return key >= 0 && key < InputState::KEY_COUNT;
}
bool QueryableCode(int key) {
  return key >= 1 && key < InputState::KEY_COUNT;
}
bool ValidFinger(int finger) {
  return finger >= 0 && finger < InputState::TOUCH_FINGERS;
}
// Keys whose presses type characters: letters, digits (also on the keypad) and punctuation.
bool TypesCharacters(int key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
         (key >= KEY_PAD_0 && key <= KEY_PAD_0 + 9) || (key >= 186 && key <= 192) ||
         (key >= 219 && key <= 222);
}

}  // namespace

InputState::InputState() = default;
InputState::~InputState() = default;

void InputState::CountHit(int key) {
  if (keyHitQueueCount >= HIT_QUEUE_SIZE) return;
  keyHit[key] += 1;
  if (keyDown[KEY_CONTROL] && key != KEY_CONTROL) controlKeyHit[key] += 1;
  const bool control = keyDown[KEY_CONTROL];
  if (keyDown[KEY_SHIFT] && !control && !keyDown[KEY_ALT] && key != KEY_SHIFT) {
    shiftKeyHit[key] += 1;
  }
  if (keyDown[KEY_ALT] && !control && key != KEY_ALT) altKeyHit[key] += 1;
  if (control && keyDown[KEY_SHIFT] && key != KEY_CONTROL && key != KEY_SHIFT) {
    controlShiftKeyHit[key] += 1;
  }
  keyHitQueue[keyHitQueueCount++] = key;
}

void InputState::PutKeyHit(int key) {
  if (!ValidCode(key) || keyDown[key]) return;  // auto-repeat is not counted
  keyDown[key] = true;
  CountHit(key);
  // The left mouse button and the first finger are one input: each press also holds and counts
  // the other, even if it was already held.
  int mirror = 0;
  if (key == KEY_LMB) mirror = KEY_TOUCH0;
  if (key == KEY_TOUCH0) mirror = KEY_LMB;
  if (mirror != 0) {
    keyDown[mirror] = true;
    CountHit(mirror);
  }
}

void InputState::PutKeyRelease(int key) {
  if (!ValidCode(key) || !keyDown[key]) return;
  keyDown[key] = false;
  if (key == KEY_LMB) keyDown[KEY_TOUCH0] = false;
  if (key == KEY_TOUCH0) keyDown[KEY_LMB] = false;
}

void InputState::PutChar(int chr) {
  if (charPut < CHAR_QUEUE_SIZE) charQueue[charPut++] = chr;
}

void InputState::SetMouse(float x, float y, float z) {
  // A wheel event arrives as a move to (0, 0) with z set; only real moves place the pointer.
  if (z == 0) {
    pointerX = x;
    pointerY = y;
  }
  mouseX = x;
  mouseY = y;
  mouseZ = z;
  touchX[0] = x;
  touchY[0] = y;
}

void InputState::SetTouch(int finger, float x, float y) {
  if (!ValidFinger(finger)) return;
  touchX[finger] = x;
  touchY[finger] = y;
  if (finger == 0) {
    mouseX = x;
    mouseY = y;
  }
}

void InputState::SetAccel(float x, float y, float z) {
  accelX = x;
  accelY = y;
  accelZ = z;
}

void InputState::AddWheel(float steps) {
  wheel += steps;
}

int InputState::WheelSteps() const {
  return static_cast<int>(wheel);
}

void InputState::BeginUpdate(Host* host) {
  if (!host) return;
  for (int port = 0; port < JOY_PORTS; ++port) {
    JoystickState& joy = joyStates[port];
    // The first port without a joystick ends the scan; later ports keep their state.
    if (!host->PollJoystick(port, joy.joyX, joy.joyY, joy.joyZ, joy.buttons)) break;
    for (int b = 0; b < 32; ++b) {
      const int code = KEY_JOY0_A + 32 * port + b;
      if (!joy.buttons[b]) {
        keyDown[code] = false;
      } else if (!keyDown[code]) {
        keyDown[code] = true;
        CountHit(code);
      }
    }
  }
}

void InputState::EndUpdate() {
  for (int i = 0; i < keyHitQueueCount; ++i) {
    keyHit[keyHitQueue[i]] = 0;
    controlKeyHit[keyHitQueue[i]] = 0;
    shiftKeyHit[keyHitQueue[i]] = 0;
    altKeyHit[keyHitQueue[i]] = 0;
    controlShiftKeyHit[keyHitQueue[i]] = 0;
  }
  keyHitQueueCount = 0;
  charGet = 0;
  charPut = 0;
  wheel -= static_cast<float>(WheelSteps());
}

bool InputState::KeyDown(int key) const {
  return QueryableCode(key) && keyDown[key];
}

int InputState::KeyHit(int key) const {
  return QueryableCode(key) ? keyHit[key] : 0;
}

int InputState::MouseHit(int button) const {
  if (button < 0 || button > 510) return 0;
  return KeyHit(button + 1);
}

int InputState::ControlKeyHit(int key) const {
  return QueryableCode(key) ? controlKeyHit[key] : 0;
}

int InputState::ShiftKeyHit(int key) const {
  return QueryableCode(key) ? shiftKeyHit[key] : 0;
}

int InputState::ControlShiftKeyHit(int key) const {
  return QueryableCode(key) ? controlShiftKeyHit[key] : 0;
}

int InputState::AltKeyHit(int key) const {
  return QueryableCode(key) ? altKeyHit[key] : 0;
}

int InputState::GetChar() {
  if (charGet == charPut) return 0;
  return charQueue[charGet++];
}

bool InputState::LoneCharacter() const {
  if (charPut != 1 || WheelSteps() != 0) return false;
  // The press of the key that typed it may come first (a key that types characters: had it
  // typed another one, that would be queued too); any other press is other input.
  return keyHitQueueCount == 0 || (keyHitQueueCount == 1 && TypesCharacters(keyHitQueue[0]));
}

bool InputState::Active() const {
  if (keyHitQueueCount > 0 || charPut > 0 || WheelSteps() != 0) return true;
  for (bool held : keyDown) {
    if (held) return true;
  }
  return false;
}

float InputState::TouchX(int finger) const {
  return ValidFinger(finger) ? touchX[finger] : 0;
}
float InputState::TouchY(int finger) const {
  return ValidFinger(finger) ? touchY[finger] : 0;
}

JoystickState* InputState::JoyState(int port) {
  return port >= 0 && port < JOY_PORTS ? &joyStates[port] : nullptr;
}
