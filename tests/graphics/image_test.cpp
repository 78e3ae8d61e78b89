/*
 * Tests that LoadImageResource finds pictures by bare name or full path, and that its flags set
 * the reported size, the first frame's offset, the handle and the stored flags. It also tests that
 * DrawImageFrame places a picture by its handle and leaves out padded borders. Test pictures are
 * written as PNG files into a temporary folder, loaded through the GlTest host and device, and
 * then drawn and read back.
 */
#include "graphics/image.h"

#include <gtest/gtest.h>

#include "app/resources.h"
#include "graphics/drawing.h"
#include "tests/graphics/gl_test.h"

namespace {

using ImageTest = GlTest;

TEST_F(ImageTest, LoadsFromTheDataFolderByBareName) {
  // A bare name resolves against the data folder; a name that finds no file gives nullptr.
  std::shared_ptr<Picture> image =
      LoadImageResource(host, device.get(), u"button1.png", DEFAULT_IMAGE_FLAGS);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 32);
  // Only the width is fixed; the height is checked against the surface it came from.
  EXPECT_EQ(image->height, image->surface->GetHeight());
  ASSERT_EQ(image->frames.size(), 1u);
  // With no padding flags, the stored flags say the whole surface is used.
  EXPECT_EQ(image->flags, IMAGE_WHOLE_SURFACE);
  EXPECT_EQ(LoadImageResource(host, device.get(), u"no-such-picture.png", 0), nullptr);
}

TEST_F(ImageTest, FlagsSetSizeFrameAndHandle) {
  struct Case {
    int flags;
    int width, height, frameX, frameY;
    float handleX, handleY;
    int storedFlags;
  };
  TempFolder folder;
  // A 32 x 16 picture of opaque white.
  WritePng(folder.File("block.png"), 32, 16, std::vector<uint32_t>(32 * 16, 0xFFFFFFFFu));
  // Each padding flag trims one pixel from each side: 32 becomes 30 and the frame starts at 1. A
  // mid handle is half the trimmed size, so 30 x 14 gives 15, 7. The stored flags keep the padding
  // bits but never the handle bit.
  const Case cases[] = {
      {0, 32, 16, 0, 0, 0, 0, IMAGE_WHOLE_SURFACE},
      {IMAGE_MID_HANDLE, 32, 16, 0, 0, 16, 8, IMAGE_WHOLE_SURFACE},
      {IMAGE_X_PADDING, 30, 16, 1, 0, 0, 0, IMAGE_X_PADDING},
      {IMAGE_Y_PADDING, 32, 14, 0, 1, 0, 0, IMAGE_Y_PADDING},
      {IMAGE_X_PADDING | IMAGE_Y_PADDING | IMAGE_MID_HANDLE, 30, 14, 1, 1, 15, 7,
       IMAGE_X_PADDING | IMAGE_Y_PADDING},
  };
  for (const Case& c : cases) {
    std::shared_ptr<Picture> image =
        LoadImageResource(host, device.get(), FromLatin1(folder.File("block.png")), c.flags);
    ASSERT_NE(image, nullptr);
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->frames[0].x, c.frameX);
    EXPECT_EQ(image->frames[0].y, c.frameY);
    EXPECT_EQ(image->handleX, c.handleX);
    EXPECT_EQ(image->handleY, c.handleY);
    EXPECT_EQ(image->flags, c.storedFlags);
  }
}

TEST_F(ImageTest, DrawImageFramePlacesTheHandleAndSkipsThePadding) {
  // 12 x 8: a one-pixel green border around red.
  std::vector<uint32_t> pixels(12 * 8, 0xFF0000FFu);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Every pixel on the outer edge is set to opaque green.
      if (x == 0 || y == 0 || x == 11 || y == 7) pixels[y * 12 + x] = 0x00FF00FFu;
    }
  }
  TempFolder folder;
  WritePng(folder.File("framed.png"), 12, 8, pixels);
  const String path = FromLatin1(folder.File("framed.png"));
  // The same file is loaded twice with different flags, to compare the two on one frame.
  std::shared_ptr<Picture> centred = LoadImageResource(host, device.get(), path, IMAGE_MID_HANDLE);
  std::shared_ptr<Picture> padded = LoadImageResource(
      host, device.get(), path, IMAGE_X_PADDING | IMAGE_Y_PADDING | IMAGE_MID_HANDLE);
  ASSERT_NE(centred, nullptr);
  ASSERT_NE(padded, nullptr);

  device->BeginFrame();
  drawing.BeginDrawing();
  drawing.ClearScreen(0, 0, 0);
  // A 12 x 8 picture has its mid handle at 6, 4, so it covers x 94 to 105 and y 96 to 103.
  drawing.DrawImageFrame(*centred, 100, 100, 0);
  // Padding leaves 10 x 6 with handle 5, 3, so it covers x 195 to 204 and y 97 to 102.
  drawing.DrawImageFrame(*padded, 200, 100, 0);
  drawing.EndDrawing();
  EndFrame();

  const Rgb green{0, 255, 0};
  const Rgb red{255, 0, 0};
  const Rgb black{0, 0, 0};
  // Centred on (100, 100): x 94 to 105, y 96 to 103.
  EXPECT_EQ(Pixel(94, 96), green);
  EXPECT_EQ(Pixel(105, 103), green);
  EXPECT_EQ(Pixel(95, 97), red);
  // One pixel past each edge must stay at the cleared black.
  EXPECT_EQ(Pixel(93, 96), black);
  EXPECT_EQ(Pixel(106, 103), black);
  // Padded: only the 10 x 6 red inside, centred on (200, 100).
  EXPECT_EQ(Pixel(195, 97), red);
  EXPECT_EQ(Pixel(204, 102), red);
  EXPECT_EQ(Pixel(194, 97), black);
  EXPECT_EQ(Pixel(205, 102), black);
  // Without padding, this pixel would be the green border row.
  EXPECT_EQ(Pixel(195, 96), black);
}

}  // namespace
