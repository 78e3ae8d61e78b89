/*
 * Records every voice command as a VoiceCall, in order, so tests can compare what the tracker did
 * with calls built by the helpers at the end. operator<< prints any mismatch, and Only and
 * LastValue filter or look up the record.
 */
#include "tests/support/fakes/recording_voices.h"

namespace {

// A value outside the four named ops prints as "?".
const char* OpName(VoiceOp op) {
  switch (op) {
    case VoiceOp::Play:
      return "Play";
    case VoiceOp::Stop:
      return "Stop";
    case VoiceOp::Gain:
      return "Gain";
    case VoiceOp::Rate:
      return "Rate";
  }
  return "?";
}

}  // namespace

bool VoiceCall::operator==(const VoiceCall& other) const {
  // Starts compare by waveform and flags, gains and rates by value, stops by channel alone.
  if (op != other.op || channel != other.channel) return false;
  if (op == VoiceOp::Play) return flags == other.flags && name == other.name;
  // Gain and Rate values use exact float equality.
  return op == VoiceOp::Stop || value == other.value;
}

std::ostream& operator<<(std::ostream& out, const VoiceCall& call) {
  out << OpName(call.op) << "(" << call.channel;
  // For example, a gain of 0.5 on channel 3 prints as Gain(3, 0.5).
  if (call.op == VoiceOp::Play) out << ", " << call.name << ", flags " << call.flags;
  if (call.op == VoiceOp::Gain || call.op == VoiceOp::Rate) out << ", " << call.value;
  return out << ")";
}

std::string WaveformFileName(Waveform waveform) {
  // Linear search; a waveform without an entry gives an empty name.
  for (const WaveformFile& file : WAVEFORM_FILES) {
    if (file.waveform == waveform) return file.file;
  }
  return std::string();
}

std::vector<VoiceCall> RecordingVoices::Only(VoiceOp op) const {
  std::vector<VoiceCall> result;
  for (const VoiceCall& call : calls) {
    if (call.op == op) result.push_back(call);
  }
  return result;
}

float RecordingVoices::LastValue(VoiceOp op, int channel, float fallback) const {
  // Walks from the newest call back, so the latest matching value wins. fallback comes back when
  // the channel never had that op.
  for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
    if (it->op == op && it->channel == channel) return it->value;
  }
  return fallback;
}

void RecordingVoices::Play(int channel, Waveform waveform, int flags) {
  // Starts of NONE, or of a waveform listed in missing, leave no record, as if nothing played.
  if (waveform == Waveform::NONE || missing.count(waveform) > 0) return;
  // The value is stored as 0 and the waveform is turned into its file name, so expected calls name
  // the file.
  calls.push_back({VoiceOp::Play, channel, 0, flags, WaveformFileName(waveform)});
}

void RecordingVoices::Stop(int channel) {
  calls.push_back({VoiceOp::Stop, channel});
}

void RecordingVoices::SetGain(int channel, float gain) {
  calls.push_back({VoiceOp::Gain, channel, gain});
}

void RecordingVoices::SetRate(int channel, float rate) {
  calls.push_back({VoiceOp::Rate, channel, rate});
}

VoiceCall PlayCall(int channel, const std::string& name, int flags) {
  return {VoiceOp::Play, channel, 0, flags, name};
}

VoiceCall StopCall(int channel) {
  return {VoiceOp::Stop, channel};
}

VoiceCall GainCall(int channel, float value) {
  return {VoiceOp::Gain, channel, value};
}

VoiceCall RateCall(int channel, float value) {
  return {VoiceOp::Rate, channel, value};
}
