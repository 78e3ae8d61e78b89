/*
 * Builds song files for the render tests by driving a real tracker fixture and saving through the
 * tracker's own save routine, and gives helpers that inspect what a render produced. SaveSong must
 * lay out folder/data, with the tracker font linked in, before it constructs the fixture; LoudSong
 * builds on SaveSong. Other helpers pull the left channel out of interleaved stereo, find the
 * first frame that is nonzero in 16 bits, read back a strict 44-byte-header WAV, run the
 * vexa-render program and list a folder in sorted order.
 */
#include "tests/render/song_files.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/e2e/process.h"
#include "tests/support/scripted_requester.h"
#include "tests/support/test_host.h"
#include "tests/support/tracker_setup.h"

namespace render_test {

std::string SaveSong(const std::string& folder, const std::string& name,
                     const std::function<void(TrackerFixture&)>& fill) {
  std::filesystem::create_directories(folder + "/data/songs");
  // The tracker starts only with its font.
  std::error_code exists;
  // The error_code overload keeps a second song saved in the same folder from throwing when the
  // link already exists; that error is ignored.
  std::filesystem::create_symlink(std::string(VEXA_SOURCE_DIR) + "/data/tracker_font.png",
                                  folder + "/data/tracker_font.png", exists);
  TrackerFixture tracker(FromLatin1(folder));
  fill(tracker);
  // The save asks a confirmation question; the scripted requester answers yes so Save goes ahead.
  ScriptedRequester requester(tracker.app->Dialogs());
  requester.AnswerConfirm(true);
  const String result = TrackerSetup::Store(*tracker.engine).Save(FromLatin1(name));
  // A failed save is recorded as a non-fatal failure, and the path is still returned.
  EXPECT_EQ(ToLatin1(result), "File Saved...");
  return folder + "/data/songs/" + name;
}

std::string LoudSong(const std::string& folder) {
  return SaveSong(folder, "loud", [](TrackerFixture& t) {
    // The 25 % pulse with its second voice detuned as far as PWM goes, ringing on: the four
    // channels' pulses drift in and out of line, and where they meet the sum goes to +4.8 dBFS.
    t.SetInstrument(1, {1, 15, 0, 0, 255, 0, 0, 0});
    for (int channel = 1; channel <= 4; ++channel) t.WriteRow(channel, 0, "q812");  // C-3
  });
}

std::vector<float> MemorySink::Left() const {
  // Samples are interleaved left/right, so the left channel is every even index; an odd trailing
  // sample is dropped by the division.
  std::vector<float> left(samples.size() / 2);
  for (size_t i = 0; i < left.size(); ++i) left[i] = samples[2 * i];
  return left;
}

RenderReport RenderInProcess(const std::string& song, RenderSettings settings, MemorySink& sink) {
  // This replaces any programFolder the caller set, so tests that need another folder call
  // RenderSong directly.
  settings.programFolder = RepoFolder();
  return RenderSong(song, settings, sink);
}

long long FirstSoundingFrame(const std::vector<float>& mono, long long from) {
  // A negative start, such as expected - 64 for a row at frame 0, is clamped to 0.
  for (size_t i = static_cast<size_t>(std::max(0LL, from)); i < mono.size(); ++i) {
    // A sample only counts once it rounds to a nonzero 16-bit value: 1e-5 scales to about 0.33 and
    // counts as silent.
    if (std::lround(mono[i] * 32768.0f) != 0) return static_cast<long long>(i);
  }
  return -1;
}

namespace {

// Decodes little-endian, e.g. bytes 0x44 0xAC give 44100; the caller keeps at + count inside
// bytes.
uint32_t Little(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

}  // namespace

std::optional<Pcm16File> ReadPcm16(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The plain 44-byte header of 16-bit PCM, with sizes that match the file.
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
      bytes.compare(12, 4, "fmt ") != 0 || Little(bytes, 16, 4) != 16 ||
      Little(bytes, 20, 2) != 1 || Little(bytes, 34, 2) != 16 ||
      bytes.compare(36, 4, "data") != 0 || Little(bytes, 4, 4) != bytes.size() - 8 ||
      Little(bytes, 40, 4) != bytes.size() - 44) {
    // Both size fields must match the file exactly, so a file with any extra chunk is rejected.
    return std::nullopt;
  }
  Pcm16File file;
  file.channels = static_cast<int>(Little(bytes, 22, 2));
  file.rate = static_cast<int>(Little(bytes, 24, 4));
  // The sample count is the data bytes divided by 2, so an odd trailing byte is dropped.
  file.samples.resize((bytes.size() - 44) / 2);
  std::memcpy(file.samples.data(), bytes.data() + 44, file.samples.size() * 2);
  return file;
}

std::string RenderProgram() {
  return std::string(VEXA_BINARY_DIR) + "/vexa-render";
}

ProgramRun RunRender(const std::vector<std::string>& arguments, double timeoutSeconds) {
  vexa_test::ProcessOptions options;
  options.argv = {RenderProgram()};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  const vexa_test::ProcessResult result = vexa_test::RunProcess(options, timeoutSeconds);
  ProgramRun run;
  run.exited = result.exited;
  run.status = result.exitStatus;
  run.out = result.out;
  run.err = result.err;
  return run;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    // readdir returns entries in no set order, hence the sort; a folder that cannot be opened
    // yields an empty list.
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace render_test
