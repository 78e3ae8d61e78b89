#include "platform/files/text_file.h"

#include "platform/files/data_path.h"
#include "platform/host.h"

String LoadTextResource(const String& path) {
  return Host::Current()->LoadTextFile(ResolveDataPath(path));
}
