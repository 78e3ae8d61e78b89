/*
 * Records each sound-device call as an AudioCall, so tests can compare what was played against
 * expected calls built with the shorthands at the end. A load names a sample by its bytes, which
 * StandInSample fills with the file name, and keeps one shared Sample per name; a later Play finds
 * that name again by pointer. Only Play and Stop change the per-channel state that GetChannelState
 * reports.
 */
#include "tests/support/recording_audio.h"

#include <ostream>

namespace {

const char* OpName(AudioOp op) {
  switch (op) {
    case AudioOp::Load:
      return "Load";
    case AudioOp::Play:
      return "Play";
    case AudioOp::Stop:
      return "Stop";
    case AudioOp::Pause:
      return "Pause";
    case AudioOp::Resume:
      return "Resume";
    case AudioOp::State:
      return "State";
    case AudioOp::Gain:
      return "Gain";
    case AudioOp::Pan:
      return "Pan";
    case AudioOp::Pitch:
      return "Pitch";
  }
  // Reached only for a value outside the enumerators, since every case returns.
  return "?";
}

}  // namespace

bool AudioCall::operator==(const AudioCall& other) const {
  if (op != other.op || channel != other.channel) return false;
  // Each op compares only the fields its calls set: Play ignores the sample pointer, so an
  // expected PlayCall built without a sample matches a recorded one; Stop, Pause, Resume and State
  // need only op and channel.
  switch (op) {
    case AudioOp::Play:
      return flags == other.flags && name == other.name;
    case AudioOp::Gain:
    case AudioOp::Pan:
    case AudioOp::Pitch:
      return value == other.value;
    case AudioOp::Load:
      return name == other.name;
    default:
      return true;
  }
}

std::ostream& operator<<(std::ostream& out, const AudioCall& call) {
  out << OpName(call.op) << "(" << call.channel;
  if (call.op == AudioOp::Play) out << ", " << call.name << ", flags " << call.flags;
  if (call.op == AudioOp::Load) out << ", " << call.name;
  if (call.op == AudioOp::Gain || call.op == AudioOp::Pan || call.op == AudioOp::Pitch) {
    // Nine significant digits are enough to show any two different float values differently in a
    // failure message.
    out.precision(9);
    out << ", " << call.value;
  }
  return out << ")";
}

AudioFileData StandInSample(const std::string& name) {
  AudioFileData sound;
  // The name's bytes become the PCM data: "kick.wav" gives 8 one-byte mono frames at 44100 Hz.
  sound.pcm.assign(name.begin(), name.end());
  sound.length = static_cast<int>(name.size());
  sound.channels = 1;
  sound.bytesPerSample = 1;
  sound.rate = 44100;
  return sound;
}

RecordingAudio::RecordingAudio() : SoundDevice(NoDevice{}) {}

RecordingAudio::~RecordingAudio() = default;

std::string RecordingAudio::NameOf(const Sample* sample) const {
  // Linear search by pointer; a sample that was never loaded, or a null pointer, gives an empty
  // name.
  for (const auto& entry : samplesByName) {
    if (entry.second.get() == sample) return entry.first;
  }
  return std::string();
}

std::vector<AudioCall> RecordingAudio::Only(AudioOp op) const {
  std::vector<AudioCall> result;
  for (const AudioCall& call : calls) {
    if (call.op == op) result.push_back(call);
  }
  return result;
}

float RecordingAudio::LastValue(AudioOp op, int channel, float fallback) const {
  // Walks backward so the newest matching call wins; Gain and Pitch calls on one channel are kept
  // apart by op.
  for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
    if (it->op == op && it->channel == channel) return it->value;
  }
  return fallback;
}

std::shared_ptr<Sample> RecordingAudio::LoadSample(const AudioFileData& sound) {
  const std::string name(sound.pcm.begin(), sound.pcm.end());
  AudioCall call{AudioOp::Load};
  call.name = name;
  // operator[] inserts an empty pointer for a new name, which is then filled; a repeated name
  // returns the existing Sample, so both loads hand out the same object.
  std::shared_ptr<Sample>& sample = samplesByName[name];
  if (!sample) sample = std::make_shared<Sample>();
  call.sample = sample.get();
  calls.push_back(call);
  return sample;
}

int RecordingAudio::PlayOnChannel(const std::shared_ptr<Sample>& sample, int channel, int flags) {
  AudioCall call{AudioOp::Play, channel};
  call.flags = flags;
  call.sample = sample.get();
  // The name is looked up when Play is called, from the map's contents at that moment.
  call.name = NameOf(sample.get());
  calls.push_back(call);
  // Channels outside 0..CHANNEL_COUNT−1 are recorded but keep no state.
  if (channel >= 0 && channel < CHANNEL_COUNT) states[channel] = CHANNEL_PLAYING;
  return 0;
}

int RecordingAudio::StopChannel(int channel) {
  calls.push_back(AudioCall(AudioOp::Stop, channel));
  if (channel >= 0 && channel < CHANNEL_COUNT) states[channel] = CHANNEL_STOPPED;
  return 0;
}

int RecordingAudio::PauseChannel(int channel) {
  calls.push_back(AudioCall(AudioOp::Pause, channel));
  return 0;
}

int RecordingAudio::ResumeChannel(int channel) {
  calls.push_back(AudioCall(AudioOp::Resume, channel));
  return 0;
}

int RecordingAudio::GetChannelState(int channel) {
  // State queries are recorded as well, so a test that compares the whole call list has to expect
  // them.
  calls.push_back(AudioCall(AudioOp::State, channel));
  // Gives CHANNEL_PLAYING after a Play until a Stop; Pause and Resume leave it as it is; untouched
  // or out-of-range channels give 0.
  return (channel >= 0 && channel < CHANNEL_COUNT) ? states[channel] : 0;
}

int RecordingAudio::SetChannelGain(int channel, float volume) {
  calls.push_back(AudioCall(AudioOp::Gain, channel, volume));
  return 0;
}

int RecordingAudio::SetChannelPan(int channel, float pan) {
  calls.push_back(AudioCall(AudioOp::Pan, channel, pan));
  return 0;
}

int RecordingAudio::SetChannelPitch(int channel, float rate) {
  calls.push_back(AudioCall(AudioOp::Pitch, channel, rate));
  return 0;
}

// sample is left null and value 0; operator== looks at neither for Play.
AudioCall PlayCall(int channel, const std::string& name, int flags) {
  AudioCall call{AudioOp::Play, channel};
  call.flags = flags;
  call.name = name;
  return call;
}

AudioCall StopCall(int channel) {
  return AudioCall(AudioOp::Stop, channel);
}
AudioCall GainCall(int channel, float value) {
  return AudioCall(AudioOp::Gain, channel, value);
}
AudioCall PitchCall(int channel, float value) {
  return AudioCall(AudioOp::Pitch, channel, value);
}
