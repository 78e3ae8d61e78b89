/*
 * Lists each drawing call of a frame as a DrawItem in the kept RetainedFrame, carrying the current
 * colour, alpha, blend and clip. In immediate mode it also forwards each call to the render device
 * at once. BeginDrawing resets the transform and state and starts the list. EndDrawing finishes
 * the list and, in the listing modes, paints only when something changed, returning the painted
 * rectangles. Setters always store their values, so they can be called outside a frame.
 */
#include "graphics/drawing.h"

#include <utility>

DrawingContext::DrawingContext(GlRenderer* device) : device(device) {}

void DrawingContext::SetCanvasSize(int width, int height) {
  canvasWidth = width;
  canvasHeight = height;
}

DrawItem DrawingContext::StateItem(DrawItem::Kind kind) const {
  DrawItem item;
  item.kind = kind;
  item.blend = state.blendMode;
  item.red = state.colorRed;
  item.green = state.colorGreen;
  item.blue = state.colorBlue;
  item.alpha = state.alpha;
  // Clip floats are truncated, for example 10.7 becomes 10.
  item.clip = {static_cast<int>(state.clipX), static_cast<int>(state.clipY),
               static_cast<int>(state.clipWidth), static_cast<int>(state.clipHeight)};
  return item;
}

void DrawingContext::BeginDrawing(DrawMode mode) {
  drawMode = mode;
  frameDevice = device;
  // Only IMMEDIATE forwards calls as they are made; the other modes only list until EndDrawing.
  renderDevice = mode == DrawMode::IMMEDIATE ? device : nullptr;
  listing = true;
  if (frameDevice) {
    // Without a device, the list is sized to the canvas instead.
    kept.Begin(frameDevice->GetWidth(), frameDevice->GetHeight());
  } else {
    kept.Begin(canvasWidth, canvasHeight);
  }
  // The transform is reset to identity and marked dirty, so the first draw sends the matrix to the
  // device.
  state.matrixStackTop = 0;
  state.ix = 1;
  state.iy = 0;
  state.jx = 0;
  state.jy = 1;
  state.tx = 0;
  state.ty = 0;
  state.transformed = 0;
  state.matrixDirty = 1;
  // The defaults (opaque white, blend 0, clip of the whole canvas) go through the setters, so an
  // immediate device receives them too.
  SetDrawColor(255, 255, 255);
  SetDrawAlpha(1);
  SetDrawBlend(0);
  SetDrawClip(0, 0, static_cast<float>(canvasWidth), static_cast<float>(canvasHeight));
}

const FrameDamage& DrawingContext::EndDrawing() {
  painted.Clear();
  // A second EndDrawing without a BeginDrawing returns an empty result.
  if (!listing) return painted;
  listing = false;
  renderDevice = nullptr;
  GlRenderer* target = frameDevice;
  frameDevice = nullptr;
  // The list is finished even without a device, so the next frame is compared against it.
  const FrameDamage& changed = kept.Finish();
  if (!target) return painted;
  const PixelRect whole{0, 0, target->GetWidth(), target->GetHeight()};
  switch (drawMode) {
    case DrawMode::IMMEDIATE:
      painted.Add(whole);
      break;
    case DrawMode::CHANGES_ONLY: {
      const FrameMove& move = kept.Move();
      // With nothing changed and nothing moved, the device frame is never begun and no GL call is
      // made.
      if (changed.Empty() && move.Empty()) break;
      target->BeginFrame();
      // The copy runs before the changed rectangles are painted, so the copy cannot overwrite
      // them.
      if (!move.Empty()) {
        target->CopyFrameRect(move.from.x, move.from.y, move.from.width, move.from.height,
                              move.to.x, move.to.y);
      }
      for (int i = 0; i < changed.count; ++i) kept.Paint(*target, changed.rects[i]);
      target->EndFrame();
      painted = changed;
      painted.Add(move.to);
      break;
    }
    case DrawMode::WHOLE_ON_CHANGE:
      if (changed.Empty() && kept.Move().Empty()) break;
      painted.Add(whole);
      target->BeginFrame();
      kept.Paint(*target, whole);
      target->EndFrame();
      break;
  }
  return painted;
}

void DrawingContext::SetDrawColor(float r, float g, float b) {
  state.colorRed = r;
  state.colorGreen = g;
  state.colorBlue = b;
  if (renderDevice) renderDevice->SetColorRGB(r, g, b);
}

void DrawingContext::SetDrawAlpha(float alpha) {
  state.alpha = alpha;
  if (renderDevice) renderDevice->SetAlphaLevel(alpha);
}

void DrawingContext::SetDrawBlend(int mode) {
  state.blendMode = mode;
  if (renderDevice) renderDevice->SetBlendMode(mode);
}

void DrawingContext::SetDrawClip(float x, float y, float w, float h) {
  state.clipX = x;
  state.clipY = y;
  state.clipWidth = w;
  state.clipHeight = h;
  if (renderDevice) {
    renderDevice->SetScissorRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                                 static_cast<int>(h));
  }
}

void DrawingContext::ClearScreen(float r, float g, float b) {
  if (listing) {
    // The clear colour is packed into the x, y and w fields.
    DrawItem item = StateItem(DrawItem::CLEAR);
    item.x = r;
    item.y = g;
    item.w = b;
    kept.Add(item);
  }
  if (renderDevice) renderDevice->ClearTarget(r, g, b);
}

void DrawingContext::FlushDrawMatrix() {
  // The matrix is sent only while immediate drawing is active and only once per change.
  if (!state.matrixDirty || !renderDevice) return;
  renderDevice->SetTransformMatrix(state.ix, state.iy, state.jx, state.jy, state.tx, state.ty);
  state.matrixDirty = 0;
}

void DrawingContext::FillRect(float x, float y, float w, float h) {
  if (listing) {
    DrawItem item = StateItem(DrawItem::RECT);
    item.x = x;
    item.y = y;
    item.w = w;
    item.h = h;
    kept.Add(item);
  }
  if (!renderDevice) return;
  FlushDrawMatrix();
  renderDevice->EmitRect(x, y, w, h);
}

void DrawingContext::DrawImageFrame(const Picture& image, float x, float y, int frame) {
  // An empty picture or an out-of-range frame is neither listed nor drawn; with three frames,
  // frame 3 is rejected.
  if (!image.surface || frame < 0 || frame >= static_cast<int>(image.frames.size())) return;
  if (listing) {
    DrawItem item = StateItem(DrawItem::IMAGE);
    item.x = x;
    item.y = y;
    item.source = &image;
    item.frame = frame;
    kept.Add(item);
  }
  if (!renderDevice) return;
  FlushDrawMatrix();
  EmitImageFrame(*renderDevice, image, x, y, frame);
}

void DrawingContext::RecordString(const Font& font, const char16_t* text, size_t length, float x,
                                  float y, float alignX, float alignY) {
  if (listing) {
    DrawItem item = StateItem(DrawItem::TEXT);
    item.x = x;
    item.y = y;
    // The alignment is stored in the w and h fields.
    item.w = alignX;
    item.h = alignY;
    item.source = &font;
    kept.Add(item, text, length);
  }
  if (!renderDevice) return;
  FlushDrawMatrix();
  EmitString(*renderDevice, font, text, length, x, y, alignX, alignY);
}

void DrawingContext::SetDrawFont(std::shared_ptr<Font> font) {
  if (!font) {
    // The default font is loaded once, on first need; without a loader it stays null, and text
    // then draws nothing.
    if (!state.defaultFont && fontLoader) state.defaultFont = fontLoader();
    font = state.defaultFont;
  }
  state.font = std::move(font);
}

float DrawingContext::StringWidth(const String& text) const {
  const Font* font = state.font.get();
  // With no font the width is 0.
  return font ? TextWidth(*font, text.data(), text.size()) : 0.0f;
}

void DrawingContext::DrawString(const String& text, float x, float y, float alignX, float alignY) {
  const Font* font = state.font.get();
  if (!font) return;
  RecordString(*font, text.data(), text.size(), x, y, alignX, alignY);
}
