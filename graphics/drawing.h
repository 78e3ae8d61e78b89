// The drawing API: free functions over the one process-wide graphics context.
#pragma once

#include <memory>

#include "graphics/renderer.h"
#include "graphics/retained_frame.h"

class Font;
class Picture;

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

// The process-wide graphics context.
DrawingState& GraphicsContext();

// The device used by the loaders (set once at start-up) and the device drawing functions talk
// to (set only between BeginDrawing and EndDrawing).
void InstallGraphicsDevice(GlRenderer* device);
GlRenderer* InstalledGraphicsDevice();
GlRenderer* RenderDevice();

// The window size as its owner last set it.
int CanvasWidth();
int CanvasHeight();
void SetCanvasSize(int width, int height);

// A frame's drawing. Every frame is also kept as a list of items (graphics/retained_frame.h);
// the mode says whether the calls reach the device as they are made or only at the end, and
// then whether the whole frame or only what changed since the last frame is painted. The end
// returns the rectangles of the device's picture that were painted (none when nothing
// changed). In the listing modes the device's frame is begun and ended by EndDrawing, and only
// when something is painted: an unchanged frame makes no GL call at all (setting the viewport
// alone can cost the window system a round trip).
void BeginDrawing(DrawMode mode = DrawMode::IMMEDIATE);
const FrameDamage& EndDrawing();
// Forgets the kept frame: the next frame counts as changed everywhere it draws (after the
// device's picture was lost or must be shown again in full).
void ForgetKeptFrame();
// The kept list of the last finished frame.
const RetainedFrame& KeptFrame();
// Lists a line of text of the font (DrawString's work once it has the current font).
void RecordString(const Font& font, const char16_t* text, size_t length, float x, float y,
                  float alignX, float alignY);
void SetDrawColor(float r, float g, float b);
void SetDrawAlpha(float alpha);
void SetDrawBlend(int mode);
void SetDrawClip(float x, float y, float w, float h);
void ClearScreen(float r, float g, float b);
void FlushDrawMatrix();
void FillRect(float x, float y, float w, float h);
void DrawImageFrame(const Picture& image, float x, float y, int frame);
