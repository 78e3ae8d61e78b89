#include "graphics/retained_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/renderer.h"

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width);
  const int y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return PixelRect();
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width);
  const int y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

long long Area(const PixelRect& r) {
  return r.Empty() ? 0 : static_cast<long long>(r.width) * r.height;
}

// Touching rectangles merge too: painting one strip is cheaper than two that meet.
bool OverlapsOrTouches(const PixelRect& a, const PixelRect& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
         b.y <= a.y + a.height;
}

// The whole pixels a span of float coordinates covers, as the rasteriser fills them (pixel
// centres inside the span), widened by one pixel on each side so that rounding never leaves a
// touched pixel out.
void SpanToPixels(float from, float to, int& first, int& count) {
  if (to < from) std::swap(from, to);
  first = static_cast<int>(std::floor(from)) - 1;
  count = static_cast<int>(std::ceil(to)) + 1 - first;
}

}  // namespace

void FrameDamage::Add(PixelRect rect) {
  if (rect.Empty()) return;
  // Merging can make the grown rectangle meet others: repeat until none does.
  for (bool merged = true; merged;) {
    merged = false;
    for (int i = 0; i < count; ++i) {
      if (OverlapsOrTouches(rects[i], rect)) {
        rect = Union(rects[i], rect);
        rects[i] = rects[--count];
        merged = true;
        break;
      }
    }
  }
  if (count < MAX_RECTS) {
    rects[count++] = rect;
    return;
  }
  int best = 0;
  long long bestGrowth = -1;
  for (int i = 0; i < count; ++i) {
    const long long growth = Area(Union(rects[i], rect)) - Area(rects[i]);
    if (bestGrowth < 0 || growth < bestGrowth) {
      best = i;
      bestGrowth = growth;
    }
  }
  const PixelRect grown = Union(rects[best], rect);
  rects[best] = rects[--count];
  Add(grown);
}

RetainedFrame::RetainedFrame() {
  // Room for a busy screen, so that steady drawing never asks for memory.
  current.reserve(512);
  previous.reserve(512);
  currentText.reserve(16384);
  previousText.reserve(16384);
}

void RetainedFrame::Begin(int canvasWidth, int canvasHeight) {
  if (canvasWidth != width || canvasHeight != height) previousValid = false;
  width = canvasWidth;
  height = canvasHeight;
  current.clear();
  currentText.clear();
}

void RetainedFrame::Add(const DrawItem& item, const char16_t* text, size_t length) {
  current.push_back(item);
  DrawItem& added = current.back();
  added.textStart = static_cast<uint32_t>(currentText.size());
  added.textLength = static_cast<uint32_t>(length);
  if (length > 0) currentText.insert(currentText.end(), text, text + length);
}

bool RetainedFrame::SameItem(const DrawItem& a, const char16_t* aText, const DrawItem& b,
                             const char16_t* bText) const {
  return a.kind == b.kind && a.blend == b.blend && a.red == b.red && a.green == b.green &&
         a.blue == b.blue && a.alpha == b.alpha && a.clip == b.clip && a.x == b.x && a.y == b.y &&
         a.w == b.w && a.h == b.h && a.source == b.source && a.frame == b.frame &&
         a.textLength == b.textLength &&
         (a.textLength == 0 || std::memcmp(aText + a.textStart, bText + b.textStart,
                                           a.textLength * sizeof(char16_t)) == 0);
}

PixelRect RetainedFrame::Bounds(const DrawItem& item, const char16_t* text) const {
  PixelRect touched;
  switch (item.kind) {
    case DrawItem::CLEAR:
      // A clear fills the whole target, within the clip (the scissor) below.
      touched = {0, 0, width, height};
      break;
    case DrawItem::RECT:
      SpanToPixels(item.x, item.x + item.w, touched.x, touched.width);
      SpanToPixels(item.y, item.y + item.h, touched.y, touched.height);
      break;
    case DrawItem::TEXT:
      touched = StringBounds(*static_cast<const Font*>(item.source), text + item.textStart,
                             item.textLength, item.x, item.y, item.w, item.h);
      break;
    case DrawItem::IMAGE:
      touched =
          ImageFrameBounds(*static_cast<const Picture*>(item.source), item.x, item.y, item.frame);
      break;
  }
  return Intersection(Intersection(touched, item.clip), PixelRect{0, 0, width, height});
}

const FrameDamage& RetainedFrame::Finish() {
  damage.Clear();
  const char16_t* newText = currentText.data();
  const char16_t* oldText = previousText.data();
  const size_t oldCount = previousValid ? previous.size() : 0;
  for (size_t i = 0; i < current.size(); ++i) {
    DrawItem& item = current[i];
    if (i < oldCount && SameItem(item, newText, previous[i], oldText)) {
      item.bounds = previous[i].bounds;
      continue;
    }
    item.bounds = Bounds(item, newText);
    damage.Add(item.bounds);
    if (i < oldCount) damage.Add(previous[i].bounds);
  }
  for (size_t i = current.size(); i < oldCount; ++i) damage.Add(previous[i].bounds);
  current.swap(previous);
  currentText.swap(previousText);
  current.clear();
  currentText.clear();
  previousValid = true;
  return damage;
}

void RetainedFrame::PaintItem(GlRenderer& device, const DrawItem& item, const char16_t* text) {
  switch (item.kind) {
    case DrawItem::CLEAR:
      device.ClearTarget(item.x, item.y, item.w);
      break;
    case DrawItem::RECT:
      device.EmitRect(item.x, item.y, item.w, item.h);
      break;
    case DrawItem::TEXT:
      EmitString(device, *static_cast<const Font*>(item.source), text + item.textStart,
                 item.textLength, item.x, item.y, item.w, item.h);
      break;
    case DrawItem::IMAGE:
      EmitImageFrame(device, *static_cast<const Picture*>(item.source), item.x, item.y, item.frame);
      break;
  }
}

void RetainedFrame::Paint(GlRenderer& device, const PixelRect& area) const {
  const char16_t* text = previousText.data();
  PixelRect scissor{-1, -1, -1, -1};
  int blend = -1;
  float red = -1, green = -1, blue = -1, alpha = -1;
  for (const DrawItem& item : previous) {
    if (!item.bounds.Overlaps(area)) continue;
    const PixelRect itemScissor = Intersection(area, item.clip);
    if (itemScissor.Empty()) continue;
    if (!(itemScissor == scissor)) {
      scissor = itemScissor;
      device.SetScissorRect(scissor.x, scissor.y, scissor.width, scissor.height);
    }
    if (item.blend != blend) {
      blend = item.blend;
      device.SetBlendMode(blend);
    }
    if (item.red != red || item.green != green || item.blue != blue || item.alpha != alpha) {
      red = item.red;
      green = item.green;
      blue = item.blue;
      alpha = item.alpha;
      device.SetAlphaLevel(alpha);
      device.SetColorRGB(red, green, blue);
    }
    PaintItem(device, item, text);
  }
  if (scissor.width >= 0) device.SetScissorRect(0, 0, width, height);
}
