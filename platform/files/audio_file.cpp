// The host's sample decoding: the reader is chosen by the file name's extension.
#include "platform/files/file_contents.h"
#include "platform/host.h"

std::optional<AudioFileData> GlfwHost::LoadAudioFile(const String& path) {
  std::FILE* file = OpenFile(path, u"rb");
  if (!file) return std::nullopt;
  std::optional<AudioFileData> result = DecodeSoundFile(file, path);
  std::fclose(file);
  return result;
}
