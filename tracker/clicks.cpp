/*
 * Turns mouse clicks into control actions: an area counts as clicked when any click arrived this
 * update with the pointer inside it.
 */
#include "tracker/clicks.h"

bool Clicked(TrackerInput& input, const Area& area) {
  return input.Clicks() > 0 && area.Contains(input.MouseX(), input.MouseY());
}

int SpinValue(TrackerInput& input, const Spinner& spinner, int value, int min, int max) {
  int result = value;
  if (Clicked(input, spinner.Minus()) && value > min) result = value - 1;
  if (Clicked(input, spinner.Plus()) && value < max) result = value + 1;
  // Clamps even without a click, so value 20 with max 15 returns 15.
  if (result < min) result = min;
  if (result > max) result = max;
  return result;
}
