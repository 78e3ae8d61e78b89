// The arithmetic of the key-to-sound measurement (bench/latency): the capture's sample clock
// found from the wave writer's file sizes seen at known CLOCK_MONOTONIC times, a WAV capture
// read while or after it is written, and each note's first mixer update found in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa_latency {

// The capture file's size seen at a CLOCK_MONOTONIC time (seconds); recorded when it changes.
struct SizeSeen {
  double time = 0;
  int64_t bytes = 0;
};

// OpenAL Soft's wave writer mixes one update of frames when the update's last frame is due on
// its steady clock (counted from its start) and never earlier; the file grows when the standard
// library flushes its buffer. So for every size seen, start <= time - framesInFile / rate: the
// smallest such value is the start (late by the smallest lateness of any flush seen).
struct CaptureClock {
  double start = 0;  // the CLOCK_MONOTONIC time of the capture's frame 0
  int rate = 0;
  // The start found from the first and the last third of the sizes alone: their difference
  // shows a drift or a jump of the writer's clock against ours (a paused or stalled writer).
  double startFirstThird = 0;
  double startLastThird = 0;
  // How late the sizes were seen after their frames were due: median and 95th percentile (s).
  double lateness50 = 0;
  double lateness95 = 0;
  int sizes = 0;

  double FrameAt(double time) const { return (time - start) * rate; }
  double TimeOf(double frame) const { return start + frame / rate; }
};

// False when there are too few sizes (fewer than 30 growths) to tie the clocks together.
bool FitCaptureClock(const std::vector<SizeSeen>& seen, int64_t dataOffset, int frameBytes,
                     int rate, CaptureClock* clock);

// A WAV capture mixed to one channel. The data runs to the end of the file whatever the header
// says (a writer that was killed never wrote its final sizes).
struct WavCapture {
  int rate = 0;
  int channels = 0;
  int frameBytes = 0;
  int64_t dataOffset = 0;  // where the first frame starts in the file
  std::vector<float> mono;
};
// Reads 16-bit integer or 32-bit float PCM; false with the reason in error otherwise.
bool ReadWavCapture(const std::string& path, WavCapture* capture, std::string* error);

// The amplitude of the tone at hz in frames [from, from + count) (Goertzel), 0 outside.
double ToneAmplitude(const std::vector<float>& mono, int rate, double hz, int64_t from, int count);

// Where a note starts: the mixer applies a started note at the beginning of its next update,
// so the note fills its first update of `period` frames from (nearly) its first frame.
struct Onset {
  enum Result { FOUND, NOT_FOUND, STILL_SOUNDING } result = NOT_FOUND;
  int64_t block = -1;  // index of the first update (of period frames) holding the note
  // Whether block is that update for certain. The pitch is measured over at least
  // kMinWindow frames; over sound an update shorter than that can be found up to
  // kMinWindow / period - 1 updates early. Out of silence the first sample settles it.
  bool exact = false;
  // The first frame of that update not silent (above 1e-4): the note's first sample when it
  // starts out of silence.
  int64_t firstFrame = -1;
  double amplitude = 0;  // the tone's amplitude in the window from that update on
};

// The shortest stretch of frames the pitch is measured over.
constexpr int kMinWindow = 256;

// Looks for the first update from `fromFrame` to `toFrame` from whose start on the amplitude at
// hz reaches threshold, and so does it one window later (a note, not a click of another
// channel's start). STILL_SOUNDING: the tone was already there before fromFrame (an earlier
// note had not died away).
Onset FindOnset(const std::vector<float>& mono, int rate, int period, double hz, double fromFrame,
                double toFrame, double threshold);

// The p-th percentile (0..100, nearest rank) of the values; 0 for none.
double Percentile(std::vector<double> values, double p);

}  // namespace vexa_latency
