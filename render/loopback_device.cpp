/*
 * Opens an OpenAL Soft loopback device for stereo float at a chosen rate and builds the attribute
 * list a context must be created with. After that context exists, CheckContext confirms the
 * limiter and rate took effect and converts the reported latency into frames. Any failure is kept
 * in error, which makes Ready false.
 */
#include "render/loopback_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <cmath>

LoopbackDevice::LoopbackDevice(int rate) : rate(rate) {
  // Each early return leaves the device null or error set, so Ready stays false; the destructor
  // closes only a device that was opened.
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
    return;
  }
  device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (!device) {
    error = "cannot open an OpenAL loopback device";
    return;
  }
  if (!alcIsRenderFormatSupportedSOFT(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    error = "OpenAL cannot mix stereo float output at " + std::to_string(rate) + " Hz";
    return;
  }
  const int list[] = {ALC_FREQUENCY,
                      rate,
                      ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_HRTF_SOFT,
                      ALC_FALSE,
                      ALC_OUTPUT_LIMITER_SOFT,
                      ALC_TRUE,
                      0};
  // The list holds 11 ints including the closing 0, and attributes has room for 13.
  static_assert(sizeof list <= sizeof attributes, "attribute list");
  for (size_t i = 0; i < sizeof list / sizeof list[0]; ++i) attributes[i] = list[i];
}

LoopbackDevice::~LoopbackDevice() {
  if (device) alcCloseDevice(device);
}

bool LoopbackDevice::CheckContext() {
  // An error from the constructor is carried through unchanged.
  if (!error.empty()) return false;
  ALCint limiter = ALC_FALSE;
  ALCint frequency = 0;
  alcGetIntegerv(device, ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
  if (limiter != ALC_TRUE) {
    error = "OpenAL's output limiter cannot be switched on";
  } else if (frequency != rate) {
    error = "OpenAL mixes at " + std::to_string(frequency) + " Hz instead of " +
            std::to_string(rate) + " Hz";
  } else if (!alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) {
    error = "OpenAL does not tell its latency (ALC_SOFT_device_clock)";
  } else {
    // A loopback device has no latency of its own: what it reports is the limiter's
    // look-ahead, a whole number of frames given in nanoseconds (rounded down).
    ALCint64SOFT nanoseconds = 0;
    alcGetInteger64vSOFT(device, ALC_DEVICE_LATENCY_SOFT, 1, &nanoseconds);
    // Rounding recovers the whole number of frames, e.g. 88 frames at 44100 Hz are reported as
    // 1995464 ns, and 1995464 × 44100 / 1e9 ≈ 87.99996 rounds to 88.
    latencyFrames = static_cast<int>(std::llround(static_cast<double>(nanoseconds) * rate / 1e9));
    if (latencyFrames < 0 || latencyFrames > rate) {
      error = "OpenAL reports a latency of " + std::to_string(nanoseconds) + " ns";
    }
  }
  return error.empty();
}

void LoopbackDevice::Render(float* out, int frames) {
  if (frames > 0) alcRenderSamplesSOFT(device, out, frames);
}

bool LoopbackRateSupported(int rate) {
  // The probe checks only the format; no context is made, and the device closes when probe goes
  // out of scope.
  LoopbackDevice probe(rate);
  return probe.Ready();
}
