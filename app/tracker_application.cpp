#include "app/tracker_application.h"

#include <cstdio>
#include <string>

#include "app/resources.h"
#include "audio/sound_device.h"
#include "graphics/drawing.h"
#include "platform/files/data_path.h"
#include "platform/host.h"
#include "runtime/runtime_error.h"
#include "runtime/text_decoding.h"

namespace {

// Where a resource of the data folder is, for messages.
std::string ResourcePath(const String& name) {
  Host* game = Host::Current();
  const std::string path = game ? game->FileSystemPath(ResolveDataPath(name)) : std::string();
  return path.empty() ? EncodeUtf8CodePoints(name) : path;
}

// A resource the program can run without: one line on standard error, then it goes on.
void ReportMissing(const String& name, const char* consequence) {
  std::fprintf(stderr, "vexa-tracker: cannot load %s; %s\n", ResourcePath(name).c_str(),
               consequence);
  std::fflush(stderr);
}

}  // namespace

TrackerResources LoadTrackerResources() {
  TrackerResources resources;
  const String fontName = u"tracker_font.png";
  resources.font = LoadCellFont(fontName, false);
  // Without its font the screen shows no text at all: that is no program to run.
  if (!resources.font && InstalledGraphicsDevice()) {
    const std::string path = ResourcePath(fontName);
    RuntimeError(
        u"Cannot load the font " +
        DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(path.data()), path.size()));
  }
  SetDrawFont(resources.font);
  const String buttonName = u"button1.png";
  resources.buttonImage = LoadImageResource(buttonName, defaultImageFlags);
  if (!resources.buttonImage && InstalledGraphicsDevice()) {
    ReportMissing(buttonName, "the buttons are not drawn");
  }
  for (const WaveformFile& waveform : WAVEFORM_FILES) {
    const String name = FromLatin1(waveform.file);
    std::shared_ptr<Sound>& sample = resources.samples[static_cast<size_t>(waveform.waveform)];
    sample = LoadSoundResource(name);
    if (!sample && AudioDevice()) ReportMissing(name, "its waveform stays silent");
  }
  return resources;
}

int TrackerApplication::OnCreate() {
  tracker.OnCreate(LoadTrackerResources());
  SetUpdateRate(51);
  return 0;
}
