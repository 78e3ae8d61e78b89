// The drawing calls of a frame kept as a list of items, so that a frame can be compared with the
// one before: only the rectangles where the two lists differ need to be painted again, and a
// frame equal to the last one needs no painting at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/pixel_rect.h"

class GlRenderer;

// The parts of the canvas a frame changed: a few rectangles, merged where they overlap.
struct FrameDamage {
  static constexpr int MAX_RECTS = 8;
  int count = 0;
  PixelRect rects[MAX_RECTS];

  bool Empty() const { return count == 0; }
  void Clear() { count = 0; }
  // Adds a rectangle, merging it with those it overlaps or touches; when all places are taken
  // it joins the rectangle it grows least.
  void Add(PixelRect rect);
};

// Pixels moved within the device's picture before the changed rectangles are painted: the
// rectangle from goes to the rectangle to (the same size, higher up).
struct FrameMove {
  PixelRect from;
  PixelRect to;
  bool Empty() const { return to.Empty(); }
};

// One drawing call with the drawing state it depends on. Fonts and pictures are compared by
// address: they must outlive the frames that draw them, as the program's resources do.
struct DrawItem {
  enum Kind : uint8_t { CLEAR, RECT, TEXT, IMAGE };
  Kind kind = CLEAR;
  int blend = 0;
  float red = 0, green = 0, blue = 0, alpha = 1;
  PixelRect clip;
  // RECT: x, y, w, h. TEXT: position, and the alignment factors in w, h. IMAGE: position.
  // CLEAR: the colour in x, y, w.
  float x = 0, y = 0, w = 0, h = 0;
  const void* source = nullptr;  // the Font of a TEXT, the Picture of an IMAGE
  int frame = 0;
  uint32_t textStart = 0;
  uint32_t textLength = 0;
  PixelRect bounds;  // the pixels the item can touch, within its clip and the canvas
};

// How EndDrawing brings the device up to date with a kept frame.
enum class DrawMode {
  // Every call reaches the device as it is made, as without a kept frame.
  IMMEDIATE,
  // Calls are only listed; at the end only the rectangles that differ from the last frame are
  // painted again (the device keeps the rest of its picture).
  CHANGES_ONLY,
  // Calls are only listed; at the end the whole frame is painted when anything differs.
  WHOLE_ON_CHANGE,
};

class RetainedFrame {
 public:
  RetainedFrame();

  // Starts listing a frame on a canvas of the given size.
  void Begin(int canvasWidth, int canvasHeight);
  void Add(const DrawItem& item, const char16_t* text = nullptr, size_t length = 0);
  // Compares the listed frame with the one before and returns the rectangles to paint again,
  // after Move (when not empty) is applied to the picture; the listed frame becomes the one
  // before.
  const FrameDamage& Finish();
  const FrameMove& Move() const { return move; }
  // Forgets the frame before, so the next frame differs everywhere it draws.
  void Invalidate() { previousValid = false; }

  // Paints the items of the last finished frame that touch the rectangle, clipped to it.
  void Paint(GlRenderer& device, const PixelRect& area) const;
  // Paints one item with the device as it stands.
  static void PaintItem(GlRenderer& device, const DrawItem& item, const char16_t* text);

  const std::vector<DrawItem>& Items() const { return previous; }

 private:
  bool SameItem(const DrawItem& a, const char16_t* aText, const DrawItem& b,
                const char16_t* bText) const;
  PixelRect Bounds(const DrawItem& item, const char16_t* text) const;
  bool FindMove();

  int width = 0;
  int height = 0;
  std::vector<DrawItem> current;
  std::vector<char16_t> currentText;
  std::vector<DrawItem> previous;
  std::vector<char16_t> previousText;
  bool previousValid = false;
  FrameDamage damage;
  FrameMove move;
  std::vector<uint8_t> same;     // per item: equal to the last frame's item at its place
  std::vector<uint8_t> matched;  // per item: the last frame's item, moved up
};
