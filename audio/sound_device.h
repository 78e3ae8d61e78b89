// The channel-based sound device on OpenAL: 32 sample channels and a music channel, each with
// one OpenAL source; a loaded sample is one OpenAL buffer.
#pragma once

#include <memory>

#include "audio/discard_list.h"
#include "audio/sample.h"
#include "runtime/file_data.h"

// OpenAL's own handle types (the same declarations as <AL/alc.h>), so that this header does not
// pull in OpenAL.
typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

enum ChannelState {
  CHANNEL_STOPPED = 0,
  CHANNEL_PLAYING = 1,
  CHANNEL_PAUSED = 2,
};

class SoundDevice {
 public:
  static constexpr int CHANNEL_COUNT = 33;
  static constexpr int MUSIC_CHANNEL = 32;

  // Opens the default OpenAL device (then "Generic Hardware", then "Generic Software"), makes a
  // context current with OpenAL Soft's output limiter on (loud mixes never clip) and sets up
  // the channels; prints a message and runs on without sound when any step fails.
  SoundDevice();
  // The program keeps its device for the whole run; tests and tools end theirs here: the
  // sources and the buffers waiting for deletion are deleted, the context is destroyed and a
  // device the constructor opened is closed. Buffers of samples still held elsewhere go with
  // the OpenAL device; such samples must not be played on a later device.
  virtual ~SoundDevice();

  // For tests and offline rendering: uses a device the caller opened (for instance an
  // ALC_SOFT_loopback device), creating the context on it with the given attributes and making
  // it current. The caller closes the device after the returned object is gone.
  static std::unique_ptr<SoundDevice> OnDevice(ALCdevice* device, const int* contextAttributes);

  // What the destructor does, early: the sources and the buffers waiting for deletion are
  // deleted, the context is destroyed and a device the constructor opened is closed. Afterwards
  // the device plays nothing. Closing twice does nothing more. The program's device is closed
  // this way when the process exits.
  void Close();

  virtual int SuspendChannels();
  virtual int ResumeChannels();
  // The changes made between BeginChanges and ApplyChanges (sounds started and stopped, gains,
  // rates) reach the mixer together, in one of its updates, never split across two
  // (AL_SOFT_deferred_updates). Without the extension each change applies as it is made.
  virtual void BeginChanges();
  // Also lets the mixer rest while nothing can be heard: once no channel has played with a gain
  // above 0 for SILENT_UPDATES_BEFORE_REST calls in a row, the device the constructor opened is
  // paused (ALC_SOFT_pause_device), so an idle program wakes no mixer hundreds of times a second;
  // the first call that finds a channel audible again resumes it before the changes reach the
  // mixer. Devices handed in (loopback rendering) are never paused.
  virtual void ApplyChanges();
  static constexpr int SILENT_UPDATES_BEFORE_REST = 51;
  bool MixerResting() const { return resting; }
  // A sample holding the decoded sound in an OpenAL buffer. A shape OpenAL has no format for
  // (neither 8 nor 16 bits, neither mono nor stereo) gives a sample that plays silence.
  virtual std::shared_ptr<Sample> LoadSample(const AudioFileData& sound);
  // Puts the decoded sound into a new buffer of the sample, which then belongs to this device;
  // its old buffer goes the way of a discarded one, back to the device that made it.
  virtual void FillSample(Sample* sample, const AudioFileData& sound);
  virtual int PlayOnChannel(const std::shared_ptr<Sample>& sample, int channel, int flags);
  virtual int StopChannel(int channel);
  virtual int PauseChannel(int channel);
  virtual int ResumeChannel(int channel);
  virtual int GetChannelState(int channel);
  virtual int SetChannelGain(int channel, float volume);
  virtual int SetChannelPan(int channel, float pan);
  virtual int SetChannelPitch(int channel, float rate);

  ALCdevice* Device() const { return device; }
  ALCcontext* Context() const { return context; }

 protected:
  struct NoDevice {};
  // A device that makes no OpenAL calls: for subclasses that record the calls made to it.
  explicit SoundDevice(NoDevice);
  // What OnDevice builds, for subclasses that change how channels sound on such a device.
  SoundDevice(ALCdevice* device, const int* contextAttributes);

  struct Channel {
    unsigned int source = 0;
    std::shared_ptr<Sample> sample;
    int flags = 0;
    int state = CHANNEL_STOPPED;
    float gain = 1.0f;  // as last set; a new source starts at unity gain
  };

  unsigned int AcquireSource(int channel);
  void FlushDiscardedBuffers();

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  Channel channels[CHANNEL_COUNT];

 private:
  // What every constructor that talks to OpenAL does last: no distance attenuation, all
  // channels cleared, the music channel's source made.
  void SetUpChannels();
  bool AnyChannelAudible();
  // Pauses the mixer after a stretch of silence and resumes it when a channel is audible.
  void RestWhenSilent();

  // The buffers of this device's samples waiting for deletion; closed with the device.
  std::shared_ptr<DiscardList> discards = std::make_shared<DiscardList>();
  bool ownsDevice = false;     // opened by the constructor, so closed by the destructor
  bool defersUpdates = false;  // the context offers AL_SOFT_deferred_updates
  bool canRest = false;        // an owned device that offers ALC_SOFT_pause_device
  bool resting = false;        // paused for silence
  int silentUpdates = 0;
};
