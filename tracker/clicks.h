// Clicks on the screen's controls, tested against the layout table.
#pragma once

#include "tracker/layout.h"
#include "tracker/tracker_input.h"

// Whether the left mouse button was pressed in the area since the last update.
bool Clicked(TrackerInput& input, const Area& area);

// The value after a click on the spinner's "-" or "+" (never leaving min to max), limited to
// min to max.
int SpinValue(TrackerInput& input, const Spinner& spinner, int value, int min, int max);
