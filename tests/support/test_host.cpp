#include "tests/support/test_host.h"

#include "tests/support/recording_audio.h"

String RepoFolder() {
  return FromLatin1(VEXA_SOURCE_DIR);
}
String BuildFolder() {
  return FromLatin1(VEXA_BINARY_DIR);
}

TestHost::TestHost(const String& folder) {
  appFolder = folder;
}

double TestHost::Now() {
  return manualClock ? clock : GlfwHost::Now();
}

std::optional<AudioFileData> TestHost::LoadAudioFile(const String& path) {
  const std::string text = ToLatin1(path);
  const std::string name = text.substr(text.find_last_of('/') + 1);
  if (failingSamples.count(name)) return std::nullopt;
  if (standInSamples) return StandInSample(name);
  return GlfwHost::LoadAudioFile(path);
}
