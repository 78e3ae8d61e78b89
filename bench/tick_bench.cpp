// Cost of one player tick (row processing when due, then the tick effects) against a sound
// device whose operations do nothing, so the figure is the tracker's own work. Also counts heap
// allocations made during the ticks: there must be none.
#include <benchmark/benchmark.h>

#include "app/tracker_application.h"
#include "audio/sound_device.h"
#include "bench/support/bench_support.h"
#include "platform/host.h"
#include "platform/input/input_device.h"
#include "runtime/key_codes.h"

namespace {

class SilentAudio : public SoundDevice {
 public:
  SilentAudio() : SoundDevice(NoDevice{}) {}
  std::shared_ptr<Sample> LoadSample(const AudioFileData&) override {
    return std::make_shared<Sample>();
  }
  int PlayOnChannel(const std::shared_ptr<Sample>&, int, int) override { return 0; }
  int StopChannel(int) override { return 0; }
  int SetChannelGain(int, float) override { return 0; }
  int SetChannelPitch(int, float) override { return 0; }
};

// A busy song: a note with volume on every row of all four channels, slides and note-offs in
// between, instruments with envelope, pitch envelope, arpeggio and sweep.
void FillSong(Tracker& e) {
  const char16_t notes[] = u"qw+e#r<t";
  for (int row = 0; row < 32; ++row) {
    for (int c = 1; c <= 4; ++c) {
      WriteCell(e.song.notes[c], row, notes[(row + c) % 8]);
      WriteCell(e.song.volumes[c], row, u'8');
      WriteCell(e.song.instruments[c], row, static_cast<char16_t>(u'0' + c));
      WriteCell(e.song.octaves[c], row, u'2');
    }
  }
  for (int i = 1; i <= 4; ++i) {
    const int params[8] = {i, 8, 2, 3 * 16 + 15, 40, 1, 4, 7};
    for (int k = 0; k < 8; ++k) e.song.instrumentTable[8 * i + k] = params[k];
  }
}

void BM_Tick(benchmark::State& state) {
  BenchHost host;  // finds the waveforms, which the device then ignores
  SilentAudio audio;
  InputState input;
  {
    AppDevices devices;
    devices.audio = &audio;
    devices.input = &input;
    TrackerApplication app(host, devices);
    Tracker& engine = app.tracker;
    DrawingContext noGraphics;  // no device: no pictures
    app.OnCreate(noGraphics);
    FillSong(engine);
    engine.song.speed = static_cast<int>(state.range(0));
    engine.status.mode = MODE_PLAYING;
    for (int i = 0; i < 100; ++i) engine.player.Tick();  // warm up

    const long before = HeapAllocations();
    for (auto _ : state) engine.player.Tick();
    const long made = HeapAllocations() - before;
    state.counters["allocations_per_tick"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
    if (made != 0) state.SkipWithError("a tick allocated memory");
  }
}
BENCHMARK(BM_Tick)->Arg(1)->Arg(4)->ArgName("speed");

// One whole update of the tracker while it records: the player's tick, the global controls and
// the editor's pass, with a note typed into the playing song every sixth update (8.5 notes a
// second, each written, sounded and made an undo step). Counts the heap allocations of the
// updates without a note (there must be none) and of those with one apart.
void BM_RecordingUpdate(benchmark::State& state) {
  BenchHost host;
  SilentAudio audio;
  InputState input;
  {
    AppDevices devices;
    devices.audio = &audio;
    devices.input = &input;
    TrackerApplication app(host, devices);
    Tracker& engine = app.tracker;
    DrawingContext noGraphics;
    app.OnCreate(noGraphics);
    FillSong(engine);
    const auto update = [&] {
      app.UpdateTracker();
      input.EndUpdate();
    };
    const auto tap = [&](int key) {
      input.PutKeyHit(key);
      update();
      input.PutKeyRelease(key);
    };
    tap(KEY_SPACE);
    tap(KEY_F2);
    if (engine.status.mode != MODE_RECORDING) state.SkipWithError("not recording");
    const char notes[] = "qwertzui";
    long updates = 0;
    const auto step = [&] {
      if (updates % 6 == 0) input.PutChar(notes[(updates / 6) % 8]);
      update();
      ++updates;
    };
    for (int i = 0; i < 600; ++i) step();  // every row written once and the history filled

    long quiet = 0;
    long quietUpdates = 0;
    long withNote = 0;
    for (auto _ : state) {
      const bool note = updates % 6 == 0;
      const long before = HeapAllocations();
      step();
      (note ? withNote : quiet) += HeapAllocations() - before;
      quietUpdates += !note;
    }
    state.counters["allocations_per_quiet_update"] = benchmark::Counter(
        static_cast<double>(quiet) / static_cast<double>(quietUpdates > 0 ? quietUpdates : 1));
    state.counters["allocations_per_note"] = benchmark::Counter(
        static_cast<double>(withNote) /
        static_cast<double>(static_cast<long>(state.iterations()) - quietUpdates > 0
                                ? static_cast<long>(state.iterations()) - quietUpdates
                                : 1));
    if (quiet != 0) state.SkipWithError("an update without a note allocated memory");
  }
}
BENCHMARK(BM_RecordingUpdate);

}  // namespace

BENCHMARK_MAIN();
