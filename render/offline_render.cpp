#include "render/offline_render.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "audio/sound.h"
#include "platform/files/data_path.h"
#include "platform/files/file_contents.h"
#include "render/channel_solo_audio.h"
#include "render/loopback_device.h"
#include "render/pcm16.h"
#include "render/song_source.h"
#include "runtime/regular_file.h"
#include "runtime/text_decoding.h"
#include "tracker/player/player.h"
#include "tracker/song/song_text.h"
#include "tracker/song/value_controls.h"
#include "tracker/voices/device_voices.h"

long long TickStartFrame(long long tick, int rate) {
  return tick * rate / TICKS_PER_SECOND;
}

namespace {

constexpr int kOutputChannels = 2;

// The file's decoded sound; none when it cannot be opened or read.
std::optional<AudioFileData> ReadSoundFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::optional<AudioFileData> data = DecodeSoundFile(file, FromLatin1(path));
  std::fclose(file);
  return data;
}

// The mix as the player made it, tick by tick, although the device hands it out late: OpenAL
// Soft's limiter looks ahead, so the frames mixed for a tick come out the look-ahead
// (LoopbackDevice::LatencyFrames) later, partly in the next tick's call. A tick is handed on
// once all its frames are out; so frame n of the output is the frame mixed at n, with the
// sources as the player had set them for its tick, and the song's timing stays exact. The
// first look-ahead's frames out are the limiter's start, silence, and are dropped.
class DelayedMix {
 public:
  void Start(LoopbackDevice* device) {
    loopback = device;
    toDrop = device->LatencyFrames();
  }
  // Mixes the next tick's frames with the sources as they are now.
  void MixTick(int frames) {
    scratch.resize(static_cast<size_t>(frames) * kOutputChannels);
    loopback->Render(scratch.data(), frames);
    Keep(frames);
    ticks.push_back(frames);
  }
  // Mixes as many frames as the delay, so that every tick mixed so far comes out. What these
  // frames mix is never handed on.
  void Flush() {
    const int frames = loopback->LatencyFrames();
    if (frames == 0) return;
    scratch.resize(static_cast<size_t>(frames) * kOutputChannels);
    loopback->Render(scratch.data(), frames);
    Keep(frames);
  }
  // The oldest tick not handed on yet, once all its frames are out.
  bool TakeTick(std::vector<float>& tick) {
    if (ticks.empty()) return false;
    const size_t samples = static_cast<size_t>(ticks.front()) * kOutputChannels;
    if (out.size() < samples) return false;
    tick.assign(out.begin(), out.begin() + static_cast<long>(samples));
    out.erase(out.begin(), out.begin() + static_cast<long>(samples));
    ticks.pop_front();
    return true;
  }

 private:
  void Keep(int frames) {
    const int dropped = std::min(frames, toDrop);
    toDrop -= dropped;
    out.insert(out.end(), scratch.begin() + static_cast<long>(dropped) * kOutputChannels,
               scratch.end());
  }

  LoopbackDevice* loopback = nullptr;
  int toDrop = 0;
  std::vector<float> scratch;
  std::vector<float> out;  // frames out of the device, not handed on yet
  std::deque<int> ticks;   // the frame counts of the ticks mixed, not handed on yet
};

class Renderer {
 public:
  Renderer(const RenderSettings& settings, RenderSink& sink) : settings(settings), sink(sink) {}

  RenderReport Run(const std::string& songPath);

 private:
  bool Fail(const std::string& message) {
    report.status = RenderStatus::FAILED;
    report.error = message;
    return false;
  }
  bool LoadWaveforms();
  bool LoadSong(const std::string& songPath);
  // One tick of the player, as the tracker's update runs it while playing.
  void Update() {
    player.Tick();
    player.FollowPosition();
  }
  // Mixes the frames of the current tick.
  void MixTick();
  // Hands the ticks that have come out of the device to the sink. Ticks after the song part
  // are the release tail; without a fixed length the tail ends before its first tick that is
  // silent in 16 bits. False when the sink asked to stop.
  bool HandOn();
  bool PlaySong();
  bool PlayTail();

  const RenderSettings& settings;
  RenderSink& sink;
  RenderReport report;

  Song song;
  DeviceVoices voices;
  Player player{song, voices};
  long long tick = 0;
  long long handedOn = 0;  // ticks handed to the sink
  bool tailEnded = false;  // a silent tick ended the tail
  std::vector<float> buffer;
  DelayedMix mix;
};

RenderReport Renderer::Run(const std::string& songPath) {
  const std::string problem = ProbeSongFile(songPath);
  if (!problem.empty()) {
    Fail(problem);
    return report;
  }
  if (settings.soloChannel < 0 || settings.soloChannel > 4 || settings.loops < 1) {
    Fail("bad render settings");
    return report;
  }

  LoopbackDevice device(settings.rate);
  if (!device.Ready()) {
    Fail(device.Error());
    return report;
  }
  std::unique_ptr<SoundDevice> audio;
  if (settings.soloChannel != 0) {
    audio = std::make_unique<ChannelSoloAudio>(device.Device(), device.ContextAttributes(),
                                               settings.soloChannel);
  } else {
    audio = SoundDevice::OnDevice(device.Device(), device.ContextAttributes());
  }
  if (!audio->Context()) {
    Fail("cannot create an OpenAL context on the loopback device");
    return report;
  }
  if (!device.CheckContext()) {
    Fail(device.Error());
    return report;
  }
  voices.device = audio.get();
  mix.Start(&device);

  if (LoadWaveforms() && LoadSong(songPath) && PlaySong()) {
    if (report.status == RenderStatus::LIMIT_REACHED) {
      mix.Flush();
      HandOn();
    } else if (PlayTail()) {
      report.status = RenderStatus::DONE;
    }
  }
  // The samples go before the device they live on.
  voices.samples = {};
  voices.device = nullptr;
  return report;
}

bool Renderer::LoadWaveforms() {
  // The program's folder as the system names it, whatever bytes its name has.
  const std::string folder = settings.programFolder.empty()
                                 ? ProgramFolderPath()
                                 : EncodeUtf8CodePoints(settings.programFolder);
  for (const WaveformFile& waveform : WAVEFORM_FILES) {
    const std::string path = folder + "/data/" + waveform.file;
    const std::optional<AudioFileData> data = ReadSoundFile(path);
    std::shared_ptr<Sound> sound = data ? MakeSound(voices.device, *data) : nullptr;
    if (!sound) return Fail("cannot load the waveform " + path);
    voices.samples[static_cast<size_t>(waveform.waveform)] = std::move(sound);
  }
  return true;
}

bool Renderer::LoadSong(const std::string& songPath) {
  // The song as the tracker loads a chosen file: its bytes decoded as every text file is, then
  // the song reader over the empty song of a fresh start.
  // Only a regular file no larger than a song can be is read: a FIFO or a device would block
  // or never end.
  const FileRead file = ReadRegularFile(songPath, MAX_SONG_FILE_BYTES);
  if (file.status != FileReadStatus::kRead) return Fail(SongFileProblem(songPath, file));
  const String text = DecodeTextFileBytes(file.bytes.data(), file.bytes.size());
  if (text.empty()) return Fail("cannot read song " + songPath);
  if (!HasSongMagic(text))
    return Fail(songPath + " is not a song file (it does not begin with QNT1)");
  song.ClearPatterns();
  ApplySongText(song, text);
  // The values the tracker's controls keep in range after a load, with no click: the speed,
  // the length, the first position's pattern and instrument 1's parameters.
  int editOctave = 2;
  int instrument = 1;
  ApplyValueControls(song, editOctave, instrument, 0, KeepInRange);

  // Playback as F1 starts it: every voice stopped, position 0, row 0; except that the first row
  // is played on the first tick, so that row r starts at tick r * speed.
  player.StopAllChannels();
  player.MoveTo(0, 0);
  player.PlayRowOnNextTick();

  report.songSpeed = song.speed;
  report.positions = song.lengthRows / ROWS_PER_PATTERN;
  return true;
}

void Renderer::MixTick() {
  const int frames = static_cast<int>(TickStartFrame(tick + 1, settings.rate) -
                                      TickStartFrame(tick, settings.rate));
  mix.MixTick(frames);
  ++tick;
}

bool Renderer::HandOn() {
  while (!tailEnded && mix.TakeTick(buffer)) {
    const bool inTail = handedOn >= report.length.songTicks;
    if (inTail && !settings.fixedLength && SilentIn16Bits(buffer.data(), buffer.size())) {
      tailEnded = true;
      break;
    }
    const int frames = static_cast<int>(buffer.size() / kOutputChannels);
    if (!sink.Write(buffer.data(), frames)) {
      report.status = RenderStatus::STOPPED;
      return false;
    }
    report.frames += frames;
    ++handedOn;
    if (inTail) ++report.length.tailTicks;
  }
  return true;
}

bool Renderer::PlaySong() {
  const int loops = settings.loops;
  const int positions = report.positions > 0 ? report.positions : 1;
  int wraps = 0;
  for (;;) {
    const bool rowDue = player.TickCounter() == song.speed;
    if (settings.fixedLength) {
      if (tick >= settings.fixedLength->songTicks) break;
    } else {
      // The song ends where the row after its last wrap would begin.
      if (wraps >= loops && rowDue) break;
      if (tick >= settings.limitTicks) {
        report.status = RenderStatus::LIMIT_REACHED;
        break;
      }
    }
    if (rowDue) {
      RenderProgress progress;
      progress.loop = wraps + 1;
      progress.loops = loops;
      progress.position = player.SongPosition();
      progress.row = player.RowOffset();
      progress.positions = report.positions;
      if (settings.fixedLength) {
        const long long total = settings.fixedLength->songTicks;
        progress.fraction = total > 0 ? static_cast<double>(tick) / total : 1.0;
      } else {
        const double inLoop =
            (progress.position + progress.row / static_cast<double>(ROWS_PER_PATTERN)) / positions;
        progress.fraction = (wraps + std::min(inLoop, 1.0)) / loops;
      }
      if (!sink.Progress(progress)) {
        report.status = RenderStatus::STOPPED;
        return false;
      }
    }

    Update();
    // A row that leaves the row offset at 0 moved on to another position; one that moved on
    // to position 0 finished a pass through the song.
    if (rowDue && player.RowOffset() == 0 && player.SongPosition() == 0) ++wraps;

    MixTick();
    ++report.length.songTicks;
    if (!HandOn()) return false;
  }
  return true;
}

bool Renderer::PlayTail() {
  const long long limit = settings.fixedLength ? settings.fixedLength->tailTicks : MAX_TAIL_TICKS;
  for (long long k = 0; k < limit && !tailEnded; ++k) {
    // The effects go on shaping the sounding notes; no further row is read.
    player.TickEffects();
    MixTick();
    if (!HandOn()) return false;
  }
  mix.Flush();
  return HandOn();
}

}  // namespace

RenderReport RenderSong(const std::string& songPath, const RenderSettings& settings,
                        RenderSink& sink) {
  Renderer renderer(settings, sink);
  return renderer.Run(songPath);
}
