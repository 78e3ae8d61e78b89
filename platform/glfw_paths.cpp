// The GLFW host's paths: runtime paths ("taliscor://...") mapped to the program's folder, with
// songs in the user's data folder where the program's own folder cannot be written.
#include <unistd.h>

#include "platform/files/data_path.h"
#include "platform/host.h"

String GlfwHost::MapRuntimePath(const String& path) {
  if (appFolder.empty()) {
    appFolderPath = ProgramFolderPath();
    appFolder = ProgramFolder();
  }
  if (internalFolder.empty()) internalFolder = appFolder + u"/internal";
  // Songs live where the user can write them (a system install keeps them in the user's data
  // folder).
  static const String kSongs = u"taliscor://data/songs/";
  if (path.compare(0, kSongs.size(), kSongs) == 0) {
    const String songs = SongsFolder(appFolder);
    if (!songs.empty()) return songs + u"/" + path.substr(kSongs.size());
  }
  return MapRuntimePathIn(appFolder, internalFolder, path);
}

std::string GlfwHost::FileSystemPath(const String& path) {
  if (appFolderPath.empty()) {
    appFolderPath = appFolder.empty() ? ProgramFolderPath() : EncodeUtf8CodePoints(appFolder);
  }
  if (appFolder.empty()) appFolder = ProgramFolder();
  // Songs of a system install live in the user's data folder (see MapRuntimePath); songs beside
  // the program keep the program folder's own bytes below.
  static const String kSongs = u"taliscor://data/songs/";
  if (path.compare(0, kSongs.size(), kSongs) == 0 && access(appFolderPath.c_str(), W_OK) != 0) {
    const String songs = SongsFolder(appFolder);
    if (!songs.empty() && songs != appFolder + u"/data/songs") {
      return EncodeUtf8CodePoints(songs) + "/" + EncodeUtf8CodePoints(path.substr(kSongs.size()));
    }
  }
  const bool ownInternal = internalFolder.empty() || internalFolder == appFolder + u"/internal";
  const std::string internal =
      ownInternal ? appFolderPath + "/internal" : EncodeUtf8CodePoints(internalFolder);
  return MapRuntimeFilePath(appFolderPath, internal, path);
}
