// Cost of the tracker's screen: the render hook (clear and DrawScreen) of the real application
// with its own font and button picture, on a full pattern (every cell of all four channels a
// note) while the song plays, so every row, level bar and caption is drawn.
//
//   BM_DrawScreenBatch - the drawing context and the renderer filling and flushing batches, without
//                        GL (a device whose DrawBatch does nothing): the CPU cost of a frame.
//   BM_DrawScreenGL    - the same frame on the real renderer and OpenGL (Mesa llvmpipe under
//                        Xvfb), finished with glFinish; needs DISPLAY. Process CPU time, so the
//                        rasterizer's threads count too.
//
// Counters: draw calls, vertices and texture binds per frame, and heap allocations per frame.
//
//   build/bench/screen_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/tracker_application.h"
#include "bench/support/bench_support.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/renderer.h"
#include "platform/files/data_path.h"
#include "platform/host.h"
#include "tests/support/tracker_setup.h"

namespace {

// The tracker with a full pattern, playing, with a name, a description and a status.
void FillSong(Tracker& engine) {
  const char16_t keys[] = u"ysxdcvgbhnjmq2w3er5t6z7ui9o0p";
  const char16_t hex[] = u"0123456789ABCDEF";
  for (int c = 1; c <= 4; ++c) {
    for (int row = 0; row < 32; ++row) {
      WriteCell(TrackerSetup::Song(engine).notes[c], row, keys[(row + c) % 29]);
      WriteCell(TrackerSetup::Song(engine).volumes[c], row, hex[1 + (row + c) % 9]);
      WriteCell(TrackerSetup::Song(engine).instruments[c], row, hex[1 + row % 15]);
      WriteCell(TrackerSetup::Song(engine).octaves[c], row,
                static_cast<char16_t>(u'0' + (row + c) % 4));
    }
  }
  for (int k = 0; k < 256; ++k) TrackerSetup::Song(engine).orderList[static_cast<size_t>(k)] = 0;
  TrackerSetup::Song(engine).name = u"my_first_song.dat";
  TrackerSetup::Song(engine).descriptions[1] = u"soft pad, slow attack";
  TrackerSetup::Status(engine).mode = MODE_PLAYING;
  TrackerSetup::Status(engine).text = u"Playing...";
  TrackerSetup::Player(engine).MoveTo(0, 0);
}

Tracker* engine = nullptr;
TrackerApplication* application = nullptr;
GlRenderer* realDevice = nullptr;

void DrawFrames(benchmark::State& state, GlRenderer* device, bool finish) {
  RunFrames(
      state, device, application->TrackerScreen().font,
      [](DrawingContext& drawing) { application->OnRender(drawing); }, finish);
}

void BM_DrawScreenBatch(benchmark::State& state) {
  BatchOnlyDevice device;
  DrawFrames(state, &device, false);
}
BENCHMARK(BM_DrawScreenBatch)->Unit(benchmark::kMicrosecond);

void BM_DrawScreenGL(benchmark::State& state) {
  if (!realDevice) {
    state.SkipWithError("no window (DISPLAY not set?)");
    return;
  }
  DrawFrames(state, realDevice, true);
}
BENCHMARK(BM_DrawScreenGL)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchHost host;
  bool onWindow = false;
  // Without a window the pictures are still loaded (as pixel copies) for the batch run.
  std::unique_ptr<GlRenderer> device = OpenBenchRenderer(host, &onWindow);
  if (onWindow) realDevice = device.get();
  {
    // No sound device: the waveforms stay unloaded, which the screen does not need.
    TrackerApplication app(host, AppDevices());
    Tracker& tracker = TrackerSetup::Core(app);
    DrawingContext loading(device.get());
    app.OnCreate(loading);
    if (!app.TrackerScreen().font || !app.TrackerScreen().buttonImage) {
      std::fprintf(stderr, "screen_bench: cannot load the pictures from the data folder\n");
      return 1;
    }
    FillSong(tracker);
    engine = &tracker;
    application = &app;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine = nullptr;
    application = nullptr;
  }
  return 0;
}
