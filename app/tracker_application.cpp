#include "app/tracker_application.h"

#include "app/resources.h"
#include "graphics/drawing.h"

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
  SetUpdateRate(51);
  return 0;
}
