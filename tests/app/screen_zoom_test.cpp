// The zoomed screen's arithmetic: which zoom a monitor starts at, where the screen sits in a
// window, and which screen pixel the pointer is over.
#include "app/screen_zoom.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenZoom, StartZoomFitsEightyPercentOfTheWorkArea) {
  struct Case {
    int workWidth, workHeight;
    float contentScale;
    int zoom;
  } cases[] = {
      // clang-format off
      {3840, 2160, 1, 3},      // 4K: 80 % is 3072 x 1728; 475 x 4 = 1900 does not fit
      {3840, 2400, 1, 4},      // 80 % of 2400 is 1920: 475 x 4 = 1900 fits
      {1920, 1050, 1, 1},      // 80 % of 1050 is 840 < 950
      {2560, 1400, 1, 2},
      {700, 500, 1, 1},        // not even zoom 1 fits 80 %: still 1
      {320, 200, 1, 1},        // a work area smaller than the screen
      {1920, 1050, 2, 2},      // a scaled desktop gets its scale where the whole area takes it
      {1920, 900, 2, 1},       // ... but not beyond the work area
      {1920, 1050, 1.5f, 1},   // a fraction of a scale is no whole zoom
      {30000, 20000, 1, 16},   // capped at the largest zoom
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartZoom(c.workWidth, c.workHeight, c.contentScale, 16), c.zoom)
        << c.workWidth << "x" << c.workHeight << " scale " << c.contentScale;
  }
}

TEST(ScreenZoom, PlacementIsTheLargestWholeZoomCentred) {
  struct Case {
    int width, height;
    int zoom, left, top;
  } cases[] = {
      // clang-format off
      {640, 475, 1, 0, 0},
      {1280, 950, 2, 0, 0},
      {1920, 1425, 3, 0, 0},
      {1279, 950, 1, 319, 237},   // one pixel short of zoom 2
      {1281, 951, 2, 0, 0},       // an odd pixel to spare goes right and down
      {3840, 2160, 4, 640, 130},  // full screen on a 4K monitor
      {2000, 950, 2, 360, 0},
      {300, 200, 1, 0, 0},        // smaller than the screen
      // clang-format on
  };
  for (const Case& c : cases) {
    const ScreenPlacement p = PlaceScreen(c.width, c.height, 16);
    EXPECT_EQ(p.zoom, c.zoom) << c.width << "x" << c.height;
    EXPECT_EQ(p.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(p.top, c.top) << c.width << "x" << c.height;
  }
}

TEST(ScreenZoom, PointerMapsToTheScreenPixelUnderIt) {
  struct Case {
    ScreenPlacement placement;
    double x, y;
    int screenX, screenY;
  } cases[] = {
      // clang-format off
      {{1, 0, 0}, 516, 338, 516, 338},
      {{3, 0, 0}, 1548, 1014, 516, 338},      // the first window pixel of screen pixel 516
      {{3, 0, 0}, 1550, 1016, 516, 338},      // the last one
      {{3, 0, 0}, 1551, 1017, 517, 339},      // the next screen pixel
      {{3, 0, 0}, 1549.9, 1016.5, 516, 338},  // fractions stay in the pixel
      {{4, 640, 130}, 640, 130, 0, 0},        // centred: the offset comes off first
      {{4, 640, 130}, 3199, 2029, 639, 474},
      {{4, 640, 130}, 639, 129, -1, -1},      // the black border is outside the screen
      {{4, 640, 130}, 3200, 2030, 640, 475},
      // clang-format on
  };
  for (const Case& c : cases) {
    const ScreenPoint p = ScreenPointAt(c.placement, c.x, c.y);
    EXPECT_EQ(p.x, c.screenX) << c.x << "," << c.y << " zoom " << c.placement.zoom;
    EXPECT_EQ(p.y, c.screenY) << c.x << "," << c.y << " zoom " << c.placement.zoom;
  }
}

// A painted screen rectangle becomes exactly the framebuffer pixels that show it: its first and
// last pixels map back to its own corners, and the pixels just outside to the screen pixels
// beside it, so a copy shows neither less nor more than was painted.
TEST(ScreenZoom, PaintedRectangleIsExactlyItsFramebufferPixels) {
  struct Case {
    const char* name;
    int framebufferWidth, framebufferHeight;
    int x, y, width, height;
    FramebufferRect expected;
  } cases[] = {
      // clang-format off
      {"zoom 1", 640, 475, 10, 20, 30, 8, {10, 20, 30, 8}},
      {"zoom 2", 1280, 950, 10, 20, 30, 8, {20, 40, 60, 16}},
      {"zoom 3", 1920, 1425, 639, 474, 1, 1, {1917, 1422, 3, 3}},
      {"zoom 3 centred", 2000, 1500, 0, 0, 640, 475, {40, 37, 1920, 1425}},
      // A window scaled by 1.5: 1000 x 700 window units are 1500 x 1050 framebuffer pixels.
      {"scale 1.5", 1500, 1050, 7, 3, 5, 9, {124, 56, 10, 18}},
      // A window scaled by 2 at zoom 2 per window unit: zoom 4 in framebuffer pixels.
      {"scale 2", 2560, 1900, 1, 1, 2, 2, {4, 4, 8, 8}},
      // clang-format on
  };
  for (const Case& c : cases) {
    const ScreenPlacement place = PlaceScreen(c.framebufferWidth, c.framebufferHeight, 16);
    const FramebufferRect r = FramebufferRectOf(place, c.x, c.y, c.width, c.height);
    EXPECT_EQ(r.x, c.expected.x) << c.name;
    EXPECT_EQ(r.y, c.expected.y) << c.name;
    EXPECT_EQ(r.width, c.expected.width) << c.name;
    EXPECT_EQ(r.height, c.expected.height) << c.name;
    const ScreenPoint first = ScreenPointAt(place, r.x, r.y);
    const ScreenPoint last = ScreenPointAt(place, r.x + r.width - 1, r.y + r.height - 1);
    const ScreenPoint before = ScreenPointAt(place, r.x - 1, r.y - 1);
    const ScreenPoint after = ScreenPointAt(place, r.x + r.width, r.y + r.height);
    EXPECT_EQ(first.x, c.x) << c.name;
    EXPECT_EQ(first.y, c.y) << c.name;
    EXPECT_EQ(last.x, c.x + c.width - 1) << c.name;
    EXPECT_EQ(last.y, c.y + c.height - 1) << c.name;
    EXPECT_EQ(before.x, c.x - 1) << c.name;
    EXPECT_EQ(before.y, c.y - 1) << c.name;
    EXPECT_EQ(after.x, c.x + c.width) << c.name;
    EXPECT_EQ(after.y, c.y + c.height) << c.name;
  }
}

}  // namespace
