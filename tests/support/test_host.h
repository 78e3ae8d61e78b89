// A host for unit tests: a real GlfwHost whose program folder is the repository (so
// "taliscor://data/" reaches the repository's data folder) and whose clock the test controls.
#pragma once

#include <set>
#include <string>

#include "platform/host.h"

// The repository's folder and the build folder, as text.
String RepoFolder();
String BuildFolder();

class TestHost : public GlfwHost {
 public:
  explicit TestHost(const String& folder = RepoFolder());

  // The loop's clock: while manual, Now() returns clock instead of glfwGetTime().
  bool manualClock = false;
  double clock = 0.0;
  // Sample files: those whose names (after the last '/') are in failingSamples cannot be read;
  // with standInSamples no other one is read either, each gives stand-in data naming it
  // (StandInSample), so a recording sound device can tell the samples apart.
  bool standInSamples = false;
  std::set<std::string> failingSamples;

  std::optional<AudioFileData> LoadAudioFile(const String& path) override;

  using GlfwHost::RunDueUpdates;
  using GlfwHost::SleepTime;
  using GlfwHost::UpdateDue;
  double NextUpdate() const { return nextUpdate; }
  double UpdatePeriod() const { return updatePeriod; }
  void SetStarted(bool value) { started = value; }

 protected:
  double Now() override;
};
