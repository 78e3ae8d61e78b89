// Key to first mixed sample: starts the real vexa-tracker on the X server of DISPLAY with
// OpenAL Soft's wave writer, presses note keys through XTest at random moments and finds in the
// capture the mixer update in which each note starts. Two cases, one after the other in one run:
//   idle     in standby a note key previews its note over silence;
//   playing  a song plays on channels 2 to 4 (started from standby with F1) and the note key
//            sounds on the cursor's channel 1 over it.
// The played note is the triangle's C at 2093 Hz (key "i" at edit octave 3), the song's notes are
// the triangle's C, E and G of edit octave 0 (65 to 98 Hz), whose overtones near 2 kHz lie some 60
// dB below; each note is found by the amplitude at 2093 Hz of the mixer's updates (Goertzel over
// one update).
//
// Tying the capture's sample clock to the key times, outside the program: a thread of this
// process reads the capture file's size (fstat) every 100 µs and notes CLOCK_MONOTONIC whenever
// it grows; the key times are CLOCK_MONOTONIC just before each XTestFakeKeyEvent. OpenAL Soft's
// wave writer mixes an update when the update's last frame is due on its own clock (which runs
// at the rate of CLOCK_MONOTONIC; the drift check below shows otherwise) and never before, so every
// size seen bounds the capture's start: start <= seen time - frames in the file / rate. The
// smallest bound over a whole run is the start, late by the shortest delay from a frame being due
// to its size being seen (this process's polling interval plus the writer's wake-up; the file grows
// in 4096-byte flushes, of which every other one ends within 9 frames of an update's end). The
// report prints that delay's distribution and the start found from the first and from the last
// third of the run alone: their difference bounds a drift or jump of the writer's clock (a stalled
// or paused writer). A key time t maps to capture frame (t - start) * rate.
//
// The figure for a note is the time from its key event to the moment the mixer update that
// holds its first sample was due: (end frame of that update - key frame) / rate. The mapping's
// error is the start's lateness (about 0.3 ms: 9 frames of a flush plus the polling interval),
// which only makes the figures longer. The wave writer itself wakes up to half an update after an
// update is due (it sleeps in steps of half an update), so a note can still reach an update whose
// time is already past: the figure may then be lower than the writer's real mixing moment by that
// half update, and can be below zero. A sound card mixes when it asks for data, without that
// wake-up delay, and adds its own buffer on top.
//
//   latency_probe --out DIR [--notes N] [--seed S] [--period-size FRAMES] [--binary PATH]
//
// --period-size sets the mixer's update size for this run, as a user does: "audio-period" in
// the program's settings file; without it the settings' default (256 frames) is used. DIR receives
// capture.wav and notes.tsv (one line a note). Exit status 0 when every note was found, 1 when one
// was not, 2 when the run could not be made.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/latency/latency_analysis.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

// After the project's headers: Xlib defines macros (Status, KeyPress) that clash with their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Status

namespace {

using vexa_latency::SizeSeen;

constexpr double kNoteHz = 2093.005;  // "C" at edit octave 3, key "i"
constexpr double kCheckHz = 2637.02;  // the "E" above it, for checking the search
// The amplitude at kNoteHz that counts as the note: the previewed triangle reaches 0.14 in its
// first update, or 0.055 when OpenAL Soft ramps its gain up over that update (a voice already
// playing at gain 0); the quiet song's overtones and note clicks stay near 0.01 there (printed).
constexpr double kThreshold = 0.03;

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void SleepSeconds(double seconds) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  nanosleep(&ts, nullptr);
}

// Reads the capture file's size every 100 µs and notes each growth with its time.
class SizeWatch {
 public:
  explicit SizeWatch(std::string path) : path(std::move(path)) {
    seen.reserve(1 << 20);
    thread = std::thread([this] { Run(); });
  }
  ~SizeWatch() { Stop(); }
  void Stop() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
  const std::vector<SizeSeen>& Seen() const { return seen; }

 private:
  void Run() {
    int fd = -1;
    int64_t last = -1;
    while (!stop) {
      if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_size != last) {
          const double t = Now();
          last = st.st_size;
          if (seen.size() < seen.capacity()) seen.push_back({t, last});
        }
      }
      SleepSeconds(100e-6);
    }
    if (fd >= 0) close(fd);
  }

  std::string path;
  std::vector<SizeSeen> seen;
  std::atomic<bool> stop{false};
  std::thread thread;
};

struct NotePress {
  std::string scenario;
  double time = 0;  // CLOCK_MONOTONIC just before the press was sent
};

// Presses and releases one key through XTest on this process's own connection.
class NotePresser {
 public:
  NotePresser() : display(XOpenDisplay(nullptr)) {}
  ~NotePresser() {
    if (display) XCloseDisplay(display);
  }
  bool Ok() const {
    int event, error, major, minor;
    return display && XTestQueryExtension(display, &event, &error, &major, &minor);
  }
  // Returns the time just before the press.
  double Press(KeySym key, double holdSeconds) {
    const KeyCode code = XKeysymToKeycode(display, key);
    const double t = Now();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    SleepSeconds(holdSeconds);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    return t;
  }

 private:
  Display* display;
};

int Usage() {
  std::fputs(
      "usage: latency_probe --out DIR [--notes N] [--seed S] [--period-size FRAMES] "
      "[--binary PATH]\n",
      stderr);
  return 2;
}

// The mixer's update size the program takes when its settings name none (Settings::audioPeriod).
constexpr int kDefaultAudioPeriod = 256;

bool StatusIs(vexa_test::TrackerSession& tracker, const vexa_test::ScreenReader& reader,
              const std::string& text) {
  return tracker
      .WaitForWindowImage([&](const vexa_test::Image& s) { return reader.Status(s) == text; }, 10)
      .has_value();
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string binary;
  int notes = 40;
  unsigned seed = 1;
  int periodOverride = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--out") {
      out = argv[++i];
    } else if (arg == "--notes") {
      notes = std::atoi(argv[++i]);
    } else if (arg == "--seed") {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--period-size") {
      periodOverride = std::atoi(argv[++i]);
    } else if (arg == "--binary") {
      binary = argv[++i];
    } else {
      return Usage();
    }
  }
  if (out.empty() || notes < 1) return Usage();

  const std::string wav = out + "/capture.wav";
  std::remove(wav.c_str());
  vexa_test::TrackerOptions options;
  options.binary = binary;
  options.audioConfig = "[general]\ndrivers=wave\n[wave]\nfile=" + wav + "\n";
  vexa_test::TrackerSession tracker(options);
  std::string error;
  // The session's settings folder (XDG_CONFIG_HOME) holds the mixer's update size.
  const int period = periodOverride > 0 ? periodOverride : kDefaultAudioPeriod;
  if (periodOverride > 0) {
    const std::string settings = tracker.Folder() + "/config/vexa-tracker";
    if (system(("mkdir -p '" + settings + "'").c_str()) != 0) {
      std::fprintf(stderr, "cannot make %s\n", settings.c_str());
      return 2;
    }
    std::ofstream(settings + "/settings") << "audio-period = " << periodOverride << "\n";
  }
  if (!tracker.Start(&error)) {
    std::fprintf(stderr, "the program did not start: %s\n", error.c_str());
    return 2;
  }

  SizeWatch watch(wav);
  NotePresser keys;
  vexa_test::ScreenReader reader;
  if (!keys.Ok() || !reader.Ok() || !tracker.Focus() || !StatusIs(tracker, reader, "Standby...")) {
    std::fputs("no XTest, no font, no focus or no \"Standby...\" on the screen\n", stderr);
    return 2;
  }
  // A triangle that dies away in 30 ticks (0.6 s), so every note starts out of silence at its
  // own pitch.
  namespace sp = vexa_test::spinners;
  if (!vexa_test::SetSpinner(tracker, reader, sp::WAV, 4, &error) ||
      !vexa_test::SetSpinner(tracker, reader, sp::ENV, 3, &error) ||
      !vexa_test::SetSpinner(tracker, reader, sp::OCTAVE, 3, &error)) {
    std::fprintf(stderr, "cannot set the instrument: %s\n", error.c_str());
    return 2;
  }

  std::mt19937 random(seed);
  std::uniform_real_distribution<double> gap(0.8, 1.25);    // from one press to the next
  std::uniform_real_distribution<double> hold(0.04, 0.12);  // key held down
  std::vector<NotePress> presses;
  const auto playNotes = [&](const char* scenario) {
    SleepSeconds(1.0);
    for (int n = 0; n < notes; ++n) {
      const double h = hold(random);
      const double wait = gap(random);
      presses.push_back({scenario, keys.Press(XK_i, h)});
      SleepSeconds(wait - h);
    }
  };
  playNotes("idle");

  // The song: C, E and G of edit octave 0 on channels 2, 3 and 4, typed in editing mode; the cursor
  // goes back to channel 1; then standby and F1.
  if (!vexa_test::SetSpinner(tracker, reader, sp::OCTAVE, 0, &error)) {
    std::fprintf(stderr, "cannot set the edit octave: %s\n", error.c_str());
    return 2;
  }
  std::vector<std::string> song = {"space", "Tab"};
  for (const char* note : {"y", "c", "b"}) {
    // A note on every other row, at volume 2 of 15 in the volume column beside it (a quiet
    // song keeps its overtones at the played note's pitch low).
    for (int row = 0; row < 16; ++row) {
      song.insert(song.end(), {note, "Up", "Right", row % 2 ? "2" : "3", "Left", "Down"});
    }
    song.insert(song.end(), {"Page_Up", "Tab"});
  }
  song.push_back("space");
  if (!tracker.Keys(song, 15) || !StatusIs(tracker, reader, "Standby...") ||
      !vexa_test::SetSpinner(tracker, reader, sp::OCTAVE, 3, &error) || !tracker.Keys({"F1"}) ||
      !StatusIs(tracker, reader, "Playing...")) {
    std::fprintf(stderr, "cannot type and play the song %s\n", error.c_str());
    return 2;
  }
  const double songStart = Now();
  playNotes("playing");
  const double songEnd = Now();
  SleepSeconds(0.5);
  watch.Stop();
  tracker.Kill();

  vexa_latency::WavCapture capture;
  if (!vexa_latency::ReadWavCapture(wav, &capture, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  vexa_latency::CaptureClock clock;
  if (!vexa_latency::FitCaptureClock(watch.Seen(), capture.dataOffset, capture.frameBytes,
                                     capture.rate, &clock)) {
    std::fputs("the capture file grew too few times to tie its clock to ours\n", stderr);
    return 2;
  }
  std::printf(
      "clock: %d growths of the capture seen; seen after due p50 %.2f ms, p95 %.2f ms; start "
      "from the first third %+.3f ms, from the last third %+.3f ms of the whole run's\n",
      clock.sizes, clock.lateness50 * 1e3, clock.lateness95 * 1e3,
      (clock.startFirstThird - clock.start) * 1e3, (clock.startLastThird - clock.start) * 1e3);
  std::printf("mixer update: %d frames at %d Hz (%.2f ms)\n", period, capture.rate,
              period * 1e3 / capture.rate);
  {
    const double from = clock.FrameAt(songStart), to = clock.FrameAt(songEnd);
    double sum = 0;
    for (int64_t i = static_cast<int64_t>(from);
         i < static_cast<int64_t>(to) && i < static_cast<int64_t>(capture.mono.size()); ++i) {
      sum += capture.mono[static_cast<size_t>(i)] * capture.mono[static_cast<size_t>(i)];
    }
    std::printf("song level while playing: %.4f RMS\n",
                to > from ? std::sqrt(sum / (to - from)) : 0.0);
  }

  std::ofstream table(out + "/notes.tsv");
  table << "scenario\tkey_s\tkey_frame\tonset_update\tfirst_frame\tamplitude\tlatency_ms\tresult\n";
  int failures = 0;
  for (const char* scenario : {"idle", "playing"}) {
    std::vector<double> latencies;
    std::vector<double> written;  // key to the update's end seen in the file
    std::vector<std::string> missing;
    std::vector<double> offsets;     // first sound frame within its update (out of silence)
    std::vector<double> amplitudes;  // the notes' amplitude at their pitch in their first update
    double background = 0;           // the loudest amplitude at that pitch just before a key
    int inexact = 0;                 // notes whose update is known to within a window only
    int count = 0;
    for (const NotePress& p : presses) {
      if (p.scenario != scenario) continue;
      ++count;
      const double keyFrame = clock.FrameAt(p.time);
      const int64_t keyUpdate = static_cast<int64_t>(keyFrame) / period;
      for (int64_t u = keyUpdate - 8; u < keyUpdate - 3; ++u) {
        background = std::max(
            background, vexa_latency::ToneAmplitude(capture.mono, capture.rate, kNoteHz, u * period,
                                                    std::max(period, vexa_latency::kMinWindow)));
      }
      const vexa_latency::Onset onset = vexa_latency::FindOnset(
          capture.mono, capture.rate, period, kNoteHz, keyFrame - 2.0 * period,
          keyFrame + 0.3 * capture.rate, kThreshold);
      std::ostringstream line;
      line << scenario << '\t' << (p.time - clock.start) << '\t' << static_cast<int64_t>(keyFrame)
           << '\t';
      if (onset.result == vexa_latency::Onset::FOUND) {
        const double ms =
            (static_cast<double>((onset.block + 1) * period) - keyFrame) * 1e3 / capture.rate;
        latencies.push_back(ms);
        const int64_t end = capture.dataOffset + (onset.block + 1) * period * capture.frameBytes;
        const auto seen =
            std::lower_bound(watch.Seen().begin(), watch.Seen().end(), end,
                             [](const SizeSeen& s, int64_t bytes) { return s.bytes < bytes; });
        if (seen != watch.Seen().end()) written.push_back((seen->time - p.time) * 1e3);
        amplitudes.push_back(onset.amplitude);
        offsets.push_back(static_cast<double>(onset.firstFrame - onset.block * period));
        if (!onset.exact) ++inexact;
        line << onset.block << '\t' << onset.firstFrame << '\t' << onset.amplitude << '\t' << ms
             << "\tfound";
      } else {
        const char* why = onset.result == vexa_latency::Onset::STILL_SOUNDING
                              ? "the tone was already sounding"
                              : "no onset within 300 ms";
        char where[96];
        std::snprintf(where, sizeof where, "key at %.3f s: %s", p.time - clock.start, why);
        missing.push_back(where);
        line << "-\t-\t-\t-\t" << why;
      }
      table << line.str() << '\n';
    }
    namespace vl = vexa_latency;
    if (latencies.empty()) {
      std::printf("%-8s %d notes, none found\n", scenario, count);
    } else {
      std::printf("%-8s %d notes, %zu found: p50 %.1f ms, p95 %.1f ms, max %.1f ms (min %.1f ms)\n",
                  scenario, count, latencies.size(), vl::Percentile(latencies, 50),
                  vl::Percentile(latencies, 95), vl::Percentile(latencies, 100),
                  vl::Percentile(latencies, 0));
      // The same from the key to the moment the file was seen holding that update: later than
      // the real mixing by the standard library's buffer (the file grows in 4096-byte steps)
      // and the polling, so an upper bound.
      std::printf(
          "         upper bound, key to the update seen in the file: p50 %.1f ms, p95 %.1f "
          "ms, max %.1f ms\n",
          vl::Percentile(written, 50), vl::Percentile(written, 95), vl::Percentile(written, 100));
      std::printf("         notes' amplitude at %.0f Hz in their first update: min %.3f", kNoteHz,
                  vl::Percentile(amplitudes, 0));
    }
    std::printf("%sloudest before a key %.4f; threshold %.3f\n",
                latencies.empty() ? "         " : ", ", background, kThreshold);
    if (std::string(scenario) == "idle" && !offsets.empty()) {
      // Out of silence the first sample shows where in its update a note starts: always the
      // same offset (OpenAL Soft's output limiter delays the mix by its 1 ms look-ahead).
      std::printf("         first sample at frame %.0f to %.0f of its update\n",
                  vl::Percentile(offsets, 0), vl::Percentile(offsets, 100));
    }
    // The search checked on this very capture: a synthetic note of the same kind at another
    // pitch (2637 Hz), added 0.4 s after each key where no key's note is, must be found in the
    // update it was put in, over whatever the capture holds there (with updates shorter than
    // 256 frames, over sound: at most 256 frames before it).
    {
      std::vector<float> mixed = capture.mono;
      int placed = 0, refound = 0;
      for (const NotePress& p : presses) {
        if (p.scenario != scenario) continue;
        const int64_t update = static_cast<int64_t>(clock.FrameAt(p.time + 0.4)) / period;
        const int64_t first = update * period + 44;
        const int64_t length = capture.rate * 3 / 10;
        if (first + length > static_cast<int64_t>(mixed.size())) continue;
        for (int64_t i = 0; i < length; ++i) {
          const double phase = std::fmod(static_cast<double>(i) * kCheckHz / capture.rate, 1.0);
          const double triangle = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
          // Faded in over the rest of its first update, as OpenAL Soft ramps a voice's gain
          // up from 0: the weakest first update a note has.
          const double fade = std::min(1.0, static_cast<double>(i) / (period - 44));
          const double decay = 1.0 - static_cast<double>(i) / static_cast<double>(length);
          mixed[static_cast<size_t>(first + i)] +=
              static_cast<float>(0.14 * triangle * fade * decay);
        }
        ++placed;
        const vexa_latency::Onset check = vexa_latency::FindOnset(
            mixed, capture.rate, period, kCheckHz, static_cast<double>((update - 2) * period),
            static_cast<double>((update + 40) * period), kThreshold);
        const int64_t early = check.exact ? 0 : vexa_latency::kMinWindow / period - 1;
        if (check.result == vexa_latency::Onset::FOUND && check.block <= update &&
            check.block >= update - early) {
          ++refound;
        }
      }
      std::printf(
          "         check: %d of %d synthetic notes added to this capture found in their update\n",
          refound, placed);
      if (refound != placed) ++failures;
    }
    if (inexact > 0) {
      std::printf(
          "         %d notes over sound found to within %d frames: their figures can be "
          "up to %.1f ms low\n",
          inexact, vexa_latency::kMinWindow,
          (vexa_latency::kMinWindow - period) * 1e3 / capture.rate);
    }
    for (const std::string& m : missing) std::printf("  NOT FOUND (%s) %s\n", scenario, m.c_str());
    failures += static_cast<int>(missing.size());
  }
  return failures == 0 ? 0 : 1;
}
