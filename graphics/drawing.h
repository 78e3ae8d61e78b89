// The drawing context: what a frame is drawn with (colour, alpha, blend, clip, matrix, font),
// the device it reaches, the canvas size and the kept list of the last frame. The program's
// wiring owns one next to its renderer and passes it to what draws and what loads pictures.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "graphics/retained_frame.h"
#include "runtime/text.h"

class DrawingState {
 public:
  std::shared_ptr<Font> defaultFont;
  std::shared_ptr<Font> font;
  int matrixStackTop = 0;
  float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;
  int transformed = 0;
  int matrixDirty = 0;
  float colorRed = 0, colorGreen = 0, colorBlue = 0;
  float alpha = 0;
  int blendMode = 0;
  float clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
  float matrixStack[192] = {};
};

class DrawingContext {
 public:
  // Where the default font comes from: graphics reads no files, so the program gives a loader.
  // Without one there is no default font.
  using FontLoader = std::function<std::shared_ptr<Font>()>;

  explicit DrawingContext(GlRenderer* device = nullptr);
  DrawingContext(const DrawingContext&) = delete;
  DrawingContext& operator=(const DrawingContext&) = delete;

  // The device pictures are made on and frames are drawn to (none: frames are only listed).
  void SetDevice(GlRenderer* device) { this->device = device; }
  GlRenderer* Device() const { return device; }
  // The device drawing calls reach as they are made: only between BeginDrawing and EndDrawing
  // of an immediate frame.
  GlRenderer* RenderDevice() const { return renderDevice; }

  // The canvas size as the window's owner last set it.
  int CanvasWidth() const { return canvasWidth; }
  int CanvasHeight() const { return canvasHeight; }
  void SetCanvasSize(int width, int height);

  // A frame's drawing. Every frame is also kept as a list of items (graphics/retained_frame.h);
  // the mode says whether the calls reach the device as they are made or only at the end, and
  // then whether the whole frame or only what changed since the last frame is painted. The end
  // returns the rectangles of the device's picture that were painted (none when nothing
  // changed). In the listing modes the device's frame is begun and ended by EndDrawing, and
  // only when something is painted: an unchanged frame makes no GL call at all (setting the
  // viewport alone can cost the window system a round trip).
  void BeginDrawing(DrawMode mode = DrawMode::IMMEDIATE);
  const FrameDamage& EndDrawing();
  // Forgets the kept frame: the next frame counts as changed everywhere it draws (after the
  // device's picture was lost or must be shown again in full).
  void ForgetKeptFrame() { kept.Invalidate(); }
  // The kept list of the last finished frame.
  const RetainedFrame& KeptFrame() const { return kept; }

  const DrawingState& State() const { return state; }

  // Outside a frame there is no render device: setters only store their values and drawing
  // functions draw nothing.
  void SetDrawColor(float r, float g, float b);
  void SetDrawAlpha(float alpha);
  void SetDrawBlend(int mode);
  void SetDrawClip(float x, float y, float w, float h);
  void ClearScreen(float r, float g, float b);
  void FlushDrawMatrix();
  void FillRect(float x, float y, float w, float h);
  void DrawImageFrame(const Picture& image, float x, float y, int frame);

  void SetDefaultFontLoader(FontLoader loader) { fontLoader = std::move(loader); }
  // Selects the current font; none selects the default font, loading it first while there is
  // none.
  void SetDrawFont(std::shared_ptr<Font> font);
  const std::shared_ptr<Font>& GetDrawFont() const { return state.font; }
  // Width of the text in the current font (code units without a glyph add nothing).
  float StringWidth(const String& text) const;
  // Draws one line in the current font; alignX/alignY 0 = left/top, 0.5 = centred,
  // 1 = right/bottom.
  void DrawString(const String& text, float x, float y, float alignX = 0, float alignY = 0);
  // Lists a line of text of the font (DrawString's work once it has the current font).
  void RecordString(const Font& font, const char16_t* text, size_t length, float x, float y,
                    float alignX, float alignY);

 private:
  // An item with the drawing state it is drawn with.
  DrawItem StateItem(DrawItem::Kind kind) const;

  DrawingState state;
  GlRenderer* device = nullptr;
  GlRenderer* renderDevice = nullptr;  // only while calls reach the device as they are made
  GlRenderer* frameDevice = nullptr;   // the device of the frame being drawn
  int canvasWidth = 0;
  int canvasHeight = 0;
  bool listing = false;
  DrawMode drawMode = DrawMode::IMMEDIATE;
  FrameDamage painted;
  RetainedFrame kept;
  FontLoader fontLoader;
};
