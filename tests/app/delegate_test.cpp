// The delegate's own rules on top of the platform: the close key, the application object and
// the routing of mouse, touch, key and motion events into the input device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "app/platform_ports.h"
#include "app/touch_input.h"
#include "platform/host.h"
#include "platform/input/input_device.h"
#include "runtime/key_codes.h"
#include "tests/e2e/process.h"
#include "tests/support/test_host.h"

namespace {

// The delegate's key-down rule: the back key (416) and the close key (432) end the program at
// once with status 0 and no output; every other key-down goes on.
TEST(AppDelegate, BackAndCloseKeysEndTheProgramWithStatusZero) {
  struct Case {
    int key;
    int status;
  };
  const Case cases[] = {{416, 0}, {432, 0}, {400, 7}, {448, 7}, {417, 7}, {27, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    vexa_test::ProcessOptions options;
    options.argv = {APP_HELPER, "key-down", std::to_string(c.key)};
    const vexa_test::ProcessResult result = vexa_test::RunProcess(options);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.out, "");
  }
}

TEST(App, SecondApplicationObjectIsARuntimeError) {
  vexa_test::ProcessOptions options;
  options.argv = {APP_HELPER, "second-app"};
  options.stdinText = std::nullopt;
  const vexa_test::ProcessResult result = vexa_test::RunProcess(options);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.out, "Taliscor Runtime Error : App has already been created\n\n");
  EXPECT_EQ(result.err, "{{~~~~}}\n\n");
}

// The delegate's event handling on top of the device, on a host without a window (window units
// are screen coordinates then).
class DelegateInputTest : public ::testing::Test {
 protected:
  static AppDevices Devices(InputState* input) {
    AppDevices devices;
    devices.input = input;
    return devices;
  }
  TestHost host;
  InputState state;
  Application app{host, Devices(&state)};
  AppDelegate& delegate = app.Delegate();
  InputState* const input = &state;
};

TEST_F(DelegateInputTest, MouseAndTouchEventsMoveThePointer) {
  delegate.MouseEvent(EVENT_MOUSE_MOVE, -1, 100, 50, 0);
  EXPECT_EQ(input->MouseX(), 100);
  EXPECT_EQ(input->MouseY(), 50);
  delegate.MouseEvent(EVENT_MOUSE_DOWN, 1, 120, 60, 0);  // right button: code 2
  EXPECT_EQ(input->MouseHit(1), 1);
  EXPECT_EQ(input->KeyHit(KEY_RMB), 1);
  EXPECT_EQ(input->MouseX(), 120);
  delegate.MouseEvent(EVENT_MOUSE_UP, 1, 300, 300, 0);  // a release does not move the pointer
  EXPECT_FALSE(input->KeyDown(KEY_RMB));
  EXPECT_EQ(input->MouseX(), 120);
  EXPECT_EQ(input->TouchX(0), 120);

  // A wheel turn reads as a move to (0, 0) with the offset in z.
  delegate.MouseEvent(EVENT_MOUSE_MOVE, -1, 0, 0, 3);
  EXPECT_EQ(input->MouseX(), 0);
  EXPECT_EQ(input->MouseY(), 0);
  EXPECT_EQ(input->MouseZ(), 3);
  // It also counts as whole wheel steps at the pointer's last real place; a fraction (a
  // touchpad's) carries into the next update.
  delegate.MouseEvent(EVENT_MOUSE_MOVE, -1, 0, 0, -0.5f);
  EXPECT_EQ(input->WheelSteps(), 2);
  EXPECT_EQ(input->WheelX(), 120);
  EXPECT_EQ(input->WheelY(), 60);
  input->EndUpdate();
  EXPECT_EQ(input->WheelSteps(), 0);
  delegate.MouseEvent(EVENT_MOUSE_MOVE, -1, 0, 0, 0.5f);
  EXPECT_EQ(input->WheelSteps(), 1);

  // Touch and motion events come through the touch input on the same input state.
  TouchInput touch(state);
  touch.TouchEvent(EVENT_TOUCH_MOVE, 5, 7, 8);
  EXPECT_EQ(input->TouchX(5), 7);
  EXPECT_EQ(input->MouseX(), 0);  // only finger 0 moves the pointer
  touch.TouchEvent(EVENT_TOUCH_DOWN, 0, 9, 10);
  EXPECT_EQ(input->MouseX(), 9);
  EXPECT_EQ(input->MouseHit(0), 1);  // finger 0 counts as the left button too

  touch.TouchEvent(EVENT_TOUCH_DOWN, 40, 1, 1);  // no such finger
  EXPECT_EQ(input->KeyHit(KEY_TOUCH0 + 40), 0);
  EXPECT_FALSE(input->KeyDown(KEY_TOUCH0 + 40));

  touch.MotionEvent(EVENT_MOTION_ACCEL, 0, 0.5f, -1, 2);
  EXPECT_EQ(input->AccelY(), -1);
}

TEST_F(DelegateInputTest, KeysAndCharacters) {
  // Both shift keys report code 16: releasing one clears it even while the other is held.
  delegate.KeyEvent(EVENT_KEY_DOWN, KEY_SHIFT);
  delegate.KeyEvent(EVENT_KEY_DOWN, KEY_SHIFT);
  delegate.KeyEvent(EVENT_KEY_UP, KEY_SHIFT);
  EXPECT_FALSE(input->KeyDown(KEY_SHIFT));
  EXPECT_EQ(input->KeyHit(KEY_SHIFT), 1);
  delegate.KeyEvent(EVENT_KEY_CHAR, 0x20AC);
  EXPECT_EQ(input->GetChar(), 0x20AC);
}

// The tracker's input without an input state reads as nothing held, hit or typed.
TEST(PlatformInput, WithoutAnInputStateReadsAsNothing) {
  TestHost host;
  PlatformInput input(nullptr, host);
  EXPECT_FALSE(input.KeyDown(65));
  EXPECT_EQ(input.KeyHits(65), 0);
  EXPECT_EQ(input.ShortcutHits(65), 0);
  EXPECT_EQ(input.Clicks(), 0);
  EXPECT_EQ(input.NextChar(), 0);
  EXPECT_EQ(input.MouseX(), 0);
  EXPECT_EQ(input.WheelSteps(), 0);
  EXPECT_FALSE(input.Active());
}

}  // namespace
