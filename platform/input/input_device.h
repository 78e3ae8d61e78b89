// The input state the application reads during its update hook: held keys, presses and typed
// characters since the previous update, the mouse position and the joysticks.
#pragma once

class Host;

class JoystickState {
 public:
  float joyX[2] = {0, 0};
  float joyY[2] = {0, 0};
  float joyZ[2] = {0, 0};
  bool buttons[32] = {};
};

class InputState {
 public:
  static constexpr int KEY_COUNT = 512;
  static constexpr int HIT_QUEUE_SIZE = 33;
  static constexpr int CHAR_QUEUE_SIZE = 256;
  static constexpr int JOY_PORTS = 4;
  static constexpr int TOUCH_FINGERS = 32;

  InputState();
  ~InputState();

  // Device operations (driven by the delegate's event handling). Codes outside 0-511 and
  // fingers outside 0-31 are ignored.
  void PutKeyHit(int key);  // press: counted once per press, queue permitting
  void PutKeyRelease(int key);
  void PutChar(int chr);
  void SetMouse(float x, float y, float z);     // also finger 0
  void SetTouch(int finger, float x, float y);  // finger 0 also moves the mouse
  void SetAccel(float x, float y, float z);
  // A turn of the mouse wheel by steps (up positive), at the pointer's last position.
  void AddWheel(float steps);
  void BeginUpdate(Host* host);  // poll the host's joysticks; none: no joysticks
  void EndUpdate();              // clear press counters and the character queue

  // Queries; codes outside 1-511 read as not held and not hit.
  bool KeyDown(int key) const;
  int KeyHit(int key) const;
  // Presses of mouse button 0-510 (key code button + 1); 0 for any other button.
  int MouseHit(int button) const;
  // Of those presses, the ones made while Control was held: a shortcut stays one even when
  // Control is let go before the update reads it.
  int ControlKeyHit(int key) const;
  // Likewise the presses made while Shift was held without Control or Alt, and those made while
  // Alt was held without Control.
  int ShiftKeyHit(int key) const;
  int AltKeyHit(int key) const;
  // Of the presses made while Control was held, those made while Shift was held too.
  int ControlShiftKeyHit(int key) const;
  int GetChar();
  // Whether the character typed last is all the input since the last update: no other character,
  // no key press but that of the key that typed it (a letter, digit or punctuation key), no click
  // and no wheel turn.
  bool LoneCharacter() const;
  // Whether anything was pressed or typed since the last update, or a key or button is held.
  bool Active() const;
  float MouseX() const { return mouseX; }
  float MouseY() const { return mouseY; }
  float MouseZ() const { return mouseZ; }
  // Whole wheel steps turned since the previous update (up positive; a fraction left over from
  // a fine-grained wheel carries into the next update), and where the pointer was then. The
  // pointer position is kept apart from MouseX and MouseY, which a wheel event sets to (0, 0).
  int WheelSteps() const;
  float WheelX() const { return pointerX; }
  float WheelY() const { return pointerY; }
  float TouchX(int finger) const;
  float TouchY(int finger) const;
  float AccelX() const { return accelX; }
  float AccelY() const { return accelY; }
  float AccelZ() const { return accelZ; }
  // The state of joystick port 0-3; none for any other port.
  JoystickState* JoyState(int port);

 private:
  // Raises the key's counter and queues it, unless the queue is full.
  void CountHit(int key);

  JoystickState joyStates[JOY_PORTS];
  bool keyDown[KEY_COUNT] = {};
  int keyHitQueueCount = 0;
  int keyHitQueue[HIT_QUEUE_SIZE] = {};
  int keyHit[KEY_COUNT] = {};
  int controlKeyHit[KEY_COUNT] = {};
  int shiftKeyHit[KEY_COUNT] = {};
  int altKeyHit[KEY_COUNT] = {};
  int controlShiftKeyHit[KEY_COUNT] = {};
  int charGet = 0;
  int charPut = 0;
  int charQueue[CHAR_QUEUE_SIZE] = {};
  float mouseX = 0;
  float mouseY = 0;
  float mouseZ = 0;
  float wheel = 0;
  float pointerX = 0;
  float pointerY = 0;
  float touchX[TOUCH_FINGERS] = {};
  float touchY[TOUCH_FINGERS] = {};
  float accelX = 0;
  float accelY = 0;
  float accelZ = 0;
};
