// The host's LoadAudioFile: the reader chosen by the extension, and Ogg Vorbis decoding on a
// file that oggenc made from a tone the test wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/files/ogg_reader.h"
#include "tests/audio/wav_fixture.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/test_host.h"

namespace {

constexpr int kOggRate = 22050;
constexpr int kOggFrames = 33075;  // 1.5 s: the decoder's buffer has to grow several times

// A stereo file: 440 Hz on the left, 660 Hz on the right.
Bytes StereoTone() {
  // Samples go in interleaved, left then right for each frame, so the vector ends with 2 × 33075 =
  // 66150 values.
  std::vector<int> values;
  for (int n = 0; n < kOggFrames; ++n) {
    const double t = static_cast<double>(n) / kOggRate;
    // An amplitude of 12000 stays well inside the 16-bit range and gives the RMS that the decoding
    // test expects.
    values.push_back(static_cast<int>(12000 * std::sin(2 * M_PI * 440 * t)));
    values.push_back(static_cast<int>(12000 * std::sin(2 * M_PI * 660 * t)));
  }
  return PcmWav(2, kOggRate, 16, Pcm16(values));
}

class AudioFileTest : public testing::Test {
 protected:
  // The tone is encoded once for the whole suite. If oggenc is absent or fails, `encoded` stays
  // false, and each test asserts it before using tone.ogg.
  static void SetUpTestSuite() {
    folder = new ScratchFolder();
    const std::string wav = folder->Write("tone.wav", StereoTone());
    const std::string command =
        "oggenc -Q -q 6 -o '" + folder->File("tone.ogg") + "' '" + wav + "'";
    encoded = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  std::optional<AudioFileData> Load(const std::string& path) {
    return host.LoadAudioFile(FromLatin1(path));
  }

  static ScratchFolder* folder;
  static bool encoded;
  TestHost host;
};

ScratchFolder* AudioFileTest::folder = nullptr;
bool AudioFileTest::encoded = false;

TEST_F(AudioFileTest, PicksTheReaderByExtensionInAnyCase) {
  ASSERT_TRUE(encoded) << "oggenc (vorbis-tools) could not encode the test tone";
  const Bytes wav = PcmWav(1, 8000, 16, Pcm16({1, 2, 3, 4}));
  const Bytes ogg = ReadFileBytes(folder->File("tone.ogg"));
  const struct {
    const char* name;
    const Bytes* content;
    int channels;  // 0: refused
  } cases[] = {
      {"FILE.WAV", &wav, 1},      {"plain.wav", &wav, 1},     {"loop.Ogg", &ogg, 2},
      {"loop.wave", &wav, 0},     {"sound.mp3", &wav, 0},     {"noextension", &wav, 0},
      {"ogg_named.wav", &ogg, 0}, {"wav_named.ogg", &wav, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Write returns the file's path. The extension alone picks the reader, in any letter case, so
    // a file whose content doesn't match its extension is refused, as with ogg_named.wav.
    const std::optional<AudioFileData> result = Load(folder->Write(c.name, *c.content));
    ASSERT_EQ(result.has_value(), c.channels != 0);
    if (result) {
      EXPECT_EQ(result->channels, c.channels);
    }
  }
  EXPECT_FALSE(Load(folder->File("missing.wav")).has_value());
  // The reader gets the mapped runtime path: the waveforms of the data folder load by it.
  EXPECT_TRUE(host.LoadAudioFile(u"taliscor://data/tri_64.wav").has_value());
}

TEST_F(AudioFileTest, DecodesOggVorbisIntoInterleaved16Bit) {
  ASSERT_TRUE(encoded) << "oggenc (vorbis-tools) could not encode the test tone";
  const std::optional<AudioFileData> result = Load(folder->File("tone.ogg"));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->channels, 2);
  EXPECT_EQ(result->bytesPerSample, 2);
  EXPECT_EQ(result->rate, kOggRate);
  // The decoded length is 33075 frames, the same as the frames written, so nothing is lost or
  // padded.
  EXPECT_EQ(result->length, kOggFrames);
  // Each frame is 2 channels × 2 bytes, so the buffer must hold length × 4 bytes.
  ASSERT_GE(result->pcm.size(), static_cast<size_t>(result->length) * 4);

  AudioClip clip;
  clip.rate = result->rate;
  clip.channels = 2;
  for (int i = 0; i < result->length * 2; ++i) {
    // Each sample is rebuilt from two bytes, low byte first. It is then scaled by 1/32768 into the
    // range [-1, 1).
    const int16_t s = static_cast<int16_t>(result->pcm[2 * i] | (result->pcm[2 * i + 1] << 8));
    clip.samples.push_back(s / 32768.0f);
  }
  const std::vector<float> left = ChannelOf(clip, 0);
  const std::vector<float> right = ChannelOf(clip, 1);
  // The first 2000 samples are skipped. The next 11025 samples, half a second at 22050 Hz, are
  // measured.
  EXPECT_NEAR(EstimateFrequency(left.data() + 2000, 11025, kOggRate), 440.0, 0.5);
  EXPECT_NEAR(EstimateFrequency(right.data() + 2000, 11025, kOggRate), 660.0, 0.5);
  // A sine of amplitude A has an RMS of A/√2. Here that is 12000/32768/1.414 ≈ 0.259, measured
  // over samples 2000 to 30000.
  EXPECT_NEAR(Rms(left, 2000, 30000), 12000 / 32768.0 / std::sqrt(2.0), 0.02);
}

TEST_F(AudioFileTest, RefusesWhatTheDecoderRejectsAndLeavesTheFileOpen) {
  ASSERT_TRUE(encoded) << "oggenc (vorbis-tools) could not encode the test tone";
  const Bytes ogg = ReadFileBytes(folder->File("tone.ogg"));
  Bytes cut = ogg;
  // Only the first 60 bytes of the real file are kept.
  cut.resize(60);
  Bytes garbage(4096);
  // The values i × 31 wrap modulo 256 when stored as bytes.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 31);
  const struct {
    const char* name;
    Bytes content;
    bool accepted;
  } cases[] = {{"good.ogg", ogg, true},
               {"cut.ogg", cut, false},
               {"garbage.ogg", garbage, false},
               {"empty.ogg", {}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* file = std::fopen(folder->Write(c.name, c.content).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // ReadOggFile is given an open FILE*. The seek and read below show the file is left open
    // whether the decode succeeds or not.
    EXPECT_EQ(ReadOggFile(file).has_value(), c.accepted);
    // The file is still ours: it can be rewound and read.
    ASSERT_EQ(std::fseek(file, 0, SEEK_SET), 0);
    unsigned char first = 0;
    // An empty file yields no byte after the rewind; every other file yields one.
    EXPECT_EQ(std::fread(&first, 1, 1, file), c.content.empty() ? 0u : 1u);
    std::fclose(file);
  }
}

}  // namespace
