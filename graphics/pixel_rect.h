// Rectangles of canvas pixels: what a drawing call can touch and what a frame changed.
#pragma once

// A rectangle of canvas pixels, top left origin.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  bool Overlaps(const PixelRect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  bool operator==(const PixelRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

PixelRect Intersection(const PixelRect& a, const PixelRect& b);
PixelRect Union(const PixelRect& a, const PixelRect& b);

// The whole pixels a span of coordinates can touch (every pixel whose centre lies inside).
void SpanToPixels(float from, float to, int& first, int& count);
