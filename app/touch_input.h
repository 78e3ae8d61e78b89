// Touch and motion events into the input state: finger n is key code KEY_TOUCH0 + n (0-31, any
// other finger is ignored), finger 0 moves the pointer too, and the accelerometer's reading is
// kept. The tracker reads neither; a host with touch screens hands its events here.
#pragma once

#include "platform/input/input_device.h"
#include "platform/touch_events.h"

class TouchInput : public TouchDelegate {
 public:
  explicit TouchInput(InputState& input) : input(input) {}

  void TouchEvent(int event, int finger, float x, float y) override;
  void MotionEvent(int event, int data, float x, float y, float z) override;

 private:
  InputState& input;
};
