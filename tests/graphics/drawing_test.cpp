/*
 * Checks the drawing context two ways: against a device that only logs its calls as text lines,
 * and against a real GL device whose pixels are read back. BeginDrawing resets colour, alpha,
 * blend and clip and pushes each to the device, while the matrix is sent lazily by the first draw.
 * Setters both store into State() and forward to the device. With no frame begun, RenderDevice()
 * is null, so draws record nothing while setters still store.
 */
#include "graphics/drawing.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/image.h"
#include "tests/graphics/gl_test.h"

namespace {

// A device that writes down the calls the drawing context makes, without any GL.
class RecordingDevice : public GlRenderer {
 public:
  // The same size as the canvas that SetUp sets, so the reset scissor logs as "0 0 640 475".
  RecordingDevice() : GlRenderer(640, 475) {}

  // One line per device call: the call's name, then its values in order. Floats print with the
  // stream's defaults, so 171.6f appears as "171.6" and 255.0f as "255".
  std::vector<std::string> calls;

  // Each override only logs and returns 0, so no GL state is touched.
  int SetColorRGB(float r, float g, float b) override { return Log("color", {r, g, b}); }
  int SetAlphaLevel(float a) override { return Log("alpha", {a}); }
  int SetBlendMode(int mode) override { return Log("blend", {static_cast<float>(mode)}); }
  int SetScissorRect(int x, int y, int w, int h) override {
    return Log("scissor", {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                           static_cast<float>(h)});
  }
  int SetTransformMatrix(float ix, float iy, float jx, float jy, float tx, float ty) override {
    return Log("matrix", {ix, iy, jx, jy, tx, ty});
  }
  int ClearTarget(float r, float g, float b) override { return Log("clear", {r, g, b}); }
  int EmitRect(float x, float y, float w, float h) override { return Log("rect", {x, y, w, h}); }
  int EmitSurface(Surface*, float x, float y) override { return Log("surface", {x, y}); }
  int EmitSurfaceRect(Surface*, float x, float y, int sx, int sy, int sw, int sh) override {
    return Log("surfaceRect", {x, y, static_cast<float>(sx), static_cast<float>(sy),
                               static_cast<float>(sw), static_cast<float>(sh)});
  }

 private:
  int Log(const char* name, std::initializer_list<float> values) {
    std::ostringstream line;
    line << name;
    for (float v : values) line << " " << v;
    calls.push_back(line.str());
    return 0;
  }
};

class DrawingApiTest : public ::testing::Test {
 protected:
  // Runs before each test, so the reset clip covers the full 640 by 475 canvas.
  void SetUp() override { drawing.SetCanvasSize(640, 475); }
  RecordingDevice device;
  DrawingContext drawing{&device};
};

// The first frame leaves red, half alpha, blend 1 and a small clip behind. The second frame must
// undo all of that without being asked.
TEST_F(DrawingApiTest, BeginDrawingResetsTheStateAndTheMatrixReachesTheDeviceOnce) {
  drawing.BeginDrawing();
  drawing.SetDrawColor(10, 20, 30);
  drawing.SetDrawAlpha(0.25f);
  drawing.SetDrawBlend(1);
  drawing.SetDrawClip(1, 2, 3, 4);
  drawing.EndDrawing();
  device.calls.clear();

  drawing.BeginDrawing();
  drawing.FillRect(1, 2, 3, 4);
  drawing.FillRect(5, 6, 7, 8);
  drawing.EndDrawing();
  // The resets come first, then the identity matrix exactly once before the first rect and not
  // again before the second, which is why matrixDirty is 0 afterwards.
  const std::vector<std::string> expected = {
      "color 255 255 255",  "alpha 1",      "blend 0",      "scissor 0 0 640 475",
      "matrix 1 0 0 1 0 0", "rect 1 2 3 4", "rect 5 6 7 8",
  };
  EXPECT_EQ(device.calls, expected);
  const DrawingState& context = drawing.State();
  EXPECT_EQ(context.colorRed, 255);
  EXPECT_EQ(context.alpha, 1);
  EXPECT_EQ(context.blendMode, 0);
  EXPECT_EQ(context.clipWidth, 640);
  EXPECT_EQ(context.matrixDirty, 0);
}

TEST_F(DrawingApiTest, SettersStoreAndForwardTheirValues) {
  drawing.BeginDrawing();
  device.calls.clear();
  // The device receives whole numbers, 10.7 → 10 and 100.9 → 100, while the state keeps the
  // floats. The colour passes through unscaled.
  drawing.SetDrawClip(10.7f, 20.2f, 100.9f, 50.5f);
  drawing.SetDrawColor(171.6f, 37.2f, 104.4f);
  drawing.ClearScreen(1, 2, 3);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"scissor 10 20 100 50",
                                                    "color 171.6 37.2 104.4", "clear 1 2 3"}));
  const DrawingState& context = drawing.State();
  EXPECT_FLOAT_EQ(context.clipX, 10.7f);
  EXPECT_FLOAT_EQ(context.clipHeight, 50.5f);
  EXPECT_FLOAT_EQ(context.colorRed, 171.6f);  // clearing does not change the draw colour
}

// The font holds one glyph, code 65, on a page whose image has only frame 0.
TEST_F(DrawingApiTest, OutsideAFrameNothingIsDrawn) {
  auto image = std::make_shared<Picture>();
  image->surface = std::make_shared<Surface>();
  image->frames.emplace_back(0, 0);
  auto font = std::make_shared<Font>();
  font->pages.push_back(image);
  font->glyphs[65] = FontGlyph{0, 65, 0, 0, 1, 1, 1, 0, 0};
  drawing.SetDrawFont(font);

  EXPECT_EQ(drawing.RenderDevice(), nullptr);
  drawing.FillRect(0, 0, 10, 10);
  drawing.DrawImageFrame(*image, 0, 0, 0);
  drawing.DrawString(u"A", 0, 0);
  drawing.SetDrawColor(1, 2, 3);
  EXPECT_TRUE(device.calls.empty());
  EXPECT_EQ(drawing.State().colorGreen, 2);

  // Inside a frame, a frame number the image does not have draws nothing either.
  drawing.BeginDrawing();
  // Drops the reset calls that BeginDrawing makes, leaving only what the draws below send.
  device.calls.clear();
  drawing.DrawImageFrame(*image, 0, 0, 1);
  drawing.DrawImageFrame(*image, 0, 0, -1);
  EXPECT_TRUE(device.calls.empty());
  drawing.DrawString(u"A", 0, 0);
  EXPECT_EQ(device.calls.size(), 2u);  // the matrix, then the glyph
}

using DrawingFrameTest = GlTest;

// Each frame's BeginDrawing must reset the red, alpha 0.5, blend 1 and 5 by 5 clip left by the
// frame before. Otherwise the full-canvas rect would come out tinted or clipped, and the corner
// pixels would not be white.
TEST_F(DrawingFrameTest, EveryFrameStartsWhiteOpaqueBlendedAndUnclipped) {
  device->BeginFrame();
  drawing.BeginDrawing();
  drawing.SetDrawColor(255, 0, 0);
  drawing.SetDrawAlpha(0.5f);
  drawing.SetDrawBlend(1);
  drawing.SetDrawClip(10, 10, 5, 5);
  drawing.EndDrawing();
  EndFrame();

  device->BeginFrame();
  drawing.BeginDrawing();
  drawing.ClearScreen(0, 0, 0);
  drawing.FillRect(0, 0, 640, 475);
  drawing.EndDrawing();
  EndFrame();
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(Pixel(0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(Pixel(639, 474), (Rgb{255, 255, 255}));
}

}  // namespace
