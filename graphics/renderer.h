// The batched 2D renderer on the OpenGL 1.x fixed-function pipeline: GlRenderer (the device,
// one per window) and Surface (an image kept as a pixel copy and as a texture).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/file_data.h"

class GlRenderer;

// One GL context a renderer draws into. A surface keeps a weak reference to the context its
// texture was made in: a texture of a context since replaced died with it, so it is made again
// from the pixel copy and its old name is never deleted in another context.
struct GlContextId {};
using GlContextRef = std::shared_ptr<const GlContextId>;

class Surface {
 public:
  Surface();
  virtual ~Surface();  // does what ReleaseTexture does

  virtual void ReleaseTexture();
  virtual int GetWidth() { return width; }
  virtual int GetHeight() { return height; }
  virtual bool IsLoaded() { return true; }
  // Binds the surface's texture in the device's context, making it first when the surface has
  // none there; a device without a context makes no texture.
  virtual void EnsureTexture(const GlRenderer& device);
  // Whether the texture was made in that context (and not released since).
  bool HasTextureIn(const GlContextRef& context) const {
    return context && !textureContext.owner_before(context) &&
           !context.owner_before(textureContext);
  }

  // Takes the pixel copy (rows of width pixels, top row first) and premultiplies it in place.
  void AdoptPixels(std::vector<unsigned char> buffer, int width, int height, int depth);

  std::vector<unsigned char> pixels;  // empty when there is no pixel copy
  int width = 0;
  int height = 0;
  int depth = 0;
  unsigned int format = 0;  // GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA
  std::weak_ptr<const GlContextId> textureContext;  // where texture was made; empty: nowhere
  unsigned int texture = 0;
  float uScale = 0;
  float vScale = 0;
};

// Work done by the renderer since the last BeginFrame; cheap counters for tests and benchmarks.
struct RendererFrameStats {
  int drawCalls = 0;        // glDrawArrays/glDrawElements calls
  int flushedVertices = 0;  // vertices handed to those calls
  int textureBinds = 0;     // flushed batches that bound a texture
};

class GlRenderer {
 public:
  static constexpr int MAX_BATCH_VERTICES = 1024;
  static constexpr int VERTEX_BYTES = 20;

  // A device for a window of the given size (its framebuffer as large), drawing into the
  // current GL context. Nothing reaches OpenGL until it draws, so subclasses that record or
  // drop the calls can do without a context.
  GlRenderer(int width, int height);
  virtual ~GlRenderer();

  // The window's size in window coordinates, which drawing uses, and its framebuffer's size in
  // pixels (larger on a scaled display), as the window system reports them; the owner of the
  // window passes them in before each frame.
  void SetWindowSize(int width, int height, int framebufferWidth, int framebufferHeight);
  // Says that the owner has made a new GL context current for this renderer (a window opened
  // again): textures of earlier contexts are made again when next drawn. Until the first call
  // the renderer makes no textures, so a renderer without a window needs no GL at all.
  void StartContext();
  const GlContextRef& Context() const { return context; }

  // Where that framebuffer area sits in the window's whole framebuffer when the window is
  // larger (a zoomed screen centred in a resized or full screen window): its offset from the
  // left and from the bottom, and the whole framebuffer's size, in pixels. Drawing, scissors,
  // copies and clears stay inside the area.
  void SetFramePlacement(int left, int bottom, int wholeWidth, int wholeHeight);
  // The next frame begins by clearing the whole framebuffer, beside the area too, to black.
  void ClearWholeOnNextFrame() { clearWhole = true; }

  virtual int GetWidth() { return width; }
  virtual int GetHeight() { return height; }
  virtual int BeginFrame();
  virtual void EndFrame();
  virtual void DiscardResources() {}
  // A surface holding the decoded picture, with its texture made at once; none when the picture
  // has no pixels.
  virtual std::shared_ptr<Surface> LoadSurface(ImageFileData picture);
  // Gives the surface the picture's pixels as its pixel copy; false (and the surface unchanged)
  // when there is no surface or the picture has no pixels.
  virtual bool FillSurface(Surface* surface, ImageFileData picture);
  virtual int ClearTarget(float r, float g, float b);
  virtual int SetAlphaLevel(float alpha);
  virtual int SetColorRGB(float r, float g, float b);
  virtual int SetBlendMode(int mode);
  virtual int SetScissorRect(int x, int y, int w, int h);
  virtual int SetTransformMatrix(float ix, float iy, float jx, float jy, float tx, float ty);
  virtual int EmitRect(float x, float y, float w, float h);
  virtual int EmitSurface(Surface* surface, float x, float y);
  virtual int EmitSurfaceRect(Surface* surface, float x, float y, int srcX, int srcY, int srcW,
                              int srcH);
  // Copies a rectangle of the frame's pixels to another place of the frame (window
  // coordinates, top left origin; the two may overlap), as they are, without blending.
  virtual int CopyFrameRect(int srcX, int srcY, int w, int h, int dstX, int dstY);

  const RendererFrameStats& FrameStats() const { return stats; }

  // Test seam: makes EnsureTexture treat the first glTexImage2D as failed, so the
  // power-of-two retry can be exercised on a driver that accepts any size.
  bool forceTextureRetry = false;

  // The batch as primitives outside this class (graphics/renderer_extras.h) fill it.
  // Primitive kinds; a kind of 5 and more is a convex fan of exactly that many vertices.
  enum PrimitiveKind { KIND_POINTS = 1, KIND_LINES = 2, KIND_TRIANGLES = 3, KIND_QUADS = 4 };
  struct Vertex {
    float x, y, u, v;
    uint32_t color;  // bytes R, G, B, A in memory
  };
  static_assert(sizeof(Vertex) == VERTEX_BYTES, "vertex layout");
  // Room for count new vertices of the kind and surface, to be written with PutVertex (and
  // their texture coordinates); flushes first when the kind or surface changes or the batch
  // would overflow.
  Vertex* AddVertices(int kind, int count, Surface* surface) {
    return vertices + ReserveVertices(kind, count, surface);
  }
  // Hands what is batched to OpenGL; with a surface, only when the batch draws that surface.
  void Flush() {
    if (vertexCount > 0) FlushBatch();
  }
  void FlushSurface(const Surface* surface) {
    if (vertexCount > 0 && batchSurface == surface) FlushBatch();
  }
  // Where the drawing area sits in the framebuffer, in pixels from the left and the bottom.
  int FrameLeft() const { return frameLeft; }
  int FrameBottom() const { return frameBottom; }

  // Writes one vertex's position, through the current matrix, and the current colour.
  void PutVertex(Vertex& v, float x, float y) const {
    if (transformed) {
      v.x = x * ix + y * jx + tx;
      v.y = x * iy + y * jy + ty;
    } else {
      v.x = x;
      v.y = y;
    }
    v.color = packedColor;
  }

 protected:
  // Returns the index of the first of count new vertices of the given kind and surface,
  // flushing first when the kind or surface changes or the batch would overflow.
  int ReserveVertices(int kind, int count, Surface* surface);
  // Hands the batch to OpenGL (through DrawBatch), counts the work and empties the batch.
  void FlushBatch();
  // The GL part of a flush: binds the batch's texture and issues the draw calls. Virtual so a
  // subclass without a GL context can fill and flush batches (benchmarks, recording tests).
  virtual void DrawBatch();

  // Whether the drawing area is the window's whole framebuffer.
  bool AreaIsWhole() const;

  GlContextRef context;  // none until StartContext
  int width = 0;
  int height = 0;
  int framebufferWidth = 0;
  int framebufferHeight = 0;
  int frameLeft = 0;
  int frameBottom = 0;
  int wholeWidth = -1;  // -1: the area is the whole framebuffer
  int wholeHeight = -1;
  bool clearWhole = false;
  // The viewport last set in the current context (-1: none yet).
  int viewportWidth = -1;
  int viewportHeight = -1;
  int viewportLeft = -1;
  int viewportBottom = -1;
  uint32_t packedColor = 0xFFFFFFFFu;
  float red = 255, green = 255, blue = 255;
  float alpha = 1;
  float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;
  bool transformed = false;
  Vertex vertices[MAX_BATCH_VERTICES];
  uint16_t quadIndices[MAX_BATCH_VERTICES / 4 * 6];
  int primitiveKind = 0;
  int vertexCount = 0;
  Surface* batchSurface = nullptr;
  RendererFrameStats stats;
};
