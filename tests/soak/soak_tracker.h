// The whole tracker in the test's process for soak tests: a TestHost host on a program folder of
// the test's choice, a screen (recorded calls, or the real renderer in a hidden window on the
// test run's X server), a checking sound device, the real input device and the application
// object after its create hook. Input goes in as the host delivers it; an update runs the
// update hook and then clears the input counters, as the main loop does.
#pragma once

#include <memory>
#include <string>

#include "app/tracker_application.h"
#include "graphics/drawing.h"
#include "graphics/renderer.h"
#include "platform/input/input_device.h"
#include "tests/soak/checking_audio.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_host.h"

// A program folder whose data folder links the repository's pictures and waveforms and has an
// empty songs folder.
class ProgramFolder {
 public:
  ProgramFolder();
  TempFolder folder;
  std::string SongsPath() const { return folder.Path() + "/data/songs/"; }
};

class SoakTracker {
 public:
  enum class Screen { kRecorded, kRealRenderer };

  // innerAudio: a device the checking device passes every call on to (none: calls end there).
  SoakTracker(const String& programFolder, Screen screen, SoundDevice* innerAudio = nullptr);
  ~SoakTracker();
  SoakTracker(const SoakTracker&) = delete;
  SoakTracker& operator=(const SoakTracker&) = delete;

  // False when the real renderer was asked for and no window could be opened.
  bool Ready() const { return engine != nullptr; }

  Tracker& Engine() { return *engine; }
  // The application's dialogs, for a requester of the test's own.
  PlatformSongDialogs& Dialogs() { return app->Dialogs(); }
  const ::Screen& TrackerScreen() const { return app->TrackerScreen(); }
  CheckingAudio& Audio() { return *audio; }
  InputState& Input() { return input; }

  void Update(int count = 1);
  // One frame: the render hook between the drawing context's begin and end (and the renderer's
  // frame begin and end on the real renderer; recorded calls are dropped afterwards).
  void Render();

  void PressKey(int code);  // also queues the character a key press delivers
  void ReleaseKey(int code);
  void TypeChar(int ch);
  void MoveMouse(float x, float y);
  void ClickAt(float x, float y);  // the left button pressed and released at (x, y)

 private:
  TestHost host;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<RecordingGraphics> recorder;
  DrawingContext drawing;
  std::unique_ptr<CheckingAudio> audio;
  InputState input;
  std::unique_ptr<TrackerApplication> app;
  Tracker* engine = nullptr;
};
