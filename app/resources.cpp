#include "app/resources.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/data_path.h"
#include "platform/host.h"

std::shared_ptr<Picture> LoadImageResource(GlRenderer* device, const String& path, int flags) {
  Host* host = Host::Current();
  if (!device || !host) return nullptr;
  std::optional<ImageFileData> picture = host->LoadImageFile(ResolveDataPath(path));
  if (!picture) return nullptr;
  return MakeImage(*device, std::move(*picture), flags);
}

std::shared_ptr<Font> LoadCellFont(GlRenderer* device, const String& path, bool crop) {
  return MakeCellFont(LoadImageResource(device, path, DEFAULT_IMAGE_FLAGS), crop);
}

std::shared_ptr<Font> LoadDefaultFont(GlRenderer* device) {
  std::shared_ptr<Font> font = LoadCellFont(device, u"default_font.png", true);
  // Text drawn without a font of its own is left out; say why once.
  static bool told = false;
  if (!font && device && !told) {
    told = true;
    Host* host = Host::Current();
    const std::string path =
        host ? host->FileSystemPath(ResolveDataPath(u"default_font.png")) : "default_font.png";
    std::fprintf(stderr, "vexa-tracker: cannot load %s; text in the default font is not drawn\n",
                 path.c_str());
  }
  return font;
}

std::shared_ptr<Sound> LoadSoundResource(const String& path) {
  Host* host = Host::Current();
  if (!AudioDevice() || !host) return nullptr;
  std::optional<AudioFileData> sound = host->LoadAudioFile(ResolveDataPath(path));
  if (!sound) return nullptr;
  return MakeSound(*sound);
}
