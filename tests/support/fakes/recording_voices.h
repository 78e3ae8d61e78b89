// Voices for tests: records what the player asks of the voices, in order, as the calls would be
// heard: a start of no waveform (or of one the test made missing) starts nothing and is left
// out, as a missing sample is on the sound device. Starts name the waveform's file.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tracker/player/voices.h"

enum class VoiceOp { Play, Stop, Gain, Rate };

struct VoiceCall {
  VoiceCall(VoiceOp op, int channel = -1, float value = 0, int flags = 0, std::string name = {})
      : op(op), channel(channel), value(value), flags(flags), name(std::move(name)) {}

  VoiceOp op;
  int channel = -1;
  float value = 0;   // gain or rate
  int flags = 0;     // flags of a start
  std::string name;  // the waveform's file of a start

  bool operator==(const VoiceCall& other) const;
};
std::ostream& operator<<(std::ostream& out, const VoiceCall& call);

class RecordingVoices : public Voices {
 public:
  std::vector<VoiceCall> calls;
  // Waveforms whose sample is missing: starting them sounds nothing.
  std::set<Waveform> missing;

  void Clear() { calls.clear(); }
  // The recorded calls of one kind, in order.
  std::vector<VoiceCall> Only(VoiceOp op) const;
  // The last value set on a channel by Gain or Rate calls; fallback when there was none.
  float LastValue(VoiceOp op, int channel, float fallback = -1) const;

  void Play(int channel, Waveform waveform, int flags) override;
  void Stop(int channel) override;
  void SetGain(int channel, float gain) override;
  void SetRate(int channel, float rate) override;
};

// The file of a waveform ("" for none).
std::string WaveformFileName(Waveform waveform);

// Shorthands for expected calls.
VoiceCall PlayCall(int channel, const std::string& name, int flags = 1);
VoiceCall StopCall(int channel);
VoiceCall GainCall(int channel, float value);
VoiceCall RateCall(int channel, float value);
