/*
 * Clamps value to min to max; the control is not used.
 */
#include "tracker/song/value_controls.h"

int KeepInRange(ValueControl /*control*/, int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
