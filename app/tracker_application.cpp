#include "app/tracker_application.h"

#include "app/resources.h"
#include "graphics/drawing.h"

TrackerResources LoadTrackerResources() {
  TrackerResources resources;
  resources.font = LoadCellFont(u"tracker_font.png", false);
  SetDrawFont(resources.font);
  resources.buttonImage = LoadImageResource(u"button1.png", defaultImageFlags);
  static constexpr struct {
    Waveform waveform;
    const char16_t* file;
  } kWaveformFiles[] = {{Waveform::RAMP, u"ramp_64.wav"},     {Waveform::RAMP_B, u"ramp_b_64.wav"},
                        {Waveform::RAMP_C, u"ramp_c_64.wav"}, {Waveform::SAW, u"saw_64.wav"},
                        {Waveform::FX2B, u"fx2b.wav"},        {Waveform::TRIANGLE, u"tri_64.wav"},
                        {Waveform::NOISE, u"hnoise.wav"}};
  for (const auto& waveform : kWaveformFiles) {
    resources.samples[static_cast<size_t>(waveform.waveform)] = LoadSoundResource(waveform.file);
  }
  return resources;
}

int TrackerApplication::OnCreate() {
  tracker.OnCreate(LoadTrackerResources());
  SetUpdateRate(51);
  return 0;
}
