#include "graphics/renderer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <utility>

namespace {

// One term of the packed colour: truncated to an int and kept within a byte, so a colour outside
// 0-255 (or a NaN) cannot spill into the neighbouring channel.
uint32_t ColorByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint32_t>(value);
}

}  // namespace

GlRenderer::GlRenderer(int width, int height)
    : width(width), height(height), framebufferWidth(width), framebufferHeight(height) {
  for (int q = 0; q < MAX_BATCH_VERTICES / 4; ++q) {
    const uint16_t b = static_cast<uint16_t>(q * 4);
    uint16_t* quad = quadIndices + q * 6;
    quad[0] = b;
    quad[1] = static_cast<uint16_t>(b + 1);
    quad[2] = static_cast<uint16_t>(b + 2);
    quad[3] = b;
    quad[4] = static_cast<uint16_t>(b + 2);
    quad[5] = static_cast<uint16_t>(b + 3);
  }
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::StartContext() {
  context = std::make_shared<const GlContextId>();
  viewportWidth = -1;  // a new context has no viewport of ours yet
}

void GlRenderer::SetWindowSize(int width, int height, int framebufferWidth, int framebufferHeight) {
  this->width = width;
  this->height = height;
  this->framebufferWidth = framebufferWidth;
  this->framebufferHeight = framebufferHeight;
}

void GlRenderer::SetFramePlacement(int left, int bottom, int wholeWidth, int wholeHeight) {
  frameLeft = left;
  frameBottom = bottom;
  this->wholeWidth = wholeWidth;
  this->wholeHeight = wholeHeight;
}

bool GlRenderer::AreaIsWhole() const {
  return frameLeft == 0 && frameBottom == 0 && (wholeWidth < 0 || wholeWidth == framebufferWidth) &&
         (wholeHeight < 0 || wholeHeight == framebufferHeight);
}

int GlRenderer::BeginFrame() {
  // Setting the viewport makes Mesa ask the window system for the window's size again, a round
  // trip to the X server: only when the size, the place or the context changed.
  if (framebufferWidth != viewportWidth || framebufferHeight != viewportHeight ||
      frameLeft != viewportLeft || frameBottom != viewportBottom) {
    glViewport(frameLeft, frameBottom, framebufferWidth, framebufferHeight);
    viewportWidth = framebufferWidth;
    viewportHeight = framebufferHeight;
    viewportLeft = frameLeft;
    viewportBottom = frameBottom;
  }
  if (clearWhole) {
    clearWhole = false;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Drawing coordinates are window coordinates, even when the framebuffer is larger.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, VERTEX_BYTES, &vertices[0].x);
  glTexCoordPointer(2, GL_FLOAT, VERTEX_BYTES, &vertices[0].u);
  glColorPointer(4, GL_UNSIGNED_BYTE, VERTEX_BYTES, &vertices[0].color);

  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_TEXTURE_2D);

  vertexCount = 0;
  stats = RendererFrameStats();
  return 1;
}

void GlRenderer::EndFrame() {
  if (vertexCount > 0) FlushBatch();
}

int GlRenderer::ReserveVertices(int kind, int count, Surface* surface) {
  if (kind == primitiveKind && surface == batchSurface &&
      vertexCount + count <= MAX_BATCH_VERTICES) {
    const int first = vertexCount;
    vertexCount += count;
    return first;
  }
  if (vertexCount > 0) FlushBatch();
  primitiveKind = kind;
  batchSurface = surface;
  vertexCount = count;
  return 0;
}

void GlRenderer::FlushBatch() {
  if (primitiveKind >= 5) {
    stats.drawCalls += (vertexCount + primitiveKind - 1) / primitiveKind;
  } else {
    stats.drawCalls += 1;
  }
  stats.flushedVertices += vertexCount;
  if (batchSurface) stats.textureBinds += 1;
  DrawBatch();
  vertexCount = 0;
}

void GlRenderer::DrawBatch() {
  if (batchSurface) {
    glEnable(GL_TEXTURE_2D);
    batchSurface->EnsureTexture(*this);
  }
  switch (primitiveKind) {
    case KIND_POINTS:
      glDrawArrays(GL_POINTS, 0, vertexCount);
      break;
    case KIND_LINES:
      glDrawArrays(GL_LINES, 0, vertexCount);
      break;
    case KIND_TRIANGLES:
      glDrawArrays(GL_TRIANGLES, 0, vertexCount);
      break;
    case KIND_QUADS:
      glDrawElements(GL_TRIANGLES, vertexCount / 4 * 6, GL_UNSIGNED_SHORT, quadIndices);
      break;
    default:
      for (int first = 0; first < vertexCount; first += primitiveKind) {
        glDrawArrays(GL_TRIANGLE_FAN, first, primitiveKind);
      }
      break;
  }
  if (batchSurface) glDisable(GL_TEXTURE_2D);
}

std::shared_ptr<Surface> GlRenderer::LoadSurface(ImageFileData picture) {
  auto surface = std::make_shared<Surface>();
  if (!FillSurface(surface.get(), std::move(picture))) return nullptr;
  surface->EnsureTexture(*this);
  return surface;
}

bool GlRenderer::FillSurface(Surface* surface, ImageFileData picture) {
  if (!surface || picture.pixels.empty()) return false;
  surface->AdoptPixels(std::move(picture.pixels), picture.width, picture.height, picture.depth);
  return true;
}

int GlRenderer::ClearTarget(float r, float g, float b) {
  vertexCount = 0;
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
  // glClear ignores the viewport: beside the area only a scissor keeps the border black.
  const bool bounded = !AreaIsWhole() && !glIsEnabled(GL_SCISSOR_TEST);
  if (bounded) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(frameLeft, frameBottom, framebufferWidth, framebufferHeight);
  }
  glClear(GL_COLOR_BUFFER_BIT);
  if (bounded) glDisable(GL_SCISSOR_TEST);
  return 0;
}

int GlRenderer::SetAlphaLevel(float alpha) {
  this->alpha = alpha;
  packedColor = ColorByte(alpha * 255.0f) << 24 | ColorByte(blue * alpha) << 16 |
                ColorByte(green * alpha) << 8 | ColorByte(red * alpha);
  return 0;
}

int GlRenderer::SetColorRGB(float r, float g, float b) {
  red = r;
  green = g;
  blue = b;
  return SetAlphaLevel(alpha);
}

int GlRenderer::SetBlendMode(int mode) {
  if (vertexCount > 0) FlushBatch();
  glBlendFunc(GL_ONE, mode == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  return 0;
}

int GlRenderer::SetScissorRect(int x, int y, int w, int h) {
  if (vertexCount > 0) FlushBatch();
  if (x == 0 && y == 0 && w == GetWidth() && h == GetHeight() && AreaIsWhole()) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    // Drawing coordinates to framebuffer pixels (a whole multiple on a scaled or zoomed
    // window), rows counted from the bottom.
    const int sx = width > 0 && framebufferWidth >= width ? framebufferWidth / width : 1;
    const int sy = height > 0 && framebufferHeight >= height ? framebufferHeight / height : 1;
    glEnable(GL_SCISSOR_TEST);
    glScissor(frameLeft + x * sx, frameBottom + (GetHeight() - y - h) * sy, w * sx, h * sy);
  }
  return 0;
}

int GlRenderer::SetTransformMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
  this->ix = ix;
  this->iy = iy;
  this->jx = jx;
  this->jy = jy;
  this->tx = tx;
  this->ty = ty;
  transformed = !(ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0);
  return 0;
}

int GlRenderer::EmitRect(float x, float y, float w, float h) {
  Vertex* v = vertices + ReserveVertices(KIND_QUADS, 4, nullptr);
  PutVertex(v[0], x, y);
  PutVertex(v[1], x + w, y);
  PutVertex(v[2], x + w, y + h);
  PutVertex(v[3], x, y + h);
  return 0;
}

int GlRenderer::EmitSurface(Surface* surface, float x, float y) {
  // A texture made for an older context is rebuilt first, so its scale is current.
  if (!surface->HasTextureIn(context)) surface->EnsureTexture(*this);
  const float w = static_cast<float>(surface->GetWidth());
  const float h = static_cast<float>(surface->GetHeight());
  const float u = w * surface->uScale;
  const float t = h * surface->vScale;
  Vertex* v = vertices + ReserveVertices(KIND_QUADS, 4, surface);
  PutVertex(v[0], x, y);
  v[0].u = 0;
  v[0].v = 0;
  PutVertex(v[1], x + w, y);
  v[1].u = u;
  v[1].v = 0;
  PutVertex(v[2], x + w, y + h);
  v[2].u = u;
  v[2].v = t;
  PutVertex(v[3], x, y + h);
  v[3].u = 0;
  v[3].v = t;
  return 0;
}

int GlRenderer::EmitSurfaceRect(Surface* surface, float x, float y, int srcX, int srcY, int srcW,
                                int srcH) {
  if (!surface->HasTextureIn(context)) surface->EnsureTexture(*this);
  const float w = static_cast<float>(srcW);
  const float h = static_cast<float>(srcH);
  const float u0 = static_cast<float>(srcX) * surface->uScale;
  const float v0 = static_cast<float>(srcY) * surface->vScale;
  const float u1 = static_cast<float>(srcX + srcW) * surface->uScale;
  const float v1 = static_cast<float>(srcY + srcH) * surface->vScale;
  Vertex* v = vertices + ReserveVertices(KIND_QUADS, 4, surface);
  PutVertex(v[0], x, y);
  v[0].u = u0;
  v[0].v = v0;
  PutVertex(v[1], x + w, y);
  v[1].u = u1;
  v[1].v = v0;
  PutVertex(v[2], x + w, y + h);
  v[2].u = u1;
  v[2].v = v1;
  PutVertex(v[3], x, y + h);
  v[3].u = u0;
  v[3].v = v1;
  return 0;
}

int GlRenderer::CopyFrameRect(int srcX, int srcY, int w, int h, int dstX, int dstY) {
  if (w <= 0 || h <= 0) return 0;
  if (vertexCount > 0) FlushBatch();
  // Window coordinates to framebuffer pixels, whose rows count from the bottom.
  const int sx = width > 0 && framebufferWidth >= width ? framebufferWidth / width : 1;
  const int sy = height > 0 && framebufferHeight >= height ? framebufferHeight / height : 1;
  const int fromX = frameLeft + srcX * sx;
  const int toX = frameLeft + dstX * sx;
  const int fromY = frameBottom + framebufferHeight - (srcY + h) * sy;
  const int toY = frameBottom + framebufferHeight - (dstY + h) * sy;
  const int copyWidth = w * sx;
  const int copyHeight = h * sy;
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  // A copy onto itself makes Mesa go through a temporary texture and a textured quad; bands no
  // taller than the distance moved never overlap their own source, and Mesa copies them as
  // memory. The bands go in the order the rows move, so each is read before it is written over.
  const int distance = toY > fromY ? toY - fromY : fromY - toY;
  const bool overlapping =
      distance < copyHeight && (toX > fromX ? toX - fromX : fromX - toX) < copyWidth;
  if (!overlapping || distance == 0) {
    glWindowPos2i(toX, toY);
    glCopyPixels(fromX, fromY, copyWidth, copyHeight, GL_COLOR);
  } else {
    for (int done = 0; done < copyHeight; done += distance) {
      const int band = copyHeight - done < distance ? copyHeight - done : distance;
      // Moving up (GL rows grow upwards): the top band first; moving down: the bottom one.
      const int offset = toY > fromY ? copyHeight - done - band : done;
      glWindowPos2i(toX, toY + offset);
      glCopyPixels(fromX, fromY + offset, copyWidth, band, GL_COLOR);
    }
  }
  glEnable(GL_BLEND);
  return 0;
}
