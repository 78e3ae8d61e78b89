/*
 * Tests this update's mouse presses against screen areas and turns spinner clicks, held-button
 * repeats and wheel turns into a value kept within min to max. SpinnerHold::Update must run once
 * per update before the spinners are read, because Repeats relies on its count and press point.
 */
#include "tracker/input/clicks.h"

#include "runtime/key_codes.h"

bool Clicked(TrackerInput& input, const Area& area) {
  return input.Clicks() > 0 && area.Contains(input.MouseX(), input.MouseY());
}

bool RightClicked(TrackerInput& input, const Area& area) {
  return input.RightClicks() > 0 && area.Contains(input.MouseX(), input.MouseY());
}

int SpinValue(TrackerInput& input, const Spinner& spinner, int value, int min, int max) {
  int result = value;
  if (Clicked(input, spinner.Minus()) && value > min) result = value - 1;
  if (Clicked(input, spinner.Plus()) && value < max) result = value + 1;
  // This also pulls in a value that arrived outside the range, e.g. 20 with max 16 gives 16.
  if (result < min) result = min;
  if (result > max) result = max;
  return result;
}

void SpinnerHold::Update(TrackerInput& input) {
  if (input.Clicks() > 0) {
    // A new press restarts the count at 1 and keeps its point, which Repeats also requires to lie
    // in the area.
    held = 1;
    pressX = input.MouseX();
    pressY = input.MouseY();
  } else if (held > 0 && input.KeyDown(KEY_LMB)) {
    ++held;
  } else {
    held = 0;
  }
}

bool SpinnerHold::Repeats(TrackerInput& input, const Area& area) const {
  // With DELAY 20 and PERIOD 3 the repeats fall at held 23, 26, 29 and so on; held 20 itself does
  // not repeat.
  return held > DELAY && (held - DELAY) % PERIOD == 0 && area.Contains(pressX, pressY) &&
         area.Contains(input.MouseX(), input.MouseY());
}

int SpinValue(TrackerInput& input, const Spinner& spinner, const Area& digits,
              const SpinnerHold& hold, int value, int min, int max) {
  int result = SpinValue(input, spinner, value, min, max);
  int steps = 0;
  if (hold.Repeats(input, spinner.Minus())) --steps;
  if (hold.Repeats(input, spinner.Plus())) ++steps;
  const float x = input.WheelX();
  const float y = input.WheelY();
  if (spinner.Boxes().Contains(x, y) || digits.Contains(x, y)) steps += input.WheelSteps();
  if (steps != 0) {
    // Like a click, the steps never take the value out of min to max.
    const long moved = static_cast<long>(result) + steps;
    result = static_cast<int>(moved < min ? min : moved > max ? max : moved);
  }
  if (result < min) result = min;
  if (result > max) result = max;
  return result;
}
