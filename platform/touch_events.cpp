/*
 * Both calls take the same steps: check Started, run the delegate in a try that passes a
 * ThrowableObject to host.Die, then call host.CollectGarbage, which dropped events never reach.
 */
#include "platform/touch_events.h"

void SendTouchEvent(Host& host, TouchDelegate& delegate, int event, int finger, float x, float y) {
  if (!host.Started()) return;
  try {
    delegate.TouchEvent(event, finger, x, y);
  } catch (ThrowableObject& throwable) {
    host.Die(&throwable);
  }
  host.CollectGarbage();
}

void SendMotionEvent(Host& host, TouchDelegate& delegate, int event, int data, float x, float y,
                     float z) {
  if (!host.Started()) return;
  try {
    delegate.MotionEvent(event, data, x, y, z);
  } catch (ThrowableObject& throwable) {
    host.Die(&throwable);
  }
  host.CollectGarbage();
}
