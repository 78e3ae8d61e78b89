#include "app/tracker_application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/resources.h"
#include "graphics/drawing.h"
#include "runtime/text_decoding.h"

TrackerResources LoadTrackerResources() {
  TrackerResources resources;
  resources.font = LoadCellFont(u"tracker_font.png", false);
  SetDrawFont(resources.font);
  resources.buttonImage = LoadImageResource(u"button1.png", defaultImageFlags);
  for (const WaveformFile& waveform : WAVEFORM_FILES) {
    resources.samples[static_cast<size_t>(waveform.waveform)] =
        LoadSoundResource(FromLatin1(waveform.file));
  }
  return resources;
}

int TrackerApplication::OnCreate() {
  tracker.OnCreate(LoadTrackerResources());
  tracker.exporter = &exporter;
  if (!startSong.empty()) {
    // As if chosen in the load chooser, which gives absolute paths.
    std::string path = startSong;
    if (path[0] != '/') {
      char* folder = getcwd(nullptr, 0);
      if (folder) path = std::string(folder) + "/" + path;
      std::free(folder);
    }
    tracker.status.text = tracker.store.LoadChosen(
        DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(path.data()), path.size()));
  }
  if (!settingsPath.empty()) {
    std::string warning;
    struct stat info {};
    const bool missing = stat(settingsPath.c_str(), &info) != 0 && errno == ENOENT;
    settings = LoadSettings(settingsPath, &warning);
    if (!warning.empty()) std::fprintf(stderr, "vexa-tracker: %s\n", warning.c_str());
    // A first start writes the defaults, so that the warning comes once. A broken file stays as
    // it is until a setting changes, for the user to look at.
    std::string error;
    if (missing && !SaveSettings(settingsPath, settings, &error)) {
      std::fprintf(stderr, "vexa-tracker: settings not kept: %s\n", error.c_str());
    }
  }
  tracker.editor.keyboardLayout = FromLatin1(settings.keyboardLayout);
  tracker.editor.editOctave = settings.editOctave;
  dialogs.chooserFolder = settings.chooserFolder;
  SetUpdateRate(51);
  return 0;
}

int TrackerApplication::OnUpdate() {
  const int result = tracker.OnUpdate();
  const Settings now = CurrentSettings();
  if (!settingsPath.empty() && now != settings) {
    // Written once per change; a failure is reported once and not retried until the next one.
    settings = now;
    std::string error;
    if (!SaveSettings(settingsPath, settings, &error)) {
      std::fprintf(stderr, "vexa-tracker: settings not kept: %s\n", error.c_str());
    }
  }
  return result;
}

Settings TrackerApplication::CurrentSettings() const {
  Settings now = settings;
  now.keyboardLayout = ToLatin1(tracker.editor.keyboardLayout);
  now.editOctave = tracker.editor.editOctave;
  now.chooserFolder = dialogs.chooserFolder;
  return now;
}
