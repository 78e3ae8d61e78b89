// The GLFW host's paths: runtime paths ("taliscor://...") mapped to the program's folder, with
// songs in the user's data folder where the program's own folder cannot be written.
#include "platform/files/data_folders.h"
#include "platform/files/data_path.h"
#include "platform/host.h"

String GlfwHost::MapRuntimePath(const String& path) {
  if (appFolder.empty()) {
    appFolderPath = ProgramFolderPath();
    appFolder = ProgramFolder();
  }
  if (internalFolder.empty()) internalFolder = appFolder + u"/internal";
  // Songs live where the user can write them (a system install keeps them in the user's data
  // folder); songs beside the program map like the rest of the data folder.
  const String userSongs = Folders().UserSongsPath(path);
  if (!userSongs.empty()) return userSongs;
  return MapRuntimePathIn(appFolder, internalFolder, path);
}

std::string GlfwHost::FileSystemPath(const String& path) {
  if (appFolderPath.empty()) {
    appFolderPath = appFolder.empty() ? ProgramFolderPath() : EncodeUtf8CodePoints(appFolder);
  }
  if (appFolder.empty()) appFolder = ProgramFolder();
  // Songs of a system install live in the user's data folder (see MapRuntimePath); songs beside
  // the program keep the program folder's own bytes below.
  const String userSongs = Folders().UserSongsPath(path);
  if (!userSongs.empty()) return EncodeUtf8CodePoints(userSongs);
  const bool ownInternal = internalFolder.empty() || internalFolder == appFolder + u"/internal";
  const std::string internal =
      ownInternal ? appFolderPath + "/internal" : EncodeUtf8CodePoints(internalFolder);
  return MapRuntimeFilePath(appFolderPath, internal, path);
}

const DataFolders& GlfwHost::Folders() {
  if (appFolder.empty()) {
    appFolderPath = ProgramFolderPath();
    appFolder = ProgramFolder();
  }
  if (appFolderPath.empty()) appFolderPath = EncodeUtf8CodePoints(appFolder);
  if (!dataFolders) dataFolders.emplace(appFolderPath, appFolder);
  return *dataFolders;
}
