// Clicks on the screen's controls, tested against the layout table.
#pragma once

#include "tracker/input/layout.h"
#include "tracker/input/tracker_input.h"

// Whether the left mouse button was pressed in the area since the last update.
bool Clicked(TrackerInput& input, const Area& area);
// Whether the right mouse button was pressed in the area since the last update.
bool RightClicked(TrackerInput& input, const Area& area);

// The value after a click on the spinner's "-" or "+" (never leaving min to max), limited to
// min to max.
int SpinValue(TrackerInput& input, const Spinner& spinner, int value, int min, int max);

// The left button held on a spinner's box: after a short delay the press repeats, several
// times a second, for as long as the button stays down on the box it was pressed on.
class SpinnerHold {
 public:
  // Updates before the repeat starts (0.4 s at 51 updates a second) and between repeats (17
  // a second).
  static constexpr int DELAY = 20;
  static constexpr int PERIOD = 3;

  // Once per update, before the spinners are read: notes a new press and counts the updates
  // the button stays down.
  void Update(TrackerInput& input);
  // Whether the button is held since a press.
  bool Held() const { return held > 0; }
  // Whether the held button repeats a press on the area in this update.
  bool Repeats(TrackerInput& input, const Area& area) const;

 private:
  int held = 0;  // updates since the press; 0 when the button is up
  float pressX = 0;
  float pressY = 0;
};

// The value after this update's clicks, held-button repeats and wheel turns over the spinner or
// over the value's digits (wheel up raises it), limited to min to max.
int SpinValue(TrackerInput& input, const Spinner& spinner, const Area& digits,
              const SpinnerHold& hold, int value, int min, int max);
