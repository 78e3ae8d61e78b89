// Time to save and load a song: the empty song (one pattern, 1675 bytes) and a full one (all 256
// patterns in the order list, every cell used, about 132 KB). Saving includes writing the
// temporary file, putting it on the storage device and renaming it; loading includes the file
// chooser's answer, reading and decoding the file. The text conversions alone are measured too.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/tracker_application.h"
#include "platform/dialogs/requester.h"
#include "platform/host.h"
#include "runtime/crash_copy.h"
#include "tests/support/tracker_setup.h"
#include "tracker/song/song_text.h"

namespace {

// A host whose program folder is a temporary folder holding data/songs.
class BenchHost : public GlfwHost {
 public:
  BenchHost() {
    char pattern[] = "/tmp/vexa-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    folder = pattern;
    std::filesystem::create_directories(folder + "/data/songs");
    appFolder = FromLatin1(folder);
  }
  ~BenchHost() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
};

// Confirms every save and chooses one file for every load.
class AnsweringRequester : public Requester {
 public:
  explicit AnsweringRequester(const String& path) : path(path) {}
  String RequestFile(const String&, const String&, bool, const String&) override { return path; }
  bool ConfirmDialog(const String&, const String&, bool) override { return true; }

 private:
  String path;
};

void EmptySong(Tracker& e) {
  for (int c = 1; c <= 4; ++c) {
    TrackerSetup::Song(e).notes[c].assign(COLUMN_CELLS, u'.');
    TrackerSetup::Song(e).volumes[c].assign(COLUMN_CELLS, u'0');
    TrackerSetup::Song(e).instruments[c].assign(COLUMN_CELLS, u'0');
    TrackerSetup::Song(e).octaves[c].assign(COLUMN_CELLS, u'0');
  }
}

// Every pattern in the order list, every cell holding a note, volume, instrument and octave,
// every instrument set and described.
void FullSong(Tracker& e) {
  const String notes = u"ysxdcvgbhnjmq2w3er5t6z7ui9o0p<#+";
  const String digits = u"0123456789abcdef";
  for (int c = 1; c <= 4; ++c) {
    for (int i = 0; i < COLUMN_CELLS; ++i) {
      TrackerSetup::Song(e).notes[c][i] = notes[(i + c) % notes.size()];
      TrackerSetup::Song(e).volumes[c][i] = digits[(i + c) % 16];
      TrackerSetup::Song(e).instruments[c][i] = digits[(i * 3 + c) % 16];
      TrackerSetup::Song(e).octaves[c][i] = digits[(i + c) % 4];
    }
  }
  for (int k = 0; k < ORDER_LIST_SIZE; ++k) TrackerSetup::Song(e).orderList[k] = 255 - k;
  for (int k = 0; k < INSTRUMENT_TABLE_SIZE; ++k) TrackerSetup::Song(e).instrumentTable[k] = k;
  for (auto& description : TrackerSetup::Song(e).descriptions)
    description = u"a description here   ";
  TrackerSetup::Song(e).lengthRows = 99 * 32;
}

void Prepare(Tracker& e, bool full) {
  EmptySong(e);
  if (full) FullSong(e);
}

void BM_SaveSong(benchmark::State& state) {
  BenchHost host;
  AnsweringRequester requester{String()};
  AppDevices devices;
  devices.requester = &requester;
  TrackerApplication app(host, devices);
  Tracker& engine = TrackerSetup::Core(app);
  Prepare(engine, state.range(0) == 1);
  for (auto _ : state) {
    if (TrackerSetup::Store(engine).Save(u"bench.dat") != u"File Saved...")
      state.SkipWithError("not saved");
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations()) *
      static_cast<int64_t>(EncodeUtf8(BuildSongText(TrackerSetup::Song(engine))).size()));
}
BENCHMARK(BM_SaveSong)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMicrosecond);

void BM_LoadSong(benchmark::State& state) {
  BenchHost host;
  AnsweringRequester requester(FromLatin1(host.folder + "/data/songs/bench.dat"));
  AppDevices devices;
  devices.requester = &requester;
  TrackerApplication app(host, devices);
  Tracker& engine = TrackerSetup::Core(app);
  Prepare(engine, state.range(0) == 1);
  if (TrackerSetup::Store(engine).Save(u"bench.dat") != u"File Saved...")
    state.SkipWithError("not saved");
  const auto bytes = std::filesystem::file_size(host.folder + "/data/songs/bench.dat");
  for (auto _ : state) {
    if (TrackerSetup::Store(engine).Load() != u"File Loaded...") state.SkipWithError("not loaded");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoadSong)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMicrosecond);

void BM_BuildSongText(benchmark::State& state) {
  BenchHost host;
  TrackerApplication app(host, AppDevices());
  Tracker& engine = TrackerSetup::Core(app);
  Prepare(engine, state.range(0) == 1);
  for (auto _ : state) benchmark::DoNotOptimize(BuildSongText(TrackerSetup::Song(engine)));
}
BENCHMARK(BM_BuildSongText)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMicrosecond);

void BM_ApplySongText(benchmark::State& state) {
  BenchHost host;
  TrackerApplication app(host, AppDevices());
  Tracker& engine = TrackerSetup::Core(app);
  Prepare(engine, state.range(0) == 1);
  const String text = BuildSongText(TrackerSetup::Song(engine));
  for (auto _ : state) ApplySongText(TrackerSetup::Song(engine), text);
}
BENCHMARK(BM_ApplySongText)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMicrosecond);

// What an update that changed an unsaved song adds: the recovery copy's bytes made ready for a
// crash.
void BM_PublishCrashCopy(benchmark::State& state) {
  BenchHost host;
  TrackerApplication app(host, AppDevices());
  Tracker& engine = TrackerSetup::Core(app);
  Prepare(engine, state.range(0) == 1);
  PrepareCrashCopy("/nonexistent/crash-copy-bench", 256 * 1024);
  for (auto _ : state) PublishCrashCopy(RecoveryCopyBytes(TrackerSetup::Song(engine)));
  PrepareCrashCopy(std::string(), 0);
}
BENCHMARK(BM_PublishCrashCopy)->Arg(0)->Arg(1)->ArgName("full")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
