#include "graphics/retained_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/renderer.h"

namespace {

long long Area(const PixelRect& r) {
  return r.Empty() ? 0 : static_cast<long long>(r.width) * r.height;
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
  return inner.Empty() || (inner.x >= outer.x && inner.y >= outer.y &&
                           inner.x + inner.width <= outer.x + outer.width &&
                           inner.y + inner.height <= outer.y + outer.height);
}

PixelRect Shifted(const PixelRect& r, int dy) {
  return r.Empty() ? r : PixelRect{r.x, r.y + dy, r.width, r.height};
}

// The same item drawn dy pixels higher: everything equal but the vertical position.
bool SameButHigher(const DrawItem& moved, const char16_t* movedText, const DrawItem& item,
                   const char16_t* itemText, float& dy) {
  if (moved.kind != DrawItem::TEXT || item.kind != DrawItem::TEXT) return false;
  if (moved.blend != item.blend || moved.red != item.red || moved.green != item.green ||
      moved.blue != item.blue || moved.alpha != item.alpha || !(moved.clip == item.clip) ||
      moved.x != item.x || moved.w != item.w || moved.h != item.h || moved.source != item.source ||
      moved.textLength != item.textLength) {
    return false;
  }
  dy = item.y - moved.y;
  return std::memcmp(movedText + moved.textStart, itemText + item.textStart,
                     moved.textLength * sizeof(char16_t)) == 0;
}

}  // namespace

namespace {

// Two rectangles are painted and shown as one when they overlap or when the one around both
// is not much larger than the two: each rectangle costs a scissor change and a copy to the
// window of its own.
bool WorthMerging(const PixelRect& a, const PixelRect& b) {
  return a.Overlaps(b) || Area(Union(a, b)) * 2 <= (Area(a) + Area(b)) * 3;
}

}  // namespace

void FrameDamage::Add(PixelRect rect) {
  if (rect.Empty()) return;
  // Merging can make the grown rectangle meet others: repeat until none does.
  for (bool merged = true; merged;) {
    merged = false;
    for (int i = 0; i < count; ++i) {
      if (WorthMerging(rects[i], rect)) {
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
  same.reserve(512);
  matched.reserve(512);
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
  move = FrameMove();
  const char16_t* newText = currentText.data();
  const char16_t* oldText = previousText.data();
  const size_t oldCount = previousValid ? previous.size() : 0;
  same.assign(current.size(), 0);
  for (size_t i = 0; i < current.size(); ++i) {
    DrawItem& item = current[i];
    if (i < oldCount && SameItem(item, newText, previous[i], oldText)) {
      item.bounds = previous[i].bounds;
      same[i] = 1;
    } else {
      item.bounds = Bounds(item, newText);
    }
  }
  if (!(previousValid && previous.size() == current.size() && FindMove())) {
    for (size_t i = 0; i < current.size(); ++i) {
      if (same[i]) continue;
      damage.Add(current[i].bounds);
      if (i < oldCount) damage.Add(previous[i].bounds);
    }
    for (size_t i = current.size(); i < oldCount; ++i) damage.Add(previous[i].bounds);
  }
  current.swap(previous);
  currentText.swap(previousText);
  current.clear();
  currentText.clear();
  previousValid = true;
  return damage;
}

// Lines of text that moved up by the same distance and the same number of items in the list
// (rows of a list scrolling by one) are moved as pixels instead of being painted again.
//
// After the copy, a pixel p of the destination shows what the last frame showed at p + dy. It
// shows what this frame shows there when every item that covers p now and every item that
// covered p + dy before is either one of the moved pairs (equal but for the height) or an
// unchanged clear or rectangle below all of them (which covers p exactly when it covers p + dy,
// away from a rectangle's top and bottom edges). Every other item that reaches into the
// destination is painted again there. Outside the destination the usual comparison holds.
bool RetainedFrame::FindMove() {
  const size_t n = current.size();
  const char16_t* newText = currentText.data();
  const char16_t* oldText = previousText.data();
  constexpr size_t kMaxStride = 16;
  size_t stride = 0;
  float dy = 0;
  for (size_t i = 0; i < n && stride == 0; ++i) {
    if (same[i] || current[i].kind != DrawItem::TEXT) continue;
    for (size_t d = 1; d <= kMaxStride && i + d < n; ++d) {
      float candidate = 0;
      if (SameButHigher(current[i], newText, previous[i + d], oldText, candidate) &&
          candidate > 0 && candidate == std::floor(candidate)) {
        stride = d;
        dy = candidate;
        break;
      }
    }
  }
  if (stride == 0) return false;

  matched.assign(n, 0);
  int pairs = 0;
  size_t firstMatched = n;
  PixelRect from;
  for (size_t i = 0; i + stride < n; ++i) {
    float candidate = 0;
    if (same[i] || !SameButHigher(current[i], newText, previous[i + stride], oldText, candidate) ||
        candidate != dy) {
      continue;
    }
    matched[i] = 1;
    ++pairs;
    if (firstMatched == n) firstMatched = i;
    from = Union(from, previous[i + stride].bounds);
  }
  const int shift = static_cast<int>(dy);
  const PixelRect to = Intersection(Shifted(from, -shift), PixelRect{0, 0, width, height});
  const PixelRect area = Union(from, to);
  if (pairs < 4 || to.Empty() || !(to == Shifted(from, -shift))) return false;
  for (size_t i = 0; i < n; ++i) {
    // A clip that cuts the moved area would cut the copy differently from the items.
    if (matched[i] && !Contains(current[i].clip, area)) return false;
  }

  // An item below every moved item and the same in both frames: a clear covers p exactly when
  // it covers p + dy; so does a rectangle, except in the strips of dy pixels above its top and
  // bottom edges, which are painted again.
  const auto steady = [&](size_t k) {
    const DrawItem& item = current[k];
    if (!same[k] || k >= firstMatched || !Contains(item.clip, area)) return false;
    if (item.kind == DrawItem::CLEAR) return true;
    if (item.kind != DrawItem::RECT) return false;
    const PixelRect& b = item.bounds;
    damage.Add(Intersection(to, PixelRect{b.x, b.y - shift, b.width, shift}));
    damage.Add(Intersection(to, PixelRect{b.x, b.y + b.height - shift, b.width, shift}));
    return true;
  };

  // The strip the moved lines leave: below the destination, inside the source.
  damage.Add(Intersection(from, PixelRect{from.x, to.y + to.height, from.width, shift}));
  for (size_t k = 0; k < n; ++k) {
    const DrawItem& now = current[k];
    const DrawItem& before = previous[k];
    const bool movedHere = matched[k] != 0;
    const bool movedFromHere = k >= stride && matched[k - stride] != 0;
    // Outside the destination: the usual comparison.
    if (!same[k]) {
      if (!movedHere) damage.Add(now.bounds);
      if (!Contains(to, before.bounds)) damage.Add(before.bounds);
    }
    if (steady(k)) continue;
    // Inside the destination: what covers it now, and what the copy brought into it.
    if (!movedHere) damage.Add(Intersection(now.bounds, to));
    if (!movedFromHere) damage.Add(Intersection(Shifted(before.bounds, -shift), to));
  }
  move.from = from;
  move.to = to;
  return true;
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
