/*
 * Sits between the tracker and a sound device. Every channel call goes through Check, which counts
 * calls whose channel is outside 1 to 8 or whose gain, pan or rate is not finite, and describes
 * the first such call. The call then goes on to the inner device when there is one. Without one,
 * play and stop are kept in the local states array, so state queries still get an answer. A call
 * whose channel would index outside the arrays returns -1 before any array is touched.
 */
#include "tests/soak/checking_audio.h"

#include <cmath>

CheckingAudio::CheckingAudio(SoundDevice* inner) : SoundDevice(NoDevice{}), inner(inner) {}

CheckingAudio::~CheckingAudio() = default;

// Returns whether the call may go on, which is a wider test than whether it was right. For
// example, channel 0 fails the 1-to-8 rule and is counted, yet it still passes when CHANNEL_COUNT
// is above 0.
bool CheckingAudio::Check(const char* what, int channel, float value, bool hasValue) {
  const bool channelOk = channel >= 1 && channel <= 8;
  const bool valueOk = !hasValue || std::isfinite(value);
  if (channelOk && valueOk) return true;
  // The post-increment makes only the first wrong call fill firstBadCall.
  if (badCalls++ == 0) {
    firstBadCall = std::string(what) + " on channel " + std::to_string(channel) +
                   (hasValue ? " with " + std::to_string(value) : std::string());
  }
  // Never pass a call on that could touch a channel the device does not have.
  return channel >= 0 && channel < CHANNEL_COUNT;
}

std::shared_ptr<Sample> CheckingAudio::LoadSample(const AudioFileData& sound) {
  if (inner) return inner->LoadSample(sound);
  // Gives callers a sample even when no inner device exists.
  return std::make_shared<Sample>();
}

void CheckingAudio::FillSample(Sample* sample, const AudioFileData& sound) {
  if (inner) inner->FillSample(sample, sound);
}

int CheckingAudio::PlayOnChannel(const std::shared_ptr<Sample>& sample, int channel, int flags) {
  ++playCalls;
  if (!Check("play", channel, 0, false)) return -1;
  states[static_cast<size_t>(channel)] = CHANNEL_PLAYING;
  return inner ? inner->PlayOnChannel(sample, channel, flags) : 0;
}

int CheckingAudio::StopChannel(int channel) {
  ++stopCalls;
  if (!Check("stop", channel, 0, false)) return -1;
  states[static_cast<size_t>(channel)] = CHANNEL_STOPPED;
  return inner ? inner->StopChannel(channel) : 0;
}

int CheckingAudio::PauseChannel(int channel) {
  if (!Check("pause", channel, 0, false)) return -1;
  return inner ? inner->PauseChannel(channel) : 0;
}

int CheckingAudio::ResumeChannel(int channel) {
  if (!Check("resume", channel, 0, false)) return -1;
  return inner ? inner->ResumeChannel(channel) : 0;
}

int CheckingAudio::GetChannelState(int channel) {
  if (!Check("state", channel, 0, false)) return -1;
  // Without an inner device, the answer comes only from play and stop; pause and resume leave
  // states unchanged.
  return inner ? inner->GetChannelState(channel) : states[static_cast<size_t>(channel)];
}

int CheckingAudio::SetChannelGain(int channel, float volume) {
  ++gainCalls;
  if (!Check("gain", channel, volume, true)) return -1;
  lastGain[static_cast<size_t>(channel)] = volume;
  return inner ? inner->SetChannelGain(channel, volume) : 0;
}

int CheckingAudio::SetChannelPan(int channel, float pan) {
  if (!Check("pan", channel, pan, true)) return -1;
  return inner ? inner->SetChannelPan(channel, pan) : 0;
}

int CheckingAudio::SetChannelPitch(int channel, float rate) {
  ++pitchCalls;
  if (!Check("rate", channel, rate, true)) return -1;
  lastPitch[static_cast<size_t>(channel)] = rate;
  return inner ? inner->SetChannelPitch(channel, rate) : 0;
}

int CheckingAudio::SuspendChannels() {
  return inner ? inner->SuspendChannels() : 0;
}

int CheckingAudio::ResumeChannels() {
  return inner ? inner->ResumeChannels() : 0;
}
