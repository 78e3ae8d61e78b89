// The program's application object: the tracker on the platform's input and dialogs, with its
// font, button picture and waveforms loaded from the data folder; the window's title, the close
// request and the recovery copy of unsaved work.
#pragma once

#include <memory>

#include "app/app.h"
#include "app/platform_ports.h"
#include "app/recovery_copy.h"
#include "tracker/tracker.h"

class TrackerApplication : public Application {
 public:
  TrackerApplication();
  ~TrackerApplication() override;

  // Loads the resources, starts the tracker on them, offers a recovery copy left by an earlier
  // run and sets 51 updates a second.
  int OnCreate() override;
  // The tracker's update, then the title, the recovery copy and the end of the program when
  // the user chose it.
  int OnUpdate() override;
  int OnRender() override { return tracker.OnRender(); }
  // Unsaved work keeps the program running until the tracker asked about it.
  bool OnClose() override;
  // Keeps unsaved work in the recovery copy before the process ends.
  void OnTerminate(int signal) override;

  PlatformInput input;
  PlatformSongDialogs dialogs;
  Tracker tracker{input, dialogs};
  // Set by the program before it starts (none in tests that do not ask for one).
  std::unique_ptr<RecoveryCopy> recovery;

  // Copies are written this long after the last edit, and at the latest this long after the
  // first edit not yet kept, in milliseconds.
  int keepAfterQuietMs = 2000;
  int keepAtLatestMs = 25000;

 private:
  void OfferRecovery();
  void KeepRecovery();
  void ShowTitle();

  unsigned seenEdits = 0;
  bool notKept = false;  // edits of an unsaved song that no copy holds yet
  bool kept = false;     // a copy of this run is on disk
  int lastEditMs = 0;
  int firstEditMs = 0;
  String title;
};

// The tracker's resources from the data folder, in the order they are loaded; the font becomes
// the drawing font as soon as it is loaded.
TrackerResources LoadTrackerResources();
