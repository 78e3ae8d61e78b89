// The channel-based sound device: every channel owns one OpenAL source, made when it is first
// needed and kept; a sample is one OpenAL buffer attached to the source when it plays.
#include "audio/sound_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/discard_list.h"
#include "runtime/print.h"
#include "runtime/process_hooks.h"

namespace {

int SourceState(unsigned int source) {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

ALenum BufferFormat(int bytesPerSample, int channels) {
  if (bytesPerSample == 1 && channels == 1) return AL_FORMAT_MONO8;
  if (bytesPerSample == 1 && channels == 2) return AL_FORMAT_STEREO8;
  if (bytesPerSample == 2 && channels == 1) return AL_FORMAT_MONO16;
  if (bytesPerSample == 2 && channels == 2) return AL_FORMAT_STEREO16;
  return 0;
}

// OpenAL Soft's wave writer (the captures of the tests and of a user's configuration) cannot
// pause: it finishes its file's header when stopped and writes over the header when started
// again; and a capture must keep its silences. Its mixer never rests. The device's own name is
// the library's ("OpenAL Soft"); the playback devices it offers name the writer.
bool WritesWaveFile(ALCdevice* device) {
  const ALCchar* names = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
  return names && std::strcmp(names, "Wave File Writer") == 0;
}

// The program's device is never destroyed: it lives until the process ends, whichever way it
// ends (a closed window, a runtime error report, a signal), and all of them leave through exit().
// Closing it then, before the libraries unload, ends its mixer thread in order and keeps
// OpenAL Soft from finding the device still open at its own clean-up.
void CloseDeviceAtExit(void* device) {
  static_cast<SoundDevice*>(device)->Close();
}

}  // namespace

SoundDevice::SoundDevice() {
  device = alcOpenDevice(nullptr);
  if (!device) device = alcOpenDevice("Generic Hardware");
  if (!device) device = alcOpenDevice("Generic Software");
  if (!device) {
    PrintLine(u"OpenAl error: alcOpenDevice failed");
  } else {
    ownsDevice = true;
    CloseAtExit(this, CloseDeviceAtExit);
    // OpenAL Soft's output limiter: where the mix of many loud voices would go beyond full
    // scale it is turned down smoothly instead of clipping, on every output format (the
    // library leaves it off for float output, which a sound server then clips). Below full
    // scale it changes nothing; it delays the output by its look-ahead of a millisecond.
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    const bool limits = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter");
    context = alcCreateContext(device, limits ? attributes : nullptr);
    if (!context) {
      PrintLine(u"OpenAl error: alcCreateContext failed");
    } else if (!alcMakeContextCurrent(context)) {
      PrintLine(u"OpenAl error: alcMakeContextCurrent failed");
    }
    canRest = context && alcIsExtensionPresent(device, "ALC_SOFT_pause_device") &&
              !WritesWaveFile(device);
  }
  SetUpChannels();
}

SoundDevice::SoundDevice(NoDevice) {}

std::unique_ptr<SoundDevice> SoundDevice::OnDevice(ALCdevice* device,
                                                   const int* contextAttributes) {
  return std::unique_ptr<SoundDevice>(new SoundDevice(device, contextAttributes));
}

SoundDevice::SoundDevice(ALCdevice* openedDevice, const int* contextAttributes) {
  device = openedDevice;
  context = device ? alcCreateContext(device, contextAttributes) : nullptr;
  if (!context) {
    PrintLine(u"OpenAl error: alcCreateContext failed");
  } else if (!alcMakeContextCurrent(context)) {
    PrintLine(u"OpenAl error: alcMakeContextCurrent failed");
  }
  SetUpChannels();
}

void SoundDevice::SetUpChannels() {
  alDistanceModel(AL_NONE);
  defersUpdates = context && alIsExtensionPresent("AL_SOFT_deferred_updates");
  for (Channel& channel : channels) channel = Channel();
  AcquireSource(MUSIC_CHANNEL);
}

SoundDevice::~SoundDevice() {
  ForgetAtExit(this);
  Close();
}

void SoundDevice::Close() {
  if (context) {
    ALCcontext* previous = alcGetCurrentContext();
    if (previous != context) alcMakeContextCurrent(context);
    for (Channel& channel : channels) {
      if (channel.source == 0) continue;
      alSourceStop(channel.source);
      alSourcei(channel.source, AL_BUFFER, 0);
    }
    // Samples no one else holds go to the discard list now; nothing is attached any more.
    for (Channel& channel : channels) channel.sample.reset();
    for (unsigned int name : discards->names) alDeleteBuffers(1, &name);
    discards->names.clear();
    for (Channel& channel : channels) {
      if (channel.source != 0) alDeleteSources(1, &channel.source);
      channel.source = 0;
    }
    alcMakeContextCurrent(previous != context ? previous : nullptr);
    alcDestroyContext(context);
    context = nullptr;
  }
  // Samples still held elsewhere keep the list, but their buffers go with the device: no name
  // of theirs may reach a later device.
  discards->open = false;
  discards->names.clear();
  if (ownsDevice && device) alcCloseDevice(device);
  device = nullptr;
  ownsDevice = false;
  canRest = false;
  resting = false;
}

// The largest gain a source may reach; far above what any caller passes.
constexpr float kMaxSourceGain = 16.0f;

unsigned int SoundDevice::AcquireSource(int channel) {
  Channel& target = channels[channel];
  if (target.source != 0) return target.source;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  target.source = source;
  if (alGetError() == AL_NO_ERROR) {
    // Gains reach the source as given: OpenAL would otherwise cap a source at unity gain, and
    // volume digits above 8 are meant to sound louder than 8.
    alSourcef(source, AL_MAX_GAIN, kMaxSourceGain);
  } else {
    target.source = 0;
    // Out of sources: borrow the source of the lowest stopped sample channel. The music
    // channel's source is never taken.
    for (int i = 0; i < MUSIC_CHANNEL; ++i) {
      if (channels[i].source != 0 && GetChannelState(i) == CHANNEL_STOPPED) {
        target.source = channels[i].source;
        channels[i].source = 0;
        break;
      }
    }
  }
  return target.source;
}

void SoundDevice::FlushDiscardedBuffers() {
  std::vector<unsigned int>& discarded = discards->names;
  if (discarded.empty()) return;
  // A stopped source needs no buffer: every later start attaches its own. Detaching from every
  // stopped source, whatever state the channel records, lets the buffers of stopped and ended
  // channels go too.
  for (Channel& channel : channels) {
    if (channel.source != 0 && SourceState(channel.source) == AL_STOPPED) {
      alSourcei(channel.source, AL_BUFFER, 0);
    }
  }
  size_t kept = 0;
  for (unsigned int name : discarded) {
    alGetError();
    alDeleteBuffers(1, &name);
    // Still attached to a source that plays or is paused: try again at the next flush.
    if (alGetError() != AL_NO_ERROR) discarded[kept++] = name;
  }
  discarded.resize(kept);
}

void SoundDevice::BeginChanges() {
  if (defersUpdates) alDeferUpdatesSOFT();
}

void SoundDevice::ApplyChanges() {
  RestWhenSilent();
  if (defersUpdates) alProcessUpdatesSOFT();
}

bool SoundDevice::AnyChannelAudible() {
  for (int i = 0; i < CHANNEL_COUNT; ++i) {
    const Channel& channel = channels[i];
    if (channel.state != CHANNEL_PLAYING || !(channel.gain > 0.0f)) continue;
    // A looped sound plays until it is stopped; a single one may have ended by itself.
    if (channel.flags != 0 || GetChannelState(i) == CHANNEL_PLAYING) return true;
  }
  return false;
}

void SoundDevice::RestWhenSilent() {
  if (!canRest) return;
  if (AnyChannelAudible()) {
    silentUpdates = 0;
    if (resting) {
      alcDeviceResumeSOFT(device);
      resting = false;
    }
  } else if (!resting && ++silentUpdates >= SILENT_UPDATES_BEFORE_REST) {
    // Sources playing at gain 0 keep their place while the device rests; nothing of them
    // can be heard, so nothing is lost.
    alcDevicePauseSOFT(device);
    resting = true;
  }
}

int SoundDevice::SuspendChannels() {
  for (Channel& channel : channels) {
    if (channel.state == CHANNEL_PLAYING && SourceState(channel.source) == AL_PLAYING) {
      alSourcePause(channel.source);
    }
  }
  return 0;
}

int SoundDevice::ResumeChannels() {
  for (Channel& channel : channels) {
    if (channel.state == CHANNEL_PLAYING && SourceState(channel.source) == AL_PAUSED) {
      alSourcePlay(channel.source);
    }
  }
  return 0;
}

std::shared_ptr<Sample> SoundDevice::LoadSample(const AudioFileData& sound) {
  FlushDiscardedBuffers();
  auto sample = std::make_shared<Sample>();
  FillSample(sample.get(), sound);
  return sample;
}

void SoundDevice::FillSample(Sample* sample, const AudioFileData& sound) {
  // Refilling a sample lets its old buffer go the usual way.
  sample->DiscardSample();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  sample->buffer = buffer;
  sample->owner = discards;
  // The size is a whole number of frames; an unusable shape gives format 0, which OpenAL
  // refuses, and the sample then plays silence.
  const long long bytes =
      static_cast<long long>(sound.bytesPerSample) * sound.channels * sound.length;
  alBufferData(buffer, BufferFormat(sound.bytesPerSample, sound.channels), sound.pcm.data(),
               static_cast<ALsizei>(bytes), sound.rate);
}

int SoundDevice::PlayOnChannel(const std::shared_ptr<Sample>& sample, int channel, int flags) {
  FlushDiscardedBuffers();
  const unsigned int source = AcquireSource(channel);
  if (source == 0) return -1;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(sample ? sample->buffer : 0));
  alSourcei(source, AL_LOOPING, flags != 0 ? AL_TRUE : AL_FALSE);
  alSourcePlay(source);
  Channel& target = channels[channel];
  target.sample = sample;
  target.flags = flags;
  target.state = CHANNEL_PLAYING;
  return 0;
}

int SoundDevice::StopChannel(int channel) {
  Channel& target = channels[channel];
  if (target.state != CHANNEL_STOPPED) {
    alSourceStop(target.source);
    target.state = CHANNEL_STOPPED;
  }
  return 0;
}

int SoundDevice::PauseChannel(int channel) {
  Channel& target = channels[channel];
  if (target.state != CHANNEL_PLAYING) return 0;
  if (SourceState(target.source) == AL_STOPPED) {
    target.state = CHANNEL_STOPPED;
  } else {
    alSourcePause(target.source);
    target.state = CHANNEL_PAUSED;
  }
  return 0;
}

int SoundDevice::ResumeChannel(int channel) {
  Channel& target = channels[channel];
  if (target.state != CHANNEL_PAUSED) return 0;
  alSourcePlay(target.source);
  target.state = CHANNEL_PLAYING;
  return 0;
}

int SoundDevice::GetChannelState(int channel) {
  Channel& target = channels[channel];
  if (target.state == CHANNEL_PLAYING && SourceState(target.source) == AL_STOPPED) {
    target.state = CHANNEL_STOPPED;
  }
  return target.state;
}

int SoundDevice::SetChannelGain(int channel, float volume) {
  channels[channel].gain = volume;
  alSourcef(AcquireSource(channel), AL_GAIN, volume);
  return 0;
}

int SoundDevice::SetChannelPan(int channel, float pan) {
  alSource3f(AcquireSource(channel), AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
  return 0;
}

int SoundDevice::SetChannelPitch(int channel, float rate) {
  alSourcef(AcquireSource(channel), AL_PITCH, rate);
  return 0;
}
