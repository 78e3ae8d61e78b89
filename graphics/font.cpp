/*
 * Builds bitmap fonts and lays out one line of text with them. MakeCellFont cuts a single picture
 * into 96 equal glyph cells. The current font and a lazily loaded default font live in the shared
 * GraphicsContext state. PlaceGlyphs computes each glyph's pen position the same way for
 * EmitString and StringBounds, so drawn quads and measured bounds agree, while TextWidth feeds
 * both alignment and StringWidth. SetDrawFont(nullptr) can only yield a font once a loader is
 * installed with SetDefaultFontLoader.
 */
#include "graphics/font.h"

#include <utility>

#include "graphics/drawing.h"

namespace {

constexpr int CELL_FONT_FIRST = 32;
constexpr int CELL_FONT_COUNT = 96;

// Empty until SetDefaultFontLoader installs one; SetDrawFont calls it only while the drawing state
// has no default font.
DefaultFontLoader defaultFontLoader;

}  // namespace

// Returns null for codes the font has no glyph for; every caller here skips those code units.
const FontGlyph* Font::Glyph(int code) const {
  auto it = glyphs.find(code);
  return it == glyphs.end() ? nullptr : &it->second;
}

std::shared_ptr<Font> MakeCellFont(std::shared_ptr<Picture> image, bool crop) {
  if (!image) return nullptr;
  // A 960 by 12 picture gives cells of 10 pixels; with crop each glyph is 8 by 10, starting one
  // pixel inside its cell.
  const int cellWidth = image->width / CELL_FONT_COUNT;
  // A picture narrower than one pixel per cell (or with cells too small for the crop) holds
  // no font.
  const int c = crop ? 1 : 0;
  const int glyphWidth = cellWidth - 2 * c;
  const int glyphHeight = image->height - 2 * c;
  if (cellWidth <= 0 || glyphWidth <= 0 || glyphHeight <= 0) return nullptr;
  // Since cellWidth is width / 96, columns is at least 96, so every cell lies in the first row and
  // y is just the crop inset.
  const int columns = image->width / cellWidth;
  const int cellHeight = image->height;

  auto font = std::make_shared<Font>();
  for (int i = 0; i < CELL_FONT_COUNT; ++i) {
    FontGlyph glyph;
    glyph.page = 0;
    glyph.code = CELL_FONT_FIRST + i;
    // In the 960-wide cropped example, 'A' (code 65, i = 33) starts at x = 1 + 10 * 33 = 331.
    glyph.x = c + cellWidth * (i % columns);
    glyph.y = c + cellHeight * (i / columns);
    glyph.width = glyphWidth;
    glyph.height = glyphHeight;
    // The advance is the glyph width, so cropped glyphs are laid side by side without the border
    // pixels between them.
    glyph.advance = glyphWidth;
    font->glyphs.emplace(glyph.code, glyph);  // a code already present keeps its first glyph
  }
  font->pages.push_back(std::move(image));
  font->pageCount = 1;
  font->firstChar = CELL_FONT_FIRST;
  // PlaceGlyphs scales this by alignY to place the line vertically.
  font->lineHeight = static_cast<float>(glyphHeight);
  return font;
}

void SetDefaultFontLoader(DefaultFontLoader loader) {
  defaultFontLoader = std::move(loader);
}

void SetDrawFont(std::shared_ptr<Font> font) {
  DrawingState& context = GraphicsContext();
  if (!font) {
    // A loader that returns null is tried again on the next call; with no loader at all, the
    // current font becomes null.
    if (!context.defaultFont && defaultFontLoader) context.defaultFont = defaultFontLoader();
    font = context.defaultFont;
  }
  context.font = std::move(font);
}

std::shared_ptr<Font> GetDrawFont() {
  return GraphicsContext().font;
}

namespace {

// Sums advances per UTF-16 code unit; xOffset and page validity play no part here.
float TextWidth(const Font& font, const char16_t* text, size_t length) {
  float width = 0;
  for (size_t i = 0; i < length; ++i) {
    if (const FontGlyph* glyph = font.Glyph(text[i])) width += static_cast<float>(glyph->advance);
  }
  return width;
}

// Calls place(page, glyph, left, top) for every glyph of the line that has a picture, at the
// pen positions DrawString uses: whole pixels, advancing by each glyph's advance.
template <typename Place>
void PlaceGlyphs(const Font& font, const char16_t* text, size_t length, float x, float y,
                 float alignX, float alignY, Place place) {
  // Left-aligned text (the common case) needs no measuring.
  const float width = alignX != 0 ? TextWidth(font, text, length) : 0.0f;
  // Alignment is applied before truncating to whole pixels: x = 100, width 40 and alignX 0.5 give
  // penX = 80.
  int penX = static_cast<int>(x - width * alignX);
  const int penY = static_cast<int>(y - font.lineHeight * alignY);
  for (size_t i = 0; i < length; ++i) {
    const FontGlyph* glyph = font.Glyph(text[i]);
    if (!glyph) continue;
    // Glyphs whose page index is out of range, or whose page has no surface or frames, draw
    // nothing and do not move the pen.
    if (glyph->page < 0 || glyph->page >= static_cast<int>(font.pages.size())) continue;
    const Picture* page = font.pages[static_cast<size_t>(glyph->page)].get();
    if (!page || !page->surface || page->frames.empty()) continue;
    // The page's handle is subtracted, so a page picture with a mid handle shifts every glyph up
    // and left by half the page size.
    place(*page, *glyph, static_cast<float>(penX + glyph->xOffset) - page->handleX,
          static_cast<float>(penY + glyph->yOffset) - page->handleY);
    penX += glyph->advance;
  }
}

}  // namespace

float StringWidth(const String& text) {
  const Font* font = GraphicsContext().font.get();
  return font ? TextWidth(*font, text.data(), text.size()) : 0.0f;
}

void EmitString(GlRenderer& device, const Font& font, const char16_t* text, size_t length, float x,
                float y, float alignX, float alignY) {
  PlaceGlyphs(font, text, length, x, y, alignX, alignY,
              [&device](const Picture& page, const FontGlyph& glyph, float left, float top) {
                // Glyph rectangles are relative to the page's first frame, so a padded page whose
                // frame sits at (1, 1) reads each glyph one pixel further in.
                const PictureFrame& frame = page.frames[0];
                FlushDrawMatrix();
                device.EmitSurfaceRect(page.surface.get(), left, top, glyph.x + frame.x,
                                       glyph.y + frame.y, glyph.width, glyph.height);
              });
}

PixelRect StringBounds(const Font& font, const char16_t* text, size_t length, float x, float y,
                       float alignX, float alignY) {
  // Starts empty; Union returns the other rectangle while one is empty, so text with no placed
  // glyph yields an empty result.
  PixelRect bounds;
  PlaceGlyphs(font, text, length, x, y, alignX, alignY,
              [&bounds](const Picture&, const FontGlyph& glyph, float left, float top) {
                PixelRect quad;
                SpanToPixels(left, left + static_cast<float>(glyph.width), quad.x, quad.width);
                SpanToPixels(top, top + static_cast<float>(glyph.height), quad.y, quad.height);
                bounds = Union(bounds, quad);
              });
  return bounds;
}

void DrawString(const String& text, float x, float y, float alignX, float alignY) {
  const Font* font = GraphicsContext().font.get();
  // With no current font, nothing is recorded.
  if (!font) return;
  RecordString(*font, text.data(), text.size(), x, y, alignX, alignY);
}
