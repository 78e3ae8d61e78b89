// The program's application object: the tracker on the platform's input and dialogs, with its
// font, button picture and waveforms loaded from the data folder.
#pragma once

#include "app/app.h"
#include "app/platform_ports.h"
#include "app/render_process_export.h"
#include "app/settings.h"
#include "tracker/tracker.h"

class TrackerApplication : public Application {
 public:
  // Loads the resources, starts the tracker on them with the remembered settings and sets 51
  // updates a second.
  int OnCreate() override;
  // The tracker's update; then the settings are written when the user changed one.
  int OnUpdate() override;
  int OnRender() override { return tracker.OnRender(); }

  PlatformInput input;
  PlatformSongDialogs dialogs;
  // Ctrl+E renders with vexa-render beside the program.
  RenderProcessExport exporter{RenderProgramBesideTracker()};
  Tracker tracker{input, dialogs};

  // A song file to load at start (the command line's), a file system path; empty: none.
  std::string startSong;

  // The settings file's path and what it holds now. Empty (as in tests): the settings are
  // neither read nor written; the program sets it before the create hook.
  std::string settingsPath;
  Settings settings;

 private:
  // The settings as the tracker has them now.
  Settings CurrentSettings() const;
};

// The tracker's resources from the data folder, in the order they are loaded; the font becomes
// the drawing font as soon as it is loaded.
TrackerResources LoadTrackerResources();
