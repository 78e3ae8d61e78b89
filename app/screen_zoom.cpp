/*
 * Turns window, framebuffer and work-area sizes into a whole-number zoom and a centred offset,
 * then maps between framebuffer and screen pixels. PlaceScreen builds the placement, and
 * ScreenPointAt and FramebufferRectOf use it to convert in each direction.
 */
#include "app/screen_zoom.h"

#include <cmath>

int LargestZoomWithin(int width, int height, int maxZoom) {
  // Integer division rounds each ratio down. The smaller one is the largest zoom at which both
  // sides fit.
  int zoom =
      width / SCREEN_WIDTH < height / SCREEN_HEIGHT ? width / SCREEN_WIDTH : height / SCREEN_HEIGHT;
  if (zoom > maxZoom) zoom = maxZoom;
  return zoom < 1 ? 1 : zoom;
}

int StartZoom(int workWidth, int workHeight, float contentScale, int maxZoom) {
  // Four fifths of the work area, in integer arithmetic.
  int zoom = LargestZoomWithin(workWidth * 4 / 5, workHeight * 4 / 5, maxZoom);
  const int scale = contentScale >= 1 ? static_cast<int>(contentScale) : 1;
  // A content scale of 1.5 truncates to 1 and never raises the zoom; scale 2 wins only if the
  // whole work area holds it.
  if (scale > zoom && scale <= maxZoom && SCREEN_WIDTH * scale <= workWidth &&
      SCREEN_HEIGHT * scale <= workHeight) {
    zoom = scale;
  }
  return zoom;
}

ScreenPlacement PlaceScreen(int framebufferWidth, int framebufferHeight, int maxZoom) {
  ScreenPlacement placement;
  placement.zoom = LargestZoomWithin(framebufferWidth, framebufferHeight, maxZoom);
  const int spareX = framebufferWidth - SCREEN_WIDTH * placement.zoom;
  const int spareY = framebufferHeight - SCREEN_HEIGHT * placement.zoom;
  // Spare space is negative when the framebuffer is smaller than the screen at zoom 1. The screen
  // then starts at the corner.
  placement.left = spareX > 0 ? spareX / 2 : 0;
  placement.top = spareY > 0 ? spareY / 2 : 0;
  return placement;
}

ScreenPoint ScreenPointAt(const ScreenPlacement& placement, double x, double y) {
  // A zero or negative zoom is treated as 1, so this never divides by zero.
  const double zoom = placement.zoom > 0 ? placement.zoom : 1;
  return {static_cast<int>(std::floor((x - placement.left) / zoom)),
          static_cast<int>(std::floor((y - placement.top) / zoom))};
}

FramebufferRect FramebufferRectOf(const ScreenPlacement& placement, int x, int y, int width,
                                  int height) {
  return {placement.left + x * placement.zoom, placement.top + y * placement.zoom,
          width * placement.zoom, height * placement.zoom};
}
