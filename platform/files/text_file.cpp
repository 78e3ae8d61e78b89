/*
 * Loads a text file by runtime path, giving bare names the data folder.
 */
#include "platform/files/text_file.h"

#include "platform/files/data_path.h"
#include "platform/host.h"

String LoadTextResource(Host& host, const String& path) {
  return host.LoadTextFile(ResolveDataPath(path));
}
