#include "platform/files/text_file.h"

#include "platform/files/data_path.h"
#include "platform/game.h"

String LoadTextResource(const String& path) {
  return BBGame::Game()->LoadTextFile(ResolveDataPath(path));
}
