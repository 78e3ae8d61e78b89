// Cost of one player tick (row processing when due, then the tick effects) against a sound
// device whose operations do nothing, so the figure is the tracker's own work. Also counts heap
// allocations made during the ticks: there must be none.
#include <benchmark/benchmark.h>

#include "app/tracker_application.h"
#include "audio/sound_device.h"
#include "bench/support/bench_support.h"
#include "platform/host.h"
#include "platform/input/input_device.h"
#include "tests/support/tracker_setup.h"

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
      WriteCell(TrackerSetup::Song(e).notes[c], row, notes[(row + c) % 8]);
      WriteCell(TrackerSetup::Song(e).volumes[c], row, u'8');
      WriteCell(TrackerSetup::Song(e).instruments[c], row, static_cast<char16_t>(u'0' + c));
      WriteCell(TrackerSetup::Song(e).octaves[c], row, u'2');
    }
  }
  for (int i = 1; i <= 4; ++i) {
    const int params[8] = {i, 8, 2, 3 * 16 + 15, 40, 1, 4, 7};
    for (int k = 0; k < 8; ++k) TrackerSetup::Song(e).instrumentTable[8 * i + k] = params[k];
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
    Tracker& engine = TrackerSetup::Core(app);
    DrawingContext noGraphics;  // no device: no pictures
    app.OnCreate(noGraphics);
    FillSong(engine);
    TrackerSetup::Song(engine).speed = static_cast<int>(state.range(0));
    TrackerSetup::Status(engine).mode = MODE_PLAYING;
    for (int i = 0; i < 100; ++i) TrackerSetup::Player(engine).Tick();  // warm up

    const long before = HeapAllocations();
    for (auto _ : state) TrackerSetup::Player(engine).Tick();
    const long made = HeapAllocations() - before;
    state.counters["allocations_per_tick"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
    if (made != 0) state.SkipWithError("a tick allocated memory");
  }
}
BENCHMARK(BM_Tick)->Arg(1)->Arg(4)->ArgName("speed");

}  // namespace

BENCHMARK_MAIN();
