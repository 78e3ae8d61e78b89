// The GLFW host's joysticks: which are present, and their axes and buttons in the layout the
// program expects (a pad with five axes and fourteen buttons has a layout of its own).
#include <GLFW/glfw3.h>

#include "platform/host.h"

namespace {

float AxisValue(int entry, const float* axes, int axisCount, const unsigned char* buttons,
                int buttonCount) {
  const int kind = entry >> 4;
  const int index = entry & 15;
  const float axis = index < axisCount ? axes[index] : 0.0f;
  switch (kind) {
    case 0:
      return axis;
    case 1:
      return (axis + 1) * 0.5f;
    case 2:
      return (1 - axis) * 0.5f;
    case 4:
      return -axis;
    case 8:
      return (index < buttonCount && buttons[index] == GLFW_PRESS) ? 1.0f : 0.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

int GlfwHost::CountJoysticks(bool rescan) {
  if (!rescan && joysticksScanned) return joystickCount;
  joysticksScanned = true;
  joystickCount = 0;
  for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST && joystickCount < 4; ++id) {
    if (glfwJoystickPresent(id)) joystickIds[joystickCount++] = id;
  }
  return joystickCount;
}

bool GlfwHost::PollJoystick(int port, float joyX[2], float joyY[2], float joyZ[2],
                            bool buttons[32]) {
  const int count = CountJoysticks(false);
  if (port < 0 || port >= count) return false;
  int axisCount = 0;
  int buttonCount = 0;
  const float* axes = glfwGetJoystickAxes(joystickIds[port], &axisCount);
  const unsigned char* pressed = glfwGetJoystickButtons(joystickIds[port], &buttonCount);
  if (!axes || !pressed) return false;

  // Axis entries: kind in the high nibble, source index in the low nibble.
  static const int kDefaultAxes[6] = {0x00, 0x01, 0x86, 0x02, 0x43, 0x87};
  static const int kPadAxes[6] = {0x00, 0x41, 0x02, 0x04, 0x43, 0x42};
  static const int kDefaultButtons[14] = {1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11};
  static const int kPadButtons[14] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 10, 11, 12, 8, 9};
  const bool pad = axisCount == 5 && buttonCount == 14;
  const int* axisMap = pad ? kPadAxes : kDefaultAxes;
  const int* buttonMap = pad ? kPadButtons : kDefaultButtons;

  float* outputs[6] = {&joyX[0], &joyY[0], &joyZ[0], &joyX[1], &joyY[1], &joyZ[1]};
  for (int i = 0; i < 6; ++i) {
    *outputs[i] = AxisValue(axisMap[i], axes, axisCount, pressed, buttonCount);
  }
  for (int i = 0; i < 32; ++i) buttons[i] = false;
  for (int i = 0; i < 14; ++i) {
    const int b = buttonMap[i];
    buttons[i] = b < buttonCount && pressed[b] == GLFW_PRESS;
  }
  return true;
}
