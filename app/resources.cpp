/*
 * Loads pictures, fonts and sounds in two steps: the host reads and decodes the file at the
 * resolved data path, then the graphics or sound device builds the resource from the decoded data.
 * With no device, or when the read fails, the result is an empty pointer. The font loaders build
 * on the picture loader.
 */
#include "app/resources.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/data_path.h"
#include "platform/host.h"

std::shared_ptr<Picture> LoadImageResource(Host& host, GlRenderer* device, const String& path,
                                           int flags) {
  if (!device) return nullptr;
  std::optional<ImageFileData> picture = host.LoadImageFile(ResolveDataPath(path));
  if (!picture) return nullptr;
  return MakeImage(*device, std::move(*picture), flags);
}

std::shared_ptr<Font> LoadCellFont(Host& host, GlRenderer* device, const String& path, bool crop) {
  return MakeCellFont(LoadImageResource(host, device, path, DEFAULT_IMAGE_FLAGS), crop);
}

std::shared_ptr<Font> LoadDefaultFont(Host& host, GlRenderer* device, bool& told) {
  std::shared_ptr<Font> font = LoadCellFont(host, device, u"default_font.png", true);
  // Text drawn without a font of its own is left out; say why once.
  if (!font && device && !told) {
    // The caller owns told, so the message appears once across calls. With no device nothing is
    // said, since no picture could have been made anyway.
    told = true;
    const std::string path = host.FileSystemPath(ResolveDataPath(u"default_font.png"));
    std::fprintf(stderr, "vexa-tracker: cannot load %s; text in the default font is not drawn\n",
                 path.c_str());
  }
  return font;
}

std::shared_ptr<Sound> LoadSoundResource(Host& host, SoundDevice* audio, const String& path) {
  if (!audio) return nullptr;
  std::optional<AudioFileData> sound = host.LoadAudioFile(ResolveDataPath(path));
  if (!sound) return nullptr;
  return MakeSound(audio, *sound);
}
