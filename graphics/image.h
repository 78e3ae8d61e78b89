// Images: a surface plus frames, a drawing handle and flags.
#pragma once

#include <memory>
#include <vector>

#include "graphics/pixel_rect.h"
#include "graphics/renderer.h"

enum ImageFlags {
  IMAGE_MID_HANDLE = 1,
  IMAGE_X_PADDING = 2,
  IMAGE_Y_PADDING = 4,
  IMAGE_WHOLE_SURFACE = 0x10000,
};

// Flags used by the loaders when the caller has none of its own.
constexpr int DEFAULT_IMAGE_FLAGS = 0;

class PictureFrame {
 public:
  PictureFrame(int x, int y) : x(x), y(y) {}
  int x = 0;
  int y = 0;
};

class Picture {
 public:
  std::shared_ptr<Surface> surface;
  int width = 0;
  int height = 0;
  std::vector<PictureFrame> frames;
  int flags = 0;
  float handleX = 0;
  float handleY = 0;
  Picture* source = nullptr;

  void ApplyImageFlags(int flags);
};

// An image of one frame on a surface the device makes from the decoded picture; none when the
// picture has no pixels.
std::shared_ptr<Picture> MakeImage(GlRenderer& device, ImageFileData picture, int flags);

// The quad of one frame of the image on the device, placed as DrawImageFrame places it, and the
// pixels it covers (empty when the frame does not exist). The device draws with the matrix it
// has.
void EmitImageFrame(GlRenderer& device, const Picture& image, float x, float y, int frame);
PixelRect ImageFrameBounds(const Picture& image, float x, float y, int frame);
