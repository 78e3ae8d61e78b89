/*
 * Splits the chooser's initial path into a folder and a name, and makes the folder absolute.
 * ChooseStartFolder takes the folder test as a function, and StartFolder supplies the real current
 * folder and stat.
 */
#include "platform/dialogs/initial_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dialogs/utf8_text.h"

namespace {

bool IsFolderOnDisk(const String& path) {
  struct stat info;
  return stat(ToUtf8Argument(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

String CurrentFolder() {
  std::string buffer(4096, '\0');
  // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles from 4096 until
  // the path fits. Any other failure falls back to the root folder.
  while (getcwd(&buffer[0], buffer.size()) == nullptr) {
    if (errno != ERANGE) return u"/";
    buffer.resize(buffer.size() * 2);
  }
  // Cuts the string at the NUL that getcwd wrote after the path.
  buffer.resize(buffer.find('\0'));
  return FromUtf8Output(buffer);
}

}  // namespace

std::optional<InitialPath> SplitInitialPath(const String& path) {
  InitialPath split;
  const size_t slash = path.rfind(u'/');
  if (slash == String::npos) {
    split.fileName = path;
  } else {
    // "/name" names a file in the root folder, so the folder keeps its "/".
    split.folder = path.substr(0, slash == 0 ? 1 : slash);
    split.fileName = path.substr(slash + 1);
  }
  // The limit counts the UTF-16 units of the file name alone, not of the folder.
  if (split.fileName.size() >= MAX_FILE_NAME_LENGTH) return std::nullopt;
  return split;
}

String JoinPath(const String& folder, const String& fileName) {
  if (!folder.empty() && folder.back() == u'/') return folder + fileName;
  return folder + u"/" + fileName;
}

String ChooseStartFolder(const String& folder, const String& currentFolder,
                         const String& programFolder,
                         const std::function<bool(const String&)>& isFolder) {
  if (folder.empty()) return currentFolder;
  if (folder.front() == u'/') return folder;
  const String underCurrent = JoinPath(currentFolder, folder);
  if (isFolder(underCurrent)) return underCurrent;
  if (!programFolder.empty()) {
    const String besideProgram = JoinPath(programFolder, folder);
    if (isFolder(besideProgram)) return besideProgram;
  }
  // When the folder exists in neither place, the path under the current folder is returned anyway.
  return underCurrent;
}

String StartFolder(const String& folder, const String& programFolder) {
  return ChooseStartFolder(folder, CurrentFolder(), programFolder, IsFolderOnDisk);
}
