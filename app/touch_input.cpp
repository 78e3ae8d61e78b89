/*
 * Feeds touch and motion events into the shared input state. A finger's touch down or up becomes a
 * hit or release of its key code, down and move record its position, and only accelerometer
 * readings are kept.
 */
#include "app/touch_input.h"

#include "runtime/key_codes.h"

void TouchInput::TouchEvent(int event, int finger, float x, float y) {
  // Only fingers 0-31 have key codes (384-415); any other finger number is ignored.
  if (finger < 0 || finger >= InputState::TOUCH_FINGERS) return;
  switch (event) {
    case EVENT_TOUCH_DOWN:
      input.PutKeyHit(KEY_TOUCH0 + finger);
      input.SetTouch(finger, x, y);
      break;
    case EVENT_TOUCH_UP:
      input.PutKeyRelease(KEY_TOUCH0 + finger);
      break;
    case EVENT_TOUCH_MOVE:
      input.SetTouch(finger, x, y);
      break;
    default:
      break;
  }
}

void TouchInput::MotionEvent(int event, int /*data*/, float x, float y, float z) {
  // The data argument is unused; other motion events are dropped.
  if (event == EVENT_MOTION_ACCEL) input.SetAccel(x, y, z);
}
