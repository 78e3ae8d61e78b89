/*
 * Sets up an OpenAL Soft loopback device whose mix the test pulls frame by frame, and wraps it in
 * a SoundDevice. Construction stops early, leaving Ready false, if the device or the float format
 * is refused. Teardown deletes any sources made by ExhaustSources, then the SoundDevice, then the
 * device.
 */
#include "tests/support/loopback_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

LoopbackAudio::LoopbackAudio(int rate, int outputChannels, int monoSources)
    : rate(rate), outputChannels(outputChannels) {
  device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (!device) return;
  // Any channel count other than 2 is rendered as mono.
  const ALCenum layout = outputChannels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT;
  if (!alcIsRenderFormatSupportedSOFT(device, rate, layout, ALC_FLOAT_SOFT)) return;
  std::vector<ALCint> attributes = {
      ALC_FREQUENCY,        rate,          ALC_FORMAT_CHANNELS_SOFT, static_cast<ALCint>(layout),
      ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT};
  if (monoSources > 0) {
    attributes.insert(attributes.end(), {ALC_MONO_SOURCES, monoSources, ALC_STEREO_SOURCES, 0});
  }
  // The attribute list is pairs of name and value, ended by a single 0.
  attributes.push_back(0);
  audio = SoundDevice::OnDevice(device, attributes.data());
  if (!audio->Context()) audio.reset();
}

LoopbackAudio::~LoopbackAudio() {
  // The extra sources are freed with the sound device's context current, before audio.reset()
  // drops that context.
  if (audio && !extraSources.empty()) {
    alcMakeContextCurrent(audio->Context());
    alDeleteSources(static_cast<ALsizei>(extraSources.size()), extraSources.data());
  }
  audio.reset();
  if (device) alcCloseDevice(device);
}

std::vector<float> LoopbackAudio::Render(int frames) {
  // The buffer is sized even when nothing is rendered, so a missing device gives zeroed silence of
  // the requested length.
  std::vector<float> out(static_cast<size_t>(frames) * outputChannels);
  if (device && frames > 0) alcRenderSamplesSOFT(device, out.data(), frames);
  return out;
}

int LoopbackAudio::ExhaustSources() {
  int made = 0;
  for (;;) {
    // Clears any pending error first, so the check below sees only this alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return made;
    extraSources.push_back(source);
    ++made;
  }
}
