/*
 * Wraps a device surface in a Picture and places its frames. MakeImage loads the surface, gives it
 * one frame at the origin and applies the flags. Those flags can trim a one-pixel border, centre
 * the handle, or mark the picture as covering its whole surface. EmitImageFrame and
 * ImageFrameBounds use the same handle and size, so the drawn quad and its reported pixels match.
 */
#include "graphics/image.h"

#include <utility>

void Picture::ApplyImageFlags(int newFlags) {
  flags = newFlags;
  // Padding trims one pixel from each side: a 34-wide surface becomes width 32, with every frame
  // at x + 1.
  if (flags & IMAGE_X_PADDING) {
    for (PictureFrame& frame : frames) frame.x += 1;
    width -= 2;
  }
  if (flags & IMAGE_Y_PADDING) {
    for (PictureFrame& frame : frames) frame.y += 1;
    height -= 2;
  }
  if (flags & IMAGE_MID_HANDLE) {
    // The mid-handle bit is consumed, so the stored flags never keep it; the handle uses the size
    // after padding, e.g. 16 for width 32.
    flags &= ~IMAGE_MID_HANDLE;
    handleX = width * 0.5f;
    handleY = height * 0.5f;
  }
  // Only a single frame at the origin spanning the full surface qualifies, so any padding rules it
  // out.
  if (surface && frames.size() == 1 && frames[0].x == 0 && frames[0].y == 0 &&
      width == surface->GetWidth() && height == surface->GetHeight()) {
    flags |= IMAGE_WHOLE_SURFACE;
  }
}

std::shared_ptr<Picture> MakeImage(GlRenderer& device, ImageFileData picture, int flags) {
  std::shared_ptr<Surface> surface = device.LoadSurface(std::move(picture));
  if (!surface) return nullptr;
  auto image = std::make_shared<Picture>();
  image->surface = surface;
  image->width = surface->GetWidth();
  image->height = surface->GetHeight();
  image->frames.emplace_back(0, 0);
  image->ApplyImageFlags(flags);
  return image;
}

void EmitImageFrame(GlRenderer& device, const Picture& image, float x, float y, int frame) {
  if (!image.surface || frame < 0 || frame >= static_cast<int>(image.frames.size())) return;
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
  // Whole-surface pictures report the surface size, matching the quad EmitSurface draws.
  const int w = whole ? image.surface->GetWidth() : image.width;
  const int h = whole ? image.surface->GetHeight() : image.height;
  const float left = x - image.handleX;
  const float top = y - image.handleY;
  PixelRect bounds;
  // With x = 10.5, no handle and w = 4, the span 10.5 to 14.5 gives first 10 and count 5.
  SpanToPixels(left, left + static_cast<float>(w), bounds.x, bounds.width);
  SpanToPixels(top, top + static_cast<float>(h), bounds.y, bounds.height);
  return bounds;
}
