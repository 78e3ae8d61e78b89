// Bitmap fonts: a page picture and a glyph per character code.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "graphics/image.h"
#include "graphics/retained_frame.h"
#include "runtime/text.h"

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

// Where the default font comes from: graphics reads no files, so the program installs a loader.
// Without one there is no default font.
using DefaultFontLoader = std::function<std::shared_ptr<Font>()>;
void SetDefaultFontLoader(DefaultFontLoader loader);

// Selects the current font; none selects the default font, loading it first while there is
// none.
void SetDrawFont(std::shared_ptr<Font> font);
std::shared_ptr<Font> GetDrawFont();

// Width of the text in the current font (code units without a glyph add nothing).
float StringWidth(const String& text);

// Draws one line; alignX/alignY 0 = left/top, 0.5 = centred, 1 = right/bottom.
void DrawString(const String& text, float x, float y, float alignX = 0, float alignY = 0);

// The glyph quads of one line of the font on the device, placed as DrawString places them.
void EmitString(GlRenderer& device, const Font& font, const char16_t* text, size_t length, float x,
                float y, float alignX, float alignY);
// The pixels those glyph quads cover (empty without glyphs).
PixelRect StringBounds(const Font& font, const char16_t* text, size_t length, float x, float y,
                       float alignX, float alignY);
