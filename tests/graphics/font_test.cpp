/*
 * Loads fonts cut from pictures of 96 equal cells for codes 32 to 127, with or without a one-pixel
 * crop around each cell, and checks where the glyphs lie. It also checks which picture sizes are
 * refused, the lazily loaded default font and string widths. Text drawn through the GL device is
 * compared pixel by pixel with glyphs read straight from the picture with stb_image.
 */
#include "graphics/font.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <string>
#include <vector>

#include "app/resources.h"
#include "graphics/drawing.h"
#include "tests/graphics/gl_test.h"

namespace {

// A font picture as decoded from the data folder, RGBA.
struct FontPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  // Alpha byte of pixel x, y in packed RGBA, for example width 10, x 2, y 1 gives (10 + 2) * 4 + 3
  // = 51. The index is formed in size_t.
  int Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// Requests four channels whatever the file holds, so rgba is always RGBA. A failed load returns an
// empty picture, which callers check before use.
FontPicture ReadFontPicture(const std::string& name) {
  FontPicture picture;
  int depth = 0;
  unsigned char* pixels =
      stbi_load(DataFile(name).c_str(), &picture.width, &picture.height, &depth, 4);
  if (!pixels) return picture;
  picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
  stbi_image_free(pixels);
  return picture;
}

using FontTest = GlTest;

// Uncropped 11-pixel cells put A at 33 * 11 = 363. Cropped 10-pixel cells put it one pixel in, at
// 1 + 330, with an 8-pixel glyph. Code 127 lies 62 cells after A, with a cell stride of width plus
// 2 when cropped.
TEST_F(FontTest, CellFontsMapCodesToCellsWithAndWithoutCrop) {
  struct Case {
    const char16_t* file;
    bool crop;
    int glyphWidth, glyphHeight, xOfA, yOfA;
  };
  // "A" (65) is glyph 33.
  for (const Case& c : {Case{u"tracker_font.png", false, 11, 12, 33 * 11, 0},
                        Case{u"default_font.png", true, 8, 10, 1 + 33 * 10, 1}}) {
    std::shared_ptr<Font> font = LoadCellFont(host, device.get(), c.file, c.crop);
    ASSERT_NE(font, nullptr);
    SCOPED_TRACE(c.crop);
    EXPECT_EQ(font->glyphs.size(), 96u);
    // Codes 31 and 128 fall just outside the 96 cells, so they have no glyph.
    EXPECT_EQ(font->Glyph(31), nullptr);
    EXPECT_EQ(font->Glyph(128), nullptr);
    ASSERT_NE(font->Glyph(65), nullptr);
    const FontGlyph& a = *font->Glyph(65);
    EXPECT_EQ(a.x, c.xOfA);
    EXPECT_EQ(a.y, c.yOfA);
    EXPECT_EQ(a.width, c.glyphWidth);
    EXPECT_EQ(a.height, c.glyphHeight);
    EXPECT_EQ(a.advance, c.glyphWidth);
    EXPECT_EQ(font->Glyph(127)->x, c.xOfA + 62 * (c.glyphWidth + (c.crop ? 2 : 0)));
    EXPECT_EQ(font->lineHeight, c.glyphHeight);
    EXPECT_EQ(font->pageCount, 1);
    EXPECT_EQ(font->firstChar, 32);
  }
}

// Every picture is opaque white, so only its size and the crop decide the result.
TEST_F(FontTest, PicturesTooSmallForTheirCellsGiveNoFont) {
  struct Case {
    int width, height;
    bool crop;
    bool loads;
  };
  TempFolder folder;
  // With 192 cropped, 2-pixel cells shrink to nothing. 192 by 2 fails cropped but loads uncropped
  // with 2 by 2 cells. 960 by 12 cropped gives 8 by 10 glyphs.
  const Case cases[] = {
      {95, 12, false, false},                         // narrower than one pixel a cell
      {95, 12, true, false},  {96, 12, true, false},  // cells of 1 leave nothing after the crop
      {192, 12, true, false}, {192, 2, true, false}, {192, 2, false, true}, {960, 12, true, true},
  };
  for (const Case& c : cases) {
    const std::string name =
        folder.File(std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
    WritePng(name, c.width, c.height,
             std::vector<uint32_t>(static_cast<size_t>(c.width) * c.height, 0xFFFFFFFFu));
    EXPECT_EQ(LoadCellFont(host, device.get(), FromLatin1(name), c.crop) != nullptr, c.loads)
        << c.width << " x " << c.height << (c.crop ? " cropped" : "");
  }
  EXPECT_EQ(LoadCellFont(host, device.get(), FromLatin1(folder.File("missing.png")), false),
            nullptr);
}

// A fresh context has no font. Passing nullptr loads the default and keeps it in
// State().defaultFont, and selecting it again returns the same object.
TEST_F(FontTest, DefaultFontIsLoadedOnceAndSelectedByNone) {
  EXPECT_EQ(drawing.GetDrawFont(), nullptr);
  drawing.SetDrawFont(nullptr);
  std::shared_ptr<Font> first = drawing.GetDrawFont();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lineHeight, 10);  // the default font is the cropped one
  EXPECT_EQ(drawing.State().defaultFont, first);

  std::shared_ptr<Font> tracker = LoadCellFont(host, device.get(), u"tracker_font.png", false);
  drawing.SetDrawFont(tracker);
  EXPECT_EQ(drawing.GetDrawFont(), tracker);
  // Widths add advances: 2 * 11 = 22 with the tracker font and 2 * 8 = 16 with the default. A code
  // with no glyph adds nothing.
  EXPECT_EQ(drawing.StringWidth(u"AB"), 22);
  EXPECT_EQ(drawing.StringWidth(u"A\u00e9B"), 22);  // no glyph, no width
  EXPECT_EQ(drawing.StringWidth(u""), 0);
  drawing.SetDrawFont(nullptr);
  EXPECT_EQ(drawing.GetDrawFont(), first);
  EXPECT_EQ(drawing.StringWidth(u"AB"), 16);
}

// Draws text and compares a region around it with the glyph pixels of the font picture,
// tinted by the draw colour over black.
TEST_F(FontTest, DrawStringPlacesGlyphsByAlignmentAndSkipsMissingCodes) {
  struct Case {
    const char16_t* file;
    bool crop;
    String text;
    float x, y, alignX, alignY;
    // For example "AB" is 22 wide and 12 high in the tracker font. Align 0.5 gives x 100 - 11 = 89
    // and align 1 gives y 50 - 12 = 38. From 50.9 with align 0.5 the y is 44.9, which lands at 44.
    // With the cropped font, 16 wide and 10 high, the pen lands at 92, 40.
    int penX, penY;  // where the first glyph's top-left corner must land
    Rgb color;
  };
  const Rgb white{255, 255, 255};
  const Rgb text{148, 144, 164};
  const Case cases[] = {
      {u"tracker_font.png", false, u"AB", 100, 50, 0, 0, 100, 50, white},
      {u"tracker_font.png", false, u"AB", 100, 50, 0.5f, 0, 89, 50, text},
      {u"tracker_font.png", false, u"AB", 100, 50, 1, 1, 78, 38, white},
      {u"tracker_font.png", false, u"AB", 100.9f, 50.9f, 0, 0.5f, 100, 44, white},
      {u"tracker_font.png", false, u"A\u00e9B", 100, 50, 0.5f, 0, 89, 50, white},
      {u"tracker_font.png", false, u"g[", 300, 300, 0, 0, 300, 300, {143, 31, 87}},
      {u"default_font.png", true, u"AB", 100, 50, 0, 0, 100, 50, white},
      {u"default_font.png", true, u"A\u00e9B", 100, 50, 0.5f, 1, 92, 40, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text.begin(), c.text.end()) << " at " << c.x
                                    << "," << c.y << " align " << c.alignX << "," << c.alignY);
    const FontPicture picture = ReadFontPicture(ToLatin1(c.file));
    ASSERT_FALSE(picture.rgba.empty());
    std::shared_ptr<Font> font = LoadCellFont(host, device.get(), c.file, c.crop);
    ASSERT_NE(font, nullptr);
    drawing.SetDrawFont(font);

    device->BeginFrame();
    drawing.BeginDrawing();
    drawing.ClearScreen(0, 0, 0);
    drawing.SetDrawColor(static_cast<float>(c.color.r), static_cast<float>(c.color.g),
                         static_cast<float>(c.color.b));
    drawing.DrawString(c.text, c.x, c.y, c.alignX, c.alignY);
    drawing.EndDrawing();
    EndFrame();

    // The expected picture: every drawable code's glyph side by side from the pen.
    const int margin = 3;
    // All cells share one size, so A's size serves for every glyph.
    const int glyphW = font->Glyph(65)->width;
    const int glyphH = font->Glyph(65)->height;
    int drawn = 0;
    // Codes without a glyph take no slot, as they add no width in StringWidth.
    for (char16_t unit : c.text) drawn += font->Glyph(unit) ? 1 : 0;
    const int w = drawn * glyphW + 2 * margin;
    const int h = glyphH + 2 * margin;
    std::vector<Rgb> expected(static_cast<size_t>(w) * h);
    int slot = 0;
    for (char16_t unit : c.text) {
      const FontGlyph* glyph = font->Glyph(unit);
      if (!glyph) continue;
      for (int gy = 0; gy < glyphH; ++gy) {
        for (int gx = 0; gx < glyphW; ++gx) {
          const int alpha = picture.Alpha(glyph->x + gx, glyph->y + gy);
          // The font pixels must be fully clear or fully opaque, so each expected pixel is exactly
          // the draw colour or black.
          ASSERT_TRUE(alpha == 0 || alpha == 255);
          const size_t at = static_cast<size_t>(margin + gy) * w + margin + slot * glyphW + gx;
          expected[at] = alpha ? c.color : Rgb{0, 0, 0};
        }
      }
      ++slot;
    }
    const std::vector<Rgb> actual = Region(c.penX - margin, c.penY - margin, w, h);
    int wrong = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      // Reports only the first five mismatches. wrong still counts every one, because it is
      // incremented only when the pixels differ.
      if (actual[i] != expected[i] && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << (c.penX - margin + static_cast<int>(i % w)) << ","
                      << (c.penY - margin + static_cast<int>(i / w)) << " is " << actual[i]
                      << ", expected " << expected[i];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// With no font, DrawString sends no vertices, the width is 0 and the screen stays black.
TEST_F(FontTest, WithoutAFontTextDrawsNothing) {
  ASSERT_EQ(drawing.GetDrawFont(), nullptr);
  device->BeginFrame();
  drawing.BeginDrawing();
  drawing.ClearScreen(0, 0, 0);
  drawing.DrawString(u"Hello", 10, 10);
  drawing.EndDrawing();
  EndFrame();
  EXPECT_EQ(device->FrameStats().flushedVertices, 0);
  EXPECT_EQ(drawing.StringWidth(u"Hello"), 0);
  EXPECT_EQ(Pixel(12, 15), (Rgb{0, 0, 0}));
}

}  // namespace
