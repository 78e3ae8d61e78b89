// Bitmap fonts: a page picture and a glyph per character code.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "graphics/image.h"
#include "graphics/pixel_rect.h"
#include "graphics/renderer.h"

class FontGlyph {
 public:
  int page = 0;
  int code = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  int xOffset = 0;
  int yOffset = 0;
};

class Font {
 public:
  std::vector<std::shared_ptr<Picture>> pages;
  int pageCount = 0;
  int firstChar = 0;
  float lineHeight = 0;
  std::map<int, FontGlyph> glyphs;

  const FontGlyph* Glyph(int code) const;
};

// A font of 96 equal cells for codes 32-127 in the image; with crop every cell loses a
// one-pixel border. None when there is no image or it is too narrow for 96 cells.
std::shared_ptr<Font> MakeCellFont(std::shared_ptr<Picture> image, bool crop);

// Width of the text in the font (code units without a glyph add nothing).
float TextWidth(const Font& font, const char16_t* text, size_t length);

// The glyph quads of one line of the font on the device, placed as DrawString places them:
// alignX/alignY 0 = left/top, 0.5 = centred, 1 = right/bottom. The device draws with the
// matrix it has.
void EmitString(GlRenderer& device, const Font& font, const char16_t* text, size_t length, float x,
                float y, float alignX, float alignY);
// The pixels those glyph quads cover (empty without glyphs).
PixelRect StringBounds(const Font& font, const char16_t* text, size_t length, float x, float y,
                       float alignX, float alignY);
