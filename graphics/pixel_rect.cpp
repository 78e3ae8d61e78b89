/*
 * Combines and rounds rectangles of canvas pixels, treating a rectangle with non-positive width or
 * height as empty.
 */
#include "graphics/pixel_rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width);
  const int y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch at an edge give the default empty rectangle.
  if (x1 <= x0 || y1 <= y0) return PixelRect();
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  // Empty inputs are ignored rather than stretching the result, so an empty PixelRect works as a
  // start value for accumulating.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width);
  const int y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

void SpanToPixels(float from, float to, int& first, int& count) {
  if (to < from) std::swap(from, to);
  // Floor and ceil take every pixel the span reaches into: 2.5 to 5.2 gives first 2 and count 4,
  // while 2.0 to 5.0 gives first 2 and count 3.
  first = static_cast<int>(std::floor(from));
  count = static_cast<int>(std::ceil(to)) - first;
}
