#include "tests/support/test_game.h"

#include "tests/support/recording_audio.h"

String RepoFolder() {
  return FromLatin1(VEXA_SOURCE_DIR);
}
String BuildFolder() {
  return FromLatin1(VEXA_BINARY_DIR);
}

TestGame::TestGame(const String& folder) {
  appFolder = folder;
}

double TestGame::Now() {
  return manualClock ? clock : GlfwHost::Now();
}

std::optional<AudioFileData> TestGame::LoadAudioFile(const String& path) {
  const std::string text = ToLatin1(path);
  // With no '/' in the path, npos + 1 wraps to 0 and the whole path is the name; "a/b.wav" gives
  // "b.wav".
  const std::string name = text.substr(text.find_last_of('/') + 1);
  if (failingSamples.count(name)) return std::nullopt;
  if (standInSamples) return StandInSample(name);
  return GlfwHost::LoadAudioFile(path);
}
