// The arithmetic of the zoomed screen: the 640 x 475 screen is drawn at a whole number of
// framebuffer pixels per screen pixel (sharp, nearest pixel), centred in the window's
// framebuffer with black around it. Plain values in, plain values out.
#pragma once

#include "platform/framebuffer_rect.h"
#include "tracker/input/layout.h"

// The largest zoom at which the screen fits into width x height pixels, from 1 (also when
// nothing fits) to maxZoom.
int LargestZoomWithin(int width, int height, int maxZoom);

// The zoom a window starts at on a monitor whose work area is workWidth x workHeight pixels:
// the largest whose window fits into 80 % of the work area. A monitor that asks for larger
// controls (content scale 2 and more) gets at least that scale, rounded down, when that window
// still fits into the whole work area.
int StartZoom(int workWidth, int workHeight, float contentScale, int maxZoom);

// Where the screen is drawn in a framebuffer: its zoom and its offset from the framebuffer's
// top left corner, in framebuffer pixels.
struct ScreenPlacement {
  int zoom = 1;
  int left = 0;
  int top = 0;
};

// The screen at the largest zoom that fits the framebuffer, centred (an odd pixel left over
// goes to the right and the bottom).
ScreenPlacement PlaceScreen(int framebufferWidth, int framebufferHeight, int maxZoom);

// The screen pixel under a framebuffer position (fractions of a pixel count as that pixel);
// positions beside the screen give coordinates outside 0..639 x 0..474.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};
ScreenPoint ScreenPointAt(const ScreenPlacement& placement, double x, double y);

// The framebuffer pixels that show a rectangle of screen pixels. The zoom is whole and the offset
// is in framebuffer pixels, so every edge lands on a pixel edge: nothing needs rounding, at any
// zoom and on a scaled window alike.
FramebufferRect FramebufferRectOf(const ScreenPlacement& placement, int x, int y, int width,
                                  int height);
