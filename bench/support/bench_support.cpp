/*
 * Counts every heap allocation by replacing global operator new and delete with malloc and free
 * wrappers, and exposes the count through HeapAllocations. BatchOnlyDevice resets its pending
 * vertices and statistics per frame and flushes pending vertices before blend or scissor changes.
 * OpenBenchRenderer opens a real window only when DISPLAY is set and GLFW starts. RunFrames drives
 * the frame sequence BeginFrame, BeginDrawing, draw, EndDrawing, EndFrame, and reports the last
 * frame's statistics and the average allocations per frame.
 */
#include "bench/support/bench_support.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "graphics/drawing.h"
#include "platform/files/data_path.h"

namespace {
// Relaxed ordering suffices because the value is only a running count, read between frames on the
// same thread.
std::atomic<long> allocations{0};
}  // namespace

// The replacement pair is malloc/free underneath; GCC cannot see that the two belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request asks malloc for one byte, because malloc(0) may return null, which would
  // throw bad_alloc here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  // Array new goes through the scalar version, so each array allocation is counted once.
  return operator new(size);
}
// Delete never decrements the counter, so it counts allocations made, not live blocks.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

long HeapAllocations() {
  return allocations.load(std::memory_order_relaxed);
}

BenchHost::BenchHost() {
  appFolder = ProgramFolder() + u"/..";
}

int BatchOnlyDevice::BeginFrame() {
  vertexCount = 0;
  stats = RendererFrameStats();
  return 1;
}

// Clearing discards pending vertices instead of flushing them.
int BatchOnlyDevice::ClearTarget(float, float, float) {
  vertexCount = 0;
  return 0;
}

int BatchOnlyDevice::SetBlendMode(int) {
  // A blend change ends the current batch, so pending vertices are flushed under the old state
  // first; the scissor setter below does the same.
  if (vertexCount > 0) FlushBatch();
  return 0;
}

int BatchOnlyDevice::SetScissorRect(int, int, int, int) {
  if (vertexCount > 0) FlushBatch();
  return 0;
}

std::unique_ptr<GlRenderer> OpenBenchRenderer(BenchHost& host, bool* onWindow) {
  std::unique_ptr<GlRenderer> device;
  *onWindow = false;
  // Short-circuit evaluation means glfwInit is only attempted when DISPLAY is set.
  if (std::getenv("DISPLAY") && glfwInit()) {
    host.OpenWindow(640, 475, 4);
    // An interval of 0 stops buffer swaps from waiting for vertical sync, which would otherwise
    // dominate the measured time.
    host.SetSwapInterval(0);
    const WindowSize size = host.CurrentWindowSize();
    device = std::make_unique<GlRenderer>(size.width, size.height);
    device->StartContext();
    *onWindow = true;
  } else {
    // A 0 x 0 renderer with no context started.
    device = std::make_unique<GlRenderer>(0, 0);
  }
  return device;
}

void RunFrames(benchmark::State& state, GlRenderer* device, const std::shared_ptr<Font>& font,
               const std::function<void(DrawingContext&)>& draw, bool finish) {
  DrawingContext drawing(device);
  drawing.SetCanvasSize(640, 475);
  drawing.SetDrawFont(font);
  RendererFrameStats stats;
  long allocationsInFrames = 0;
  for (auto _ : state) {
    const long before = HeapAllocations();
    device->BeginFrame();
    drawing.BeginDrawing();
    draw(drawing);
    drawing.EndDrawing();
    device->EndFrame();
    if (finish) glFinish();
    allocationsInFrames += HeapAllocations() - before;
    // Overwritten each iteration, so the counters below describe the last frame only.
    stats = device->FrameStats();
  }
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["vertices"] = stats.flushedVertices;
  state.counters["texture_binds"] = stats.textureBinds;
  // Assumes four vertices per quad: for example, 4000 flushed vertices report 1000 quads.
  state.counters["quads"] = stats.flushedVertices / 4;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocationsInFrames) / static_cast<double>(state.iterations());
}
