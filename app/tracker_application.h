// The program's application object: the tracker on the platform's input and dialogs, playing
// through the sound device's voices and drawn by the screen, with the font, button picture and
// waveforms loaded from the data folder; the window's title, the close request and the recovery
// copy of unsaved work.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/platform_ports.h"
#include "app/recovery_copy.h"
#include "app/render_process_export.h"
#include "app/settings.h"
#include "tracker/screen/screen.h"
#include "tracker/tracker.h"
#include "tracker/voices/device_voices.h"

// What the program gives the application before it starts.
struct TrackerStart {
  // Where unsaved work is kept, and copies left by earlier runs are found; none (as in tests
  // that do not ask for one): no copy is kept.
  std::unique_ptr<RecoveryCopy> recovery;
  // Copies are written this long after the last edit, and at the latest this long after the
  // first edit not yet kept, in milliseconds.
  int keepAfterQuietMs = 2000;
  int keepAtLatestMs = 25000;
  // A song file to load at start (the command line's), a file system path; empty: none.
  std::string startSong;
  // The settings file's path. Empty (as in tests): the settings are neither read nor written;
  // the create hook empties it when something unreadable is in the file's place (the settings
  // are then this run's only).
  std::string settingsPath;
};

class TrackerApplication : public Application {
  // First, since the tracker is built on them.
  PlatformInput input{Devices().input, Host()};
  PlatformSongDialogs dialogs{Devices().requester, Host()};
  // Ctrl+E renders with vexa-render beside the program.
  RenderProcessExport exporter{RenderProgramBesideTracker()};

 public:
  // Plays on the devices' sound device and reads their input state; the host and the devices
  // outlive the application. Keeps the user's work before a runtime error report while it
  // exists.
  TrackerApplication(GlfwHost& host, AppDevices devices, TrackerStart start = TrackerStart());
  ~TrackerApplication() override;

  // Loads the resources, starts the tracker on them with the remembered settings, offers a
  // recovery copy left by an earlier run and sets 51 updates a second.
  int OnCreate(DrawingContext& draw) override;
  // The tracker's update and the level bars, then the title, the recovery copy, the settings
  // when the user changed one, and the end of the program when the user chose it.
  int OnUpdate() override;
  // The whole screen, on black.
  int OnRender(DrawingContext& draw) override;
  // A note key sounds as it is typed, without waiting for the update (up to 19.6 ms): when it is
  // all the input since the last update and no question waits on the status line, the tracker
  // starts it now, its sound changes reaching the mixer together.
  void OnCharTyped(int character) override;
  // The tracker's update and the level bars that follow it: the part of the update hook tests
  // drive alone.
  void UpdateTracker();
  // Unsaved work keeps the program running until the tracker asked about it.
  bool OnClose() override;
  // Keeps unsaved work in the recovery copy before the process ends.
  void OnTerminate(int signal) override;

  // The waveforms on the sound device, the screen that draws the tracker, and the tracker: the
  // parts the program's tests drive and look at.
  DeviceVoices voices;
  Screen screen;
  Tracker tracker{input, dialogs, voices};
  // The desktop's dialogs the tracker asks through; tests hand them a requester of their own.
  PlatformSongDialogs& Dialogs() { return dialogs; }
  // The recovery copy, when the program keeps one.
  RecoveryCopy* Recovery() const { return recovery.get(); }

 private:
  std::unique_ptr<RecoveryCopy> recovery;
  const int keepAfterQuietMs;
  const int keepAtLatestMs;
  const std::string startSong;
  std::string settingsPath;
  // What the settings file holds now.
  Settings settings;

  // Writes the settings to the file; a failure is said on standard error once per reason.
  void WriteSettings();
  std::string settingsError;
  // The settings as the tracker has them now.
  Settings CurrentSettings() const;
  // Whether the tracker's settings differ from the last ones written.
  bool SettingsChanged() const;
  // Opens the window at the remembered zoom (else the one the monitor suggests) and in full
  // screen when it was left so.
  void StartWindow();
  // Ctrl+Plus, Ctrl+Minus and Ctrl+0 step the zoom, Alt+Enter toggles full screen.
  void WindowKeys();
  void SetWindowZoom(int zoom);
  // Offers the copies left by trackers that ended, newest first, one question each; once one
  // is restored the others stay on disk for the next start.
  void OfferRecovery();
  void AskNextRecovery();
  // Without a dialog program the question is on the status line: Y restores, N or Escape
  // declines; until then the tracker waits.
  void RecoveryKeys();
  void RestoreCopy(const RecoveryCopy::LeftBehind& copy);
  void KeepRecovery();
  // Keeps the unsaved song ready in the crash copy after each update that changed it, and
  // clears it once nothing is unsaved.
  void KeepCrashCopy();
  void ShowTitle();

  // The zoom the monitor suggests; the zoom the user chose (0: the suggested one); full screen.
  int monitorZoom = 1;
  int chosenZoom = 0;
  bool fullScreen = false;
  unsigned seenEdits = 0;
  bool notKept = false;  // edits of an unsaved song that no copy holds yet
  bool kept = false;     // a copy of this run is on disk
  int lastEditMs = 0;
  int firstEditMs = 0;
  // What the crash copy holds: nothing, or the song at this edit count with this name.
  bool crashCopyHeld = false;
  unsigned crashCopyEdits = 0;
  String crashCopyName;
  // Copies still to offer, newest first; the first is asked on the status line when
  // recoveryOnStatusLine is set.
  std::vector<RecoveryCopy::LeftBehind> offered;
  bool recoveryOnStatusLine = false;
  bool restoredCopy = false;
  // Failed writes of the copy: the streaks already reported.
  unsigned reportedFailures = 0;
  // What the window's title shows now.
  bool titleShown = false;
  bool titleUnsaved = false;
  String titleName;
};

// The screen's font and button picture from the data folder, on the context's device; the font
// becomes the context's font as soon as it is loaded.
ScreenResources LoadScreenResources(Host& host, DrawingContext& draw);
// The waveforms' samples from the data folder on the sound device, in the order of
// WAVEFORM_FILES.
WaveformSamples LoadWaveformSamples(Host& host, SoundDevice* audio);
