/*
 * Decodes pictures with stb_image into an owned pixel vector, and lets the host load one from a
 * runtime path.
 */
#include "platform/files/image_file.h"

#include <stb_image.h>

#include "platform/host.h"

std::optional<ImageFileData> DecodeImageFile(std::FILE* file) {
  int width = 0;
  int height = 0;
  int depth = 0;
  // Passing 0 as the wanted component count keeps the file's own count, which stb_image reports in
  // depth.
  unsigned char* pixels = stbi_load_from_file(file, &width, &height, &depth, 0);
  if (!pixels) return std::nullopt;
  ImageFileData image;
  image.width = width;
  image.height = height;
  image.depth = depth;
  // Copying lets the stb buffer be freed at once. The size is width × height × depth bytes, so 4 ×
  // 2 × 3 gives 24.
  image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * depth);
  stbi_image_free(pixels);
  return image;
}

std::optional<ImageFileData> GlfwHost::LoadImageFile(const String& path) {
  std::FILE* file = OpenFile(path, u"rb");
  if (!file) return std::nullopt;
  std::optional<ImageFileData> image = DecodeImageFile(file);
  std::fclose(file);
  return image;
}
