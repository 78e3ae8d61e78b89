// Touch and motion events. The GLFW host has neither touch screens nor motion sensors, so these
// are not among the host's own entry points: a host for a window system that has them hands
// them to a touch delegate through the two calls below, with the rules of every entry point.
#pragma once

#include "platform/host.h"

// Event codes of touch and motion events, after the host's own (HostEvent).
enum TouchEventCode {
  EVENT_TOUCH_DOWN = 7,
  EVENT_TOUCH_UP = 8,
  EVENT_TOUCH_MOVE = 9,
  EVENT_MOTION_ACCEL = 10,
};

// Receiver of touch and motion events.
class TouchDelegate {
 public:
  virtual ~TouchDelegate() = default;
  virtual void TouchEvent(int /*event*/, int /*finger*/, float /*x*/, float /*y*/) {}
  virtual void MotionEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/, float /*z*/) {}
};

// Hand the event to the delegate once the host has started (dropped before), as the host's
// entry points do: a ThrowableObject escaping the delegate ends the program through the host's
// Die.
void SendTouchEvent(Host& host, TouchDelegate& delegate, int event, int finger, float x, float y);
void SendMotionEvent(Host& host, TouchDelegate& delegate, int event, int data, float x, float y,
                     float z);
