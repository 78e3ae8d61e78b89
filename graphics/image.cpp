#include "graphics/image.h"

#include <utility>

#include "graphics/drawing.h"

int defaultImageFlags = 0;

void Picture::ApplyImageFlags(int newFlags) {
  flags = newFlags;
  if (flags & IMAGE_X_PADDING) {
    for (PictureFrame& frame : frames) frame.x += 1;
    width -= 2;
  }
  if (flags & IMAGE_Y_PADDING) {
    for (PictureFrame& frame : frames) frame.y += 1;
    height -= 2;
  }
  if (flags & IMAGE_MID_HANDLE) {
    flags &= ~IMAGE_MID_HANDLE;
    handleX = width * 0.5f;
    handleY = height * 0.5f;
  }
  if (surface && frames.size() == 1 && frames[0].x == 0 && frames[0].y == 0 &&
      width == surface->GetWidth() && height == surface->GetHeight()) {
    flags |= IMAGE_WHOLE_SURFACE;
  }
}

std::shared_ptr<Picture> MakeImage(ImageFileData picture, int flags) {
  GlRenderer* device = InstalledGraphicsDevice();
  if (!device) return nullptr;
  std::shared_ptr<Surface> surface = device->LoadSurface(std::move(picture));
  if (!surface) return nullptr;
  auto image = std::make_shared<Picture>();
  image->surface = surface;
  image->width = surface->GetWidth();
  image->height = surface->GetHeight();
  image->frames.emplace_back(0, 0);
  image->ApplyImageFlags(flags);
  return image;
}
