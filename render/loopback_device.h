// The OpenAL Soft loopback device the songs are rendered on: stereo float output at a chosen
// rate, mixed only when asked for a number of frames, so time is exact and runs repeat.
#pragma once

#include <memory>
#include <string>

#include "audio/sound_device.h"

class LoopbackDevice {
 public:
  // Opens the device for stereo float output at rate Hz with HRTF off and OpenAL Soft's output
  // limiter on, as the program's own device has it: a mix that would go beyond full scale is
  // turned down smoothly where it would, and never clips. Below full scale the limiter changes
  // no sample; it only delays the whole mix by its look-ahead (LatencyFrames). Check Ready();
  // Error() says what failed.
  explicit LoopbackDevice(int rate);
  ~LoopbackDevice();
  LoopbackDevice(const LoopbackDevice&) = delete;
  LoopbackDevice& operator=(const LoopbackDevice&) = delete;

  bool Ready() const { return device != nullptr && error.empty(); }
  const std::string& Error() const { return error; }
  ALCdevice* Device() const { return device; }
  int Rate() const { return rate; }

  // The zero-terminated context attributes that select the output format; for the sound device
  // that makes its context on this device.
  const int* ContextAttributes() const { return attributes; }

  // Checks, once a context exists, that the device mixes in the requested format with the
  // limiter; sets Error() and returns false otherwise.
  bool CheckContext();

  // How many frames the mix comes out late (the limiter's look-ahead), once CheckContext
  // passed: a sound started before Render comes out this many frames into it.
  int LatencyFrames() const { return latencyFrames; }

  // Mixes the next frames into out (2 float samples per frame).
  void Render(float* out, int frames);

 private:
  ALCdevice* device = nullptr;
  int rate = 0;
  int latencyFrames = 0;
  int attributes[13] = {};
  std::string error;
};

// Whether a loopback device can mix stereo float output at this rate.
bool LoopbackRateSupported(int rate);
