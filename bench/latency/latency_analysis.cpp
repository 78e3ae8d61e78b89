/*
 * Reads a WAV capture into one mono signal, measures how strongly a given tone sounds in a stretch
 * of it with a Goertzel filter, finds the block where that tone starts, and fits the capture's
 * clock from the times its file sizes were seen. ReadWavCapture fills a WavCapture whose mono
 * samples, rate, frame size and data offset feed ToneAmplitude, FindOnset and FitCaptureClock.
 * Percentile ranks the clock's lateness.
 */
#include "bench/latency/latency_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vexa_latency {

namespace {

// The top byte is widened to uint32_t before the shift by 24, so it cannot overflow int.
uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The smallest start candidate of the sizes in [from, to).
double StartOf(const std::vector<double>& candidates, size_t from, size_t to) {
  // Needs from < to. FitCaptureClock keeps this by asking for at least 30 candidates, so each
  // third holds at least 10.
  return *std::min_element(candidates.begin() + static_cast<std::ptrdiff_t>(from),
                           candidates.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

bool FitCaptureClock(const std::vector<SizeSeen>& seen, int64_t dataOffset, int frameBytes,
                     int rate, CaptureClock* clock) {
  // Each size seen gives a candidate start time: when the first data frame would have been written
  // if writing kept pace. For example, 48000 Hz, 4-byte frames, offset 44 and 192044 bytes seen at
  // 5.0 s give 48000 frames, so the candidate is 4.0 s.
  std::vector<double> candidates;
  for (const SizeSeen& s : seen) {
    if (s.bytes <= dataOffset) continue;
    const double frames = static_cast<double>(s.bytes - dataOffset) / frameBytes;
    candidates.push_back(s.time - frames / rate);
  }
  if (candidates.size() < 30 || rate <= 0) return false;
  const size_t n = candidates.size();
  clock->rate = rate;
  // Writes only lag, so the earliest candidate is the start, and every other candidate's lateness
  // is measured from it.
  clock->start = StartOf(candidates, 0, n);
  // Comparing the first and last thirds shows whether the clock drifts over the capture.
  clock->startFirstThird = StartOf(candidates, 0, n / 3);
  clock->startLastThird = StartOf(candidates, n - n / 3, n);
  std::vector<double> lateness;
  for (double c : candidates) lateness.push_back(c - clock->start);
  clock->lateness50 = Percentile(lateness, 50);
  clock->lateness95 = Percentile(lateness, 95);
  clock->sizes = static_cast<int>(n);
  return true;
}

bool ReadWavCapture(const std::string& path, WavCapture* capture, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    *error = path + " is no WAV file";
    return false;
  }
  int bits = 0;
  bool isFloat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint32_t size = Le32(&bytes[at + 4]);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 8 + 16 <= bytes.size()) {
      const unsigned char* f = &bytes[at + 8];
      int tag = Le16(f);
      capture->channels = Le16(f + 2);
      capture->rate = static_cast<int>(Le32(f + 4));
      bits = Le16(f + 14);
      // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format's first two bytes.
      if (tag == 0xFFFE && size >= 26 && at + 8 + 26 <= bytes.size()) tag = Le16(f + 24);
      isFloat = tag == 3;
      // Only 16-bit PCM or 32-bit float is accepted, so the per-sample decoding below needs no
      // other cases.
      if (!((tag == 1 && bits == 16) || (isFloat && bits == 32))) {
        *error = path + ": only 16-bit integer and 32-bit float samples are read";
        return false;
      }
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      capture->dataOffset = static_cast<int64_t>(at + 8);
      break;
    }
    at += 8 + size + (size & 1);
  }
  if (capture->dataOffset == 0 || capture->channels <= 0 || capture->rate <= 0) {
    *error = path + " has no format or no data chunk";
    return false;
  }
  // Stereo 16-bit, for example, gives 4 bytes a frame; trailing bytes short of a whole frame are
  // dropped.
  capture->frameBytes = capture->channels * bits / 8;
  const size_t frames = (bytes.size() - static_cast<size_t>(capture->dataOffset)) /
                        static_cast<size_t>(capture->frameBytes);
  capture->mono.assign(frames, 0.0f);
  const unsigned char* data = bytes.data() + capture->dataOffset;
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < capture->channels; ++c) {
      const unsigned char* p = data + i * capture->frameBytes + c * bits / 8;
      if (isFloat) {
        float v;
        std::memcpy(&v, p, 4);
        sum += v;
      } else {
        sum += static_cast<int16_t>(Le16(p)) / 32768.0f;
      }
    }
    // Averaging the channels keeps a full-scale stereo tone at full scale.
    capture->mono[i] = sum / static_cast<float>(capture->channels);
  }
  return true;
}

double ToneAmplitude(const std::vector<float>& mono, int rate, double hz, int64_t from, int count) {
  if (from < 0 || count <= 0 || from + count > static_cast<int64_t>(mono.size())) return 0;
  // Goertzel recurrence at w radians per sample; out-of-range windows give 0 instead.
  const double w = 2 * M_PI * hz / rate;
  const double coefficient = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (int i = 0; i < count; ++i) {
    const double s = mono[static_cast<size_t>(from + i)] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  // For a sinusoid of amplitude A over whole cycles, this returns about A.
  return 2 * std::sqrt(std::max(power, 0.0)) / count;
}

Onset FindOnset(const std::vector<float>& mono, int rate, int period, double hz, double fromFrame,
                double toFrame, double threshold) {
  Onset onset;
  if (period <= 0) return onset;
  const int window = std::max(period, kMinWindow);
  // Rounded up: a window of 1000 frames with period 256 spans 4 updates.
  const int64_t step = (window + period - 1) / period;  // updates a window covers
  const auto amplitude = [&](int64_t block) {
    return ToneAmplitude(mono, rate, hz, block * period, window);
  };
  const int64_t first = static_cast<int64_t>(std::floor(fromFrame / period));
  const int64_t last = static_cast<int64_t>(std::floor(toFrame / period));
  if (first < step) return onset;
  // A tone already above threshold one window before the search means the earlier note still
  // sounds, so no onset can be told.
  if (amplitude(first - step) >= threshold) {
    onset.result = Onset::STILL_SOUNDING;
    return onset;
  }
  const auto silent = [&](int64_t from, int64_t to) {
    for (int64_t i = std::max<int64_t>(from, 0); i < to; ++i) {
      if (std::fabs(mono[static_cast<size_t>(i)]) > 1e-4) return false;
    }
    return true;
  };
  for (int64_t block = first; block <= last; ++block) {
    // The tone must also hold one window later, so a lone click is not taken for a note.
    if (amplitude(block) < threshold || amplitude(block + step) < threshold) continue;
    onset.result = Onset::FOUND;
    onset.block = block;
    onset.amplitude = amplitude(block);
    // Only when the window is one update long does the block pin the onset to its update.
    onset.exact = window == period;
    const int64_t from = block * period;
    onset.firstFrame = from;
    // Out of silence the first sound is the note's first sample, in the update that holds it.
    if (silent(from - window, from)) {
      const int64_t end = std::min<int64_t>(from + window, static_cast<int64_t>(mono.size()));
      for (int64_t i = from; i < end; ++i) {
        if (std::fabs(mono[static_cast<size_t>(i)]) > 1e-4) {
          onset.firstFrame = i;
          onset.block = i / period;
          onset.exact = true;
          break;
        }
      }
    }
    return onset;
  }
  return onset;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Nearest rank: with 10 values, p=95 gives rank 10 (index 9) and p=50 gives rank 5 (index 4);
  // p=0 is clamped to the first value.
  const double rank = std::ceil(p / 100 * static_cast<double>(values.size()));
  const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, double(values.size()))) - 1;
  return values[index];
}

}  // namespace vexa_latency
