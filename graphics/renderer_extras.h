// Renderer operations the tracker's screen does not use, kept for tools and tests: points,
// lines, ovals and polygons, blank surfaces written pixel by pixel, and reading the frame back.
// They fill the renderer's batch as its own primitives do.
#pragma once

#include <memory>
#include <vector>

#include "graphics/renderer.h"

void EmitPoint(GlRenderer& device, float x, float y);
void EmitLine(GlRenderer& device, float x1, float y1, float x2, float y2);
// An ellipse filling the rectangle, with enough segments to look round at its size.
void EmitOval(GlRenderer& device, float x, float y, float w, float h);
// A convex polygon of x, y pairs; nothing with fewer than 3 corners or more than a batch holds.
void EmitPolygon(GlRenderer& device, const std::vector<float>& xy);
// The same with x, y, u, v per corner, u and v in texels of the surface from srcX, srcY.
void EmitTexturedPolygon(GlRenderer& device, const std::vector<float>& xyuv, Surface* surface,
                         int srcX, int srcY);

// A surface of transparent black RGBA pixels; none for an empty size.
std::shared_ptr<Surface> CreateBlankSurface(GlRenderer& device, int width, int height);

// Reads a rectangle of the frame (window coordinates, top left origin) as 0xAARRGGBB values into
// pixels from offset, rows pitch apart; nothing when the rectangle does not fit the buffer.
void ReadFramePixels(GlRenderer& device, std::vector<int>& pixels, int x, int y, int w, int h,
                     int offset, int pitch);
// Writes 0xAARRGGBB values into a rectangle of an RGBA surface, premultiplied, and into its
// texture when it has one in the device's context; nothing when the rectangle does not fit.
void WriteSurfacePixels(GlRenderer& device, Surface* surface, const std::vector<int>& pixels, int x,
                        int y, int w, int h, int offset, int pitch);
