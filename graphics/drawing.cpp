#include "graphics/drawing.h"

#include <cmath>

#include "graphics/font.h"
#include "graphics/image.h"

namespace {

GlRenderer* installedDevice = nullptr;
GlRenderer* renderDevice = nullptr;  // only while calls reach the device as they are made
GlRenderer* frameDevice = nullptr;   // the device of the frame being drawn
int canvasWidth = 0;
int canvasHeight = 0;
bool listing = false;
DrawMode drawMode = DrawMode::IMMEDIATE;
FrameDamage painted;

RetainedFrame& Kept() {
  static RetainedFrame frame;
  return frame;
}

// An item with the drawing state it is drawn with.
DrawItem StateItem(DrawItem::Kind kind) {
  const DrawingState& context = GraphicsContext();
  DrawItem item;
  item.kind = kind;
  item.blend = context.blendMode;
  item.red = context.colorRed;
  item.green = context.colorGreen;
  item.blue = context.colorBlue;
  item.alpha = context.alpha;
  item.clip = {static_cast<int>(context.clipX), static_cast<int>(context.clipY),
               static_cast<int>(context.clipWidth), static_cast<int>(context.clipHeight)};
  return item;
}

}  // namespace

DrawingState& GraphicsContext() {
  static DrawingState context;
  return context;
}

void InstallGraphicsDevice(GlRenderer* device) {
  installedDevice = device;
}
GlRenderer* InstalledGraphicsDevice() {
  return installedDevice;
}
GlRenderer* RenderDevice() {
  return renderDevice;
}

int CanvasWidth() {
  return canvasWidth;
}
int CanvasHeight() {
  return canvasHeight;
}
void SetCanvasSize(int width, int height) {
  canvasWidth = width;
  canvasHeight = height;
}

void BeginDrawing(DrawMode mode) {
  DrawingState& context = GraphicsContext();
  drawMode = mode;
  frameDevice = installedDevice;
  renderDevice = mode == DrawMode::IMMEDIATE ? installedDevice : nullptr;
  listing = true;
  if (frameDevice) {
    Kept().Begin(frameDevice->GetWidth(), frameDevice->GetHeight());
  } else {
    Kept().Begin(CanvasWidth(), CanvasHeight());
  }
  context.matrixStackTop = 0;
  context.ix = 1;
  context.iy = 0;
  context.jx = 0;
  context.jy = 1;
  context.tx = 0;
  context.ty = 0;
  context.transformed = 0;
  context.matrixDirty = 1;
  SetDrawColor(255, 255, 255);
  SetDrawAlpha(1);
  SetDrawBlend(0);
  SetDrawClip(0, 0, static_cast<float>(CanvasWidth()), static_cast<float>(CanvasHeight()));
}

const FrameDamage& EndDrawing() {
  painted.Clear();
  if (!listing) return painted;
  listing = false;
  renderDevice = nullptr;
  GlRenderer* device = frameDevice;
  frameDevice = nullptr;
  RetainedFrame& kept = Kept();
  const FrameDamage& changed = kept.Finish();
  if (!device) return painted;
  const PixelRect whole{0, 0, device->GetWidth(), device->GetHeight()};
  switch (drawMode) {
    case DrawMode::IMMEDIATE:
      painted.Add(whole);
      break;
    case DrawMode::CHANGES_ONLY: {
      const FrameMove& move = kept.Move();
      if (changed.Empty() && move.Empty()) break;
      device->BeginFrame();
      if (!move.Empty()) {
        device->CopyFrameRect(move.from.x, move.from.y, move.from.width, move.from.height,
                              move.to.x, move.to.y);
      }
      for (int i = 0; i < changed.count; ++i) kept.Paint(*device, changed.rects[i]);
      device->EndFrame();
      painted = changed;
      painted.Add(move.to);
      break;
    }
    case DrawMode::WHOLE_ON_CHANGE:
      if (changed.Empty() && kept.Move().Empty()) break;
      painted.Add(whole);
      device->BeginFrame();
      kept.Paint(*device, whole);
      device->EndFrame();
      break;
  }
  return painted;
}

void ForgetKeptFrame() {
  Kept().Invalidate();
}

const RetainedFrame& KeptFrame() {
  return Kept();
}

// Outside a frame there is no render device: setters only store their values and drawing
// functions draw nothing.

void SetDrawColor(float r, float g, float b) {
  DrawingState& context = GraphicsContext();
  context.colorRed = r;
  context.colorGreen = g;
  context.colorBlue = b;
  if (renderDevice) renderDevice->SetColorRGB(r, g, b);
}

void SetDrawAlpha(float alpha) {
  GraphicsContext().alpha = alpha;
  if (renderDevice) renderDevice->SetAlphaLevel(alpha);
}

void SetDrawBlend(int mode) {
  GraphicsContext().blendMode = mode;
  if (renderDevice) renderDevice->SetBlendMode(mode);
}

void SetDrawClip(float x, float y, float w, float h) {
  DrawingState& context = GraphicsContext();
  context.clipX = x;
  context.clipY = y;
  context.clipWidth = w;
  context.clipHeight = h;
  if (renderDevice) {
    renderDevice->SetScissorRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                                 static_cast<int>(h));
  }
}

void ClearScreen(float r, float g, float b) {
  if (listing) {
    DrawItem item = StateItem(DrawItem::CLEAR);
    item.x = r;
    item.y = g;
    item.w = b;
    Kept().Add(item);
  }
  if (renderDevice) renderDevice->ClearTarget(r, g, b);
}

void FlushDrawMatrix() {
  DrawingState& context = GraphicsContext();
  if (!context.matrixDirty || !renderDevice) return;
  renderDevice->SetTransformMatrix(context.ix, context.iy, context.jx, context.jy, context.tx,
                                   context.ty);
  context.matrixDirty = 0;
}

void FillRect(float x, float y, float w, float h) {
  if (listing) {
    DrawItem item = StateItem(DrawItem::RECT);
    item.x = x;
    item.y = y;
    item.w = w;
    item.h = h;
    Kept().Add(item);
  }
  if (!renderDevice) return;
  FlushDrawMatrix();
  renderDevice->EmitRect(x, y, w, h);
}

void DrawImageFrame(const Picture& image, float x, float y, int frame) {
  if (!image.surface || frame < 0 || frame >= static_cast<int>(image.frames.size())) return;
  if (listing) {
    DrawItem item = StateItem(DrawItem::IMAGE);
    item.x = x;
    item.y = y;
    item.source = &image;
    item.frame = frame;
    Kept().Add(item);
  }
  if (renderDevice) EmitImageFrame(*renderDevice, image, x, y, frame);
}

void EmitImageFrame(GlRenderer& device, const Picture& image, float x, float y, int frame) {
  if (!image.surface || frame < 0 || frame >= static_cast<int>(image.frames.size())) return;
  FlushDrawMatrix();
  const PictureFrame& f = image.frames[static_cast<size_t>(frame)];
  if (image.flags & IMAGE_WHOLE_SURFACE) {
    device.EmitSurface(image.surface.get(), x - image.handleX, y - image.handleY);
  } else {
    device.EmitSurfaceRect(image.surface.get(), x - image.handleX, y - image.handleY, f.x, f.y,
                           image.width, image.height);
  }
}

PixelRect ImageFrameBounds(const Picture& image, float x, float y, int frame) {
  if (!image.surface || frame < 0 || frame >= static_cast<int>(image.frames.size())) {
    return PixelRect();
  }
  const bool whole = (image.flags & IMAGE_WHOLE_SURFACE) != 0;
  const int w = whole ? image.surface->GetWidth() : image.width;
  const int h = whole ? image.surface->GetHeight() : image.height;
  const float left = x - image.handleX;
  const float top = y - image.handleY;
  PixelRect bounds;
  SpanToPixels(left, left + static_cast<float>(w), bounds.x, bounds.width);
  SpanToPixels(top, top + static_cast<float>(h), bounds.y, bounds.height);
  return bounds;
}

void RecordString(const Font& font, const char16_t* text, size_t length, float x, float y,
                  float alignX, float alignY) {
  if (listing) {
    DrawItem item = StateItem(DrawItem::TEXT);
    item.x = x;
    item.y = y;
    item.w = alignX;
    item.h = alignY;
    item.source = &font;
    Kept().Add(item, text, length);
  }
  if (renderDevice) EmitString(*renderDevice, font, text, length, x, y, alignX, alignY);
}
