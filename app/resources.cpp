#include "app/resources.h"

#include <optional>
#include <utility>

#include "graphics/drawing.h"
#include "platform/files/data_path.h"
#include "platform/game.h"

std::shared_ptr<c_Image> LoadImageResource(const String& path, int flags) {
  BBGame* game = BBGame::Game();
  if (!InstalledGraphicsDevice() || !game) return nullptr;
  std::optional<ImageFileData> picture = game->LoadImageFile(ResolveDataPath(path));
  if (!picture) return nullptr;
  return MakeImage(std::move(*picture), flags);
}

std::shared_ptr<c_Font> LoadCellFont(const String& path, bool crop) {
  return MakeCellFont(LoadImageResource(path, defaultImageFlags), crop);
}

std::shared_ptr<c_Font> LoadDefaultFont() {
  return LoadCellFont(u"vumo_font.png", true);
}

std::shared_ptr<c_Sound> LoadSoundResource(const String& path) {
  BBGame* game = BBGame::Game();
  if (!AudioDevice() || !game) return nullptr;
  std::optional<AudioFileData> sound = game->LoadAudioFile(ResolveDataPath(path));
  if (!sound) return nullptr;
  return MakeSound(*sound);
}
