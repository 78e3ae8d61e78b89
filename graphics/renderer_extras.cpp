/*
 * Draws points, lines, ovals and polygons by filling vertices that the renderer hands out from its
 * batch, makes blank RGBA surfaces, and copies pixels between int buffers and either the frame or
 * a surface. The shape functions take vertices from AddVertices and set each position with
 * PutVertex; the textured polygon also sets u and v from the surface's scale. The pixel functions
 * read or write 0xAARRGGBB ints laid out from offset, rows pitch apart. They flush pending batched
 * drawing before they read the frame or change a surface's texels.
 */
#include "graphics/renderer_extras.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

using Vertex = GlRenderer::Vertex;

void EmitPoint(GlRenderer& device, float x, float y) {
  Vertex* v = device.AddVertices(GlRenderer::KIND_POINTS, 1, nullptr);
  device.PutVertex(v[0], x, y);
}

void EmitLine(GlRenderer& device, float x1, float y1, float x2, float y2) {
  Vertex* v = device.AddVertices(GlRenderer::KIND_LINES, 2, nullptr);
  device.PutVertex(v[0], x1, y1);
  device.PutVertex(v[1], x2, y2);
}

void EmitOval(GlRenderer& device, float x, float y, float w, float h) {
  // The centre is the rectangle's middle: x = 10 and w = 100 give rx = 50 and cx = 60.
  const float rx = w * 0.5f;
  const float ry = h * 0.5f;
  const float cx = x + rx;
  const float cy = y + ry;
  // Enough segments that the outline looks round at its size, within one batch.
  int segments = static_cast<int>((std::fabs(rx) + std::fabs(ry)) * 0.5f);
  // For example, w = 100 and h = 60 give (50 + 30) * 0.5 = 40 segments; a 10 by 10 oval gives 5,
  // which is raised to 12, and a 1000 by 1000 oval gives 500, which is cut to 256.
  if (segments < 12) segments = 12;
  if (segments > 256) segments = 256;
  Vertex* v = device.AddVertices(segments, segments, nullptr);
  for (int i = 0; i < segments; ++i) {
    // Angle 0 starts at the right edge (cx + rx, cy), and the steps of 2π / segments go once
    // around without repeating the first corner.
    const float angle = static_cast<float>(i) * 6.28318531f / static_cast<float>(segments);
    device.PutVertex(v[i], cx + std::cos(angle) * rx, cy + std::sin(angle) * ry);
  }
}

void EmitPolygon(GlRenderer& device, const std::vector<float>& xy) {
  const int n = static_cast<int>(xy.size() / 2);
  // An odd trailing float is ignored: 7 values give n = 3.
  if (n < 3 || n > GlRenderer::MAX_BATCH_VERTICES) return;
  Vertex* v = device.AddVertices(n, n, nullptr);
  for (int i = 0; i < n; ++i) device.PutVertex(v[i], xy[2 * i], xy[2 * i + 1]);
}

void EmitTexturedPolygon(GlRenderer& device, const std::vector<float>& xyuv, Surface* surface,
                         int srcX, int srcY) {
  // Each corner takes four floats; leftover values beyond a multiple of 4 are ignored.
  const int n = static_cast<int>(xyuv.size() / 4);
  if (!surface || n < 3 || n > GlRenderer::MAX_BATCH_VERTICES) return;
  // A texture made for an older context is made again first, so its scale is current.
  if (!surface->HasTextureIn(device.Context())) surface->EnsureTexture(device);
  Vertex* v = device.AddVertices(n, n, surface);
  for (int i = 0; i < n; ++i) {
    const float* p = &xyuv[4 * static_cast<size_t>(i)];
    device.PutVertex(v[i], p[0], p[1]);
    // Texel positions become texture coordinates through the scale EnsureTexture set, 1 / texture
    // size: srcX = 8, u = 8 and a 64-texel-wide texture give 16 / 64 = 0.25.
    v[i].u = (static_cast<float>(srcX) + p[2]) * surface->uScale;
    v[i].v = (static_cast<float>(srcY) + p[3]) * surface->vScale;
  }
}

std::shared_ptr<Surface> CreateBlankSurface(GlRenderer& device, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto surface = std::make_shared<Surface>();
  // A zeroed buffer of 4 bytes per pixel, with its size computed in size_t, so that depth 4
  // selects RGBA.
  surface->AdoptPixels(std::vector<unsigned char>(static_cast<size_t>(width) * height * 4, 0),
                       width, height, 4);
  surface->EnsureTexture(device);
  return surface;
}

void ReadFramePixels(GlRenderer& device, std::vector<int>& pixels, int x, int y, int w, int h,
                     int offset, int pitch) {
  if (w <= 0 || h <= 0 || offset < 0) return;
  // This is the index one past the last pixel written: offset 0, h = 2, pitch 10 and w = 4 give
  // 14, so pixels needs at least 14 entries.
  const size_t last = static_cast<size_t>(offset) + static_cast<size_t>(h - 1) * pitch + w;
  if (pitch < w || last > pixels.size()) return;
  // Batched vertices must reach the frame before it is read back.
  device.Flush();
  std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int r = 0; r < h; ++r) {
    // GL counts rows from the bottom of the window.
    glReadPixels(device.FrameLeft() + x, device.FrameBottom() + device.GetHeight() - 1 - (y + r), w,
                 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    int* out = &pixels[static_cast<size_t>(offset) + static_cast<size_t>(r) * pitch];
    for (int c = 0; c < w; ++c) {
      const unsigned char* p = &row[static_cast<size_t>(c) * 4];
      // Bytes come in R, G, B, A order and are packed as A in the top byte, then R, G, B; for
      // example R = 255 and A = 255 give 0xFFFF0000.
      out[c] = static_cast<int>(static_cast<uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2]);
    }
  }
}

void WriteSurfacePixels(GlRenderer& device, Surface* surface, const std::vector<int>& pixels, int x,
                        int y, int w, int h, int offset, int pitch) {
  if (!surface || surface->depth != 4 || w <= 0 || h <= 0 || offset < 0 || pitch < w) return;
  // The rectangle must lie wholly inside the surface, because rows are written straight into its
  // pixel copy.
  if (x < 0 || y < 0 || x + w > surface->width || y + h > surface->height) return;
  const size_t last = static_cast<size_t>(offset) + static_cast<size_t>(h - 1) * pitch + w;
  if (last > pixels.size() || surface->pixels.empty()) return;
  // Vertices already batched with this surface are drawn with the old texels.
  device.FlushSurface(surface);
  for (int r = 0; r < h; ++r) {
    const int* in = &pixels[static_cast<size_t>(offset) + static_cast<size_t>(r) * pitch];
    unsigned char* out = &surface->pixels[(static_cast<size_t>(y + r) * surface->width + x) * 4];
    for (int c = 0; c < w; ++c) {
      const uint32_t argb = static_cast<uint32_t>(in[c]);
      const uint32_t a = argb >> 24;
      // Colours are stored premultiplied by alpha, as AdoptPixels stores them: 0x80FF0000 has a =
      // 128, which gives red 255 * 128 / 255 = 128.
      out[c * 4 + 0] = static_cast<unsigned char>(((argb >> 16) & 255) * a / 255);
      out[c * 4 + 1] = static_cast<unsigned char>(((argb >> 8) & 255) * a / 255);
      out[c * 4 + 2] = static_cast<unsigned char>((argb & 255) * a / 255);
      out[c * 4 + 3] = static_cast<unsigned char>(a);
    }
  }
  if (surface->HasTextureIn(device.Context())) {
    glBindTexture(GL_TEXTURE_2D, surface->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length lets the sub-rectangle be taken from the full-width pixel copy; it is set
    // back to 0 afterwards so later uploads use tight rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                    &surface->pixels[(static_cast<size_t>(y) * surface->width + x) * 4]);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
}
