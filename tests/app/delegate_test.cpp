// The delegate's own rules on top of the platform: the close key, the application object and
// the routing of mouse, touch, key and motion events into the input device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "platform/host.h"
#include "platform/input/input_device.h"
#include "runtime/key_codes.h"
#include "tests/e2e/process.h"

namespace {

// The delegate's key-down rule: the back key (416) and the close key (432) end the program at
// once with status 0 and no output; every other key-down goes on.
TEST(InstalledDelegate, BackAndCloseKeysEndTheProgramWithStatusZero) {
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

// The delegate's event handling on top of the device.
class DelegateInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    delegate.input = std::make_unique<InputState>();
    SetInputDevice(delegate.input.get());
  }
  AppDelegate delegate;
};

TEST_F(DelegateInputTest, MouseAndTouchEventsMoveThePointer) {
  delegate.MouseEvent(EVENT_MOUSE_MOVE, -1, 100, 50, 0);
  EXPECT_EQ(MouseX(), 100);
  EXPECT_EQ(MouseY(), 50);
  delegate.MouseEvent(EVENT_MOUSE_DOWN, 1, 120, 60, 0);  // right button: code 2
  EXPECT_EQ(MouseHitCount(1), 1);
  EXPECT_EQ(KeyHitCount(KEY_RMB), 1);
  EXPECT_EQ(MouseX(), 120);
  delegate.MouseEvent(EVENT_MOUSE_UP, 1, 300, 300, 0);  // a release does not move the pointer
  EXPECT_FALSE(IsKeyDown(KEY_RMB));
  EXPECT_EQ(MouseX(), 120);
  EXPECT_EQ(delegate.input->TouchX(0), 120);

  // A wheel turn reads as a move to (0, 0) with the offset in z.
  delegate.MouseEvent(EVENT_MOUSE_MOVE, -1, 0, 0, 3);
  EXPECT_EQ(MouseX(), 0);
  EXPECT_EQ(MouseY(), 0);
  EXPECT_EQ(delegate.input->MouseZ(), 3);
  // It also counts as whole wheel steps at the pointer's last real place; a fraction (a
  // touchpad's) carries into the next update.
  delegate.MouseEvent(EVENT_MOUSE_MOVE, -1, 0, 0, -0.5f);
  EXPECT_EQ(delegate.input->WheelSteps(), 2);
  EXPECT_EQ(delegate.input->WheelX(), 120);
  EXPECT_EQ(delegate.input->WheelY(), 60);
  delegate.input->EndUpdate();
  EXPECT_EQ(delegate.input->WheelSteps(), 0);
  delegate.MouseEvent(EVENT_MOUSE_MOVE, -1, 0, 0, 0.5f);
  EXPECT_EQ(delegate.input->WheelSteps(), 1);

  delegate.TouchEvent(EVENT_TOUCH_MOVE, 5, 7, 8);
  EXPECT_EQ(delegate.input->TouchX(5), 7);
  EXPECT_EQ(MouseX(), 0);  // only finger 0 moves the pointer
  delegate.TouchEvent(EVENT_TOUCH_DOWN, 0, 9, 10);
  EXPECT_EQ(MouseX(), 9);
  EXPECT_EQ(MouseHitCount(0), 1);  // finger 0 counts as the left button too

  delegate.TouchEvent(EVENT_TOUCH_DOWN, 40, 1, 1);  // no such finger
  EXPECT_EQ(KeyHitCount(KEY_TOUCH0 + 40), 0);
  EXPECT_FALSE(IsKeyDown(KEY_TOUCH0 + 40));

  delegate.MotionEvent(EVENT_MOTION_ACCEL, 0, 0.5f, -1, 2);
  EXPECT_EQ(delegate.input->AccelY(), -1);
}

TEST_F(DelegateInputTest, KeysAndCharacters) {
  // Both shift keys report code 16: releasing one clears it even while the other is held.
  delegate.KeyEvent(EVENT_KEY_DOWN, KEY_SHIFT);
  delegate.KeyEvent(EVENT_KEY_DOWN, KEY_SHIFT);
  delegate.KeyEvent(EVENT_KEY_UP, KEY_SHIFT);
  EXPECT_FALSE(IsKeyDown(KEY_SHIFT));
  EXPECT_EQ(KeyHitCount(KEY_SHIFT), 1);
  delegate.KeyEvent(EVENT_KEY_CHAR, 0x20AC);
  EXPECT_EQ(NextChar(), 0x20AC);
}

}  // namespace
