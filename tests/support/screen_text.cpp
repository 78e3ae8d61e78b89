/*
 * Turns a recorded list of drawing calls back into what appears on screen, and reads text from
 * pixels. ScreenItems walks the calls keeping the current colour, and merges glyphs drawn side by
 * side on one row from the font surface into text items; ScreenTexts and TextAt filter that list,
 * and Describe prints an item. FontShapes loads the font picture once as an alpha mask per
 * character, and matches cells of ink on a rendered screen against them.
 */
#include "tests/support/screen_text.h"

#include <stb_image.h>

#include <cstdio>

char GlyphCharacter(int srcX) {
  // The font strip holds one cell per code from FONT_FIRST_CODE on, so the source x picks the
  // cell: srcX = 3 × FONT_CELL_WIDTH gives FONT_FIRST_CODE + 3.
  return static_cast<char>(FONT_FIRST_CODE + srcX / FONT_CELL_WIDTH);
}

std::vector<ScreenItem> ScreenItems(const std::vector<GraphicsCall>& calls,
                                    const Surface* fontSurface) {
  std::vector<ScreenItem> items;
  float r = 0, g = 0, b = 0;
  // Whether the last item is a text that the next glyph may continue.
  bool textOpen = false;
  for (const GraphicsCall& call : calls) {
    switch (call.op) {
      case GraphicsOp::Color:
        r = call.x;
        g = call.y;
        b = call.w;
        // A colour change ends the current text even if the next glyph sits right after it, so
        // runs of different colours stay separate items.
        textOpen = false;
        break;
      case GraphicsOp::Rect: {
        ScreenItem item;
        item.kind = ScreenItem::kRect;
        item.x = call.x;
        item.y = call.y;
        item.w = call.w;
        item.h = call.h;
        item.r = r;
        item.g = g;
        item.b = b;
        items.push_back(item);
        textOpen = false;
        break;
      }
      case GraphicsOp::SurfaceRect:
      case GraphicsOp::Surface: {
        // Only part-of-surface draws from the font surface are glyphs; a whole-surface draw, or a
        // draw from another surface, becomes an image.
        const bool glyph = call.op == GraphicsOp::SurfaceRect && call.surface == fontSurface;
        if (glyph && textOpen) {
          ScreenItem& text = items.back();
          // The next glyph must sit exactly one cell right of the last character, on the same y: a
          // 3-character text at x 100 with 8-pixel cells continues only at x 124.
          const float nextX = text.x + FONT_CELL_WIDTH * static_cast<float>(text.text.size());
          if (call.y == text.y && call.x == nextX) {
            text.text += GlyphCharacter(call.srcX);
            break;
          }
        }
        ScreenItem item;
        item.kind = glyph ? ScreenItem::kText : ScreenItem::kImage;
        item.x = call.x;
        item.y = call.y;
        item.r = r;
        item.g = g;
        item.b = b;
        if (glyph) item.text = std::string(1, GlyphCharacter(call.srcX));
        items.push_back(item);
        textOpen = glyph;
        break;
      }
      case GraphicsOp::Transform:
        // The drawing context hands its matrix over before the first shape of a frame; it does not
        // interrupt a text.
        break;
      // Clear, Alpha, Blend and Scissor break a text run but add no item.
      default:
        textOpen = false;
        break;
    }
  }
  return items;
}

std::vector<ScreenItem> ScreenTexts(const std::vector<GraphicsCall>& calls,
                                    const Surface* fontSurface) {
  std::vector<ScreenItem> texts;
  for (const ScreenItem& item : ScreenItems(calls, fontSurface)) {
    if (item.kind == ScreenItem::kText) texts.push_back(item);
  }
  return texts;
}

const ScreenItem* TextAt(const std::vector<ScreenItem>& items, float x, float y) {
  const ScreenItem* found = nullptr;
  for (const ScreenItem& item : items) {
    // Later matches overwrite earlier ones, so the last text drawn at exactly (x, y) is returned;
    // null if there is none.
    if (item.kind == ScreenItem::kText && item.x == x && item.y == y) found = &item;
  }
  return found;
}

std::string Describe(const ScreenItem& item) {
  // Numbers print with %g, so 1.0 shows as 1 and 0.5 as 0.5.
  char line[256];
  switch (item.kind) {
    case ScreenItem::kRect:
      std::snprintf(line, sizeof line, "rect %g,%g,%g %g,%g,%g,%g", item.r, item.g, item.b, item.x,
                    item.y, item.w, item.h);
      return line;
    case ScreenItem::kText:
      std::snprintf(line, sizeof line, "text %g,%g,%g %g,%g ", item.r, item.g, item.b, item.x,
                    item.y);
      return line + item.text;
    case ScreenItem::kImage:
      std::snprintf(line, sizeof line, "image %g,%g,%g %g,%g", item.r, item.g, item.b, item.x,
                    item.y);
      return line;
  }
  return std::string();
}

FontShapes::FontShapes(const std::string& pngPath) {
  int width = 0, height = 0, depth = 0;
  unsigned char* pixels = stbi_load(pngPath.c_str(), &width, &height, &depth, 4);
  if (!pixels) return;
  // A picture too small to hold every cell leaves shapes empty, so CharacterAt then finds no
  // match.
  if (width >= FONT_CODE_COUNT * FONT_CELL_WIDTH && height >= FONT_CELL_HEIGHT) {
    for (int code = 0; code < FONT_CODE_COUNT; ++code) {
      std::vector<bool> shape(FONT_CELL_WIDTH * FONT_CELL_HEIGHT);
      for (int y = 0; y < FONT_CELL_HEIGHT; ++y) {
        for (int x = 0; x < FONT_CELL_WIDTH; ++x) {
          // Cell code starts code × FONT_CELL_WIDTH pixels across; each pixel takes 4 bytes
          // because stbi_load was asked for 4 channels.
          const size_t at = (static_cast<size_t>(y) * width + code * FONT_CELL_WIDTH + x) * 4;
          // A pixel counts as ink when its alpha is above 0, whatever its colour.
          shape[static_cast<size_t>(y * FONT_CELL_WIDTH + x)] = pixels[at + 3] > 0;
        }
      }
      shapes.push_back(shape);
    }
  }
  stbi_image_free(pixels);
}

char FontShapes::CharacterAt(const InkTest& ink, int x, int y) const {
  std::vector<bool> cell(FONT_CELL_WIDTH * FONT_CELL_HEIGHT);
  for (int py = 0; py < FONT_CELL_HEIGHT; ++py) {
    for (int px = 0; px < FONT_CELL_WIDTH; ++px) {
      cell[static_cast<size_t>(py * FONT_CELL_WIDTH + px)] = ink(x + px, y + py);
    }
  }
  // Only an exact match of every pixel is accepted; a single differing pixel gives
  // UNREADABLE_CHARACTER.
  for (size_t code = 0; code < shapes.size(); ++code) {
    if (shapes[code] == cell) return static_cast<char>(FONT_FIRST_CODE + code);
  }
  return UNREADABLE_CHARACTER;
}

std::string FontShapes::TextAt(const InkTest& ink, int x, int y, int count) const {
  std::string text;
  // Characters are read at fixed steps of one cell width, so the text must lie on that grid,
  // starting at x.
  for (int i = 0; i < count; ++i) text += CharacterAt(ink, x + FONT_CELL_WIDTH * i, y);
  return text;
}
