/*
 * Loads a text resource through the game after resolving its data path.
 */
#include "host/files/text_file.h"

#include "host/files/data_path.h"
#include "host/game.h"

String LoadTextResource(const String& path) {
  return BBGame::Game()->LoadTextFile(ResolveDataPath(path));
}
