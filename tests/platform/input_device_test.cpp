// The input state between two updates: press counting, the hit and character queues, the
// mouse/finger mirror, range checks and joystick polling.
#include "platform/input/input_device.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/host.h"
#include "runtime/key_codes.h"

namespace {

class InputDeviceTest : public ::testing::Test {
 protected:
  InputState input;
};

TEST_F(InputDeviceTest, PressesAreCountedOncePerPressUntilTheUpdateEnds) {
  input.PutKeyHit('A');
  input.PutKeyRelease('A');
  input.PutKeyHit('B');
  input.PutKeyRelease('B');
  input.PutKeyHit('B');
  input.PutKeyHit('C');
  input.PutKeyHit('C');  // auto-repeat: still held, not counted again
  EXPECT_EQ(input.KeyHit('A'), 1);
  EXPECT_FALSE(input.KeyDown('A'));
  EXPECT_EQ(input.KeyHit('B'), 2);
  EXPECT_TRUE(input.KeyDown('B'));
  EXPECT_EQ(input.KeyHit('C'), 1);
  input.EndUpdate();
  EXPECT_EQ(input.KeyHit('B'), 0);
  EXPECT_EQ(input.KeyHit('C'), 0);
  EXPECT_TRUE(input.KeyDown('C'));  // held state persists across updates
}

TEST_F(InputDeviceTest, HitQueueHoldsThirtyThreePresses) {
  for (int i = 0; i < 34; ++i) input.PutKeyHit(40 + i);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(input.KeyHit(40 + i), 1) << i;
  EXPECT_EQ(input.KeyHit(40 + 33), 0);  // the 34th is held but not counted
  EXPECT_TRUE(input.KeyDown(40 + 33));
  input.EndUpdate();
  for (int i = 0; i < 34; ++i) EXPECT_EQ(input.KeyHit(40 + i), 0) << i;
  input.PutKeyHit(200);
  EXPECT_EQ(input.KeyHit(200), 1);  // the queue is empty again
}

TEST_F(InputDeviceTest, CharacterQueueHoldsAnUpdatesTyping) {
  const int size = InputState::CHAR_QUEUE_SIZE;
  for (int i = 0; i <= size; ++i) input.PutChar('a' + i);
  for (int i = 0; i < size; ++i) EXPECT_EQ(input.GetChar(), 'a' + i);
  EXPECT_EQ(input.GetChar(), 0);  // one more than the queue holds was dropped
  input.EndUpdate();
  input.PutChar('x');
  input.PutChar(65536 + KEY_LEFT);
  input.EndUpdate();  // unread characters are gone after the update
  EXPECT_EQ(input.GetChar(), 0);
  input.PutChar(65536 + KEY_LEFT);
  EXPECT_EQ(input.GetChar(), 65536 + KEY_LEFT);
}

TEST_F(InputDeviceTest, LeftButtonAndFirstFingerMirrorEachOther) {
  input.PutKeyHit(KEY_LMB);
  EXPECT_EQ(input.MouseHit(0), 1);
  EXPECT_EQ(input.KeyHit(KEY_TOUCH0), 1);
  EXPECT_TRUE(input.KeyDown(KEY_TOUCH0));
  input.PutKeyRelease(KEY_LMB);
  EXPECT_FALSE(input.KeyDown(KEY_TOUCH0));
  input.EndUpdate();

  // Every press of either code holds and counts both; a release of either lifts both.
  input.PutKeyHit(KEY_TOUCH0);
  EXPECT_EQ(input.KeyHit(KEY_LMB), 1);
  input.PutKeyRelease(KEY_LMB);  // releasing the button also lifts the finger
  EXPECT_FALSE(input.KeyDown(KEY_TOUCH0));
  input.PutKeyHit(KEY_TOUCH0 + 0);
  input.PutKeyRelease(KEY_LMB);
  input.PutKeyHit(KEY_TOUCH0);
  input.PutKeyHit(KEY_LMB);  // already held through the mirror: nothing
  EXPECT_EQ(input.KeyHit(KEY_LMB), 3);
  EXPECT_EQ(input.KeyHit(KEY_TOUCH0), 3);
  input.EndUpdate();

  // With one place left in the queue the mirror is held but not counted.
  input.PutKeyRelease(KEY_TOUCH0);
  for (int i = 0; i < 32; ++i) input.PutKeyHit(100 + i);
  input.PutKeyHit(KEY_LMB);
  EXPECT_EQ(input.KeyHit(KEY_LMB), 1);
  EXPECT_EQ(input.KeyHit(KEY_TOUCH0), 0);
  EXPECT_TRUE(input.KeyDown(KEY_TOUCH0));
}

TEST_F(InputDeviceTest, QueriesOutsideTheKeyRangeReadAsNothing) {
  input.PutKeyHit(0);
  input.PutKeyHit(511);
  EXPECT_FALSE(input.KeyDown(0));
  EXPECT_EQ(input.KeyHit(0), 0);
  EXPECT_FALSE(input.KeyDown(512));
  EXPECT_EQ(input.KeyHit(512), 0);
  EXPECT_EQ(input.KeyHit(-1), 0);
  EXPECT_EQ(input.MouseHit(-1), 0);
  EXPECT_EQ(input.MouseHit(511), 0);
  EXPECT_EQ(input.MouseHit(510), 1);  // code 511
  EXPECT_TRUE(input.KeyDown(511));
}

TEST_F(InputDeviceTest, EventsOutsideTheRangesChangeNothing) {
  for (int key : {-1, 512, 100000, -100000}) {
    input.PutKeyHit(key);
    input.PutKeyRelease(key);
  }
  for (int finger : {-1, 32, 1000}) input.SetTouch(finger, 5, 6);
  EXPECT_EQ(input.TouchX(32), 0);
  EXPECT_EQ(input.MouseX(), 0);
  EXPECT_EQ(input.JoyState(4), nullptr);
  EXPECT_EQ(input.JoyState(-1), nullptr);
  // The queue took none of them.
  for (int i = 0; i < 33; ++i) input.PutKeyHit(10 + i);
  EXPECT_EQ(input.KeyHit(42), 1);
}

// A host whose port 0 has a joystick with scripted buttons and whose port 1 has none.
class JoystickHost : public Host {
 public:
  bool PollJoystick(int port, float joyX[2], float*, float*, bool buttons[32]) override {
    ++polls[port];
    if (port != 0) return false;
    joyX[0] = 0.5f;
    for (int b = 0; b < 32; ++b) buttons[b] = b == pressed;
    return true;
  }
  int pressed = -1;
  int polls[4] = {};
};

TEST_F(InputDeviceTest, JoystickButtonsArePolledAtTheStartOfEachUpdate) {
  JoystickHost host;
  host.pressed = 3;
  input.BeginUpdate(&host);
  EXPECT_EQ(host.polls[0], 1);
  EXPECT_EQ(host.polls[1], 1);
  EXPECT_EQ(host.polls[2], 0);  // polling stops at the first port without a joystick
  const int code = KEY_JOY0_A + 3;
  EXPECT_TRUE(input.KeyDown(code));
  EXPECT_EQ(input.KeyHit(code), 1);
  EXPECT_EQ(input.JoyState(0)->joyX[0], 0.5f);
  input.EndUpdate();
  input.BeginUpdate(&host);  // still held: not counted again
  EXPECT_EQ(input.KeyHit(code), 0);
  EXPECT_TRUE(input.KeyDown(code));
  input.EndUpdate();
  host.pressed = -1;
  input.BeginUpdate(&host);
  EXPECT_FALSE(input.KeyDown(code));
}

}  // namespace
