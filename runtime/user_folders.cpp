/*
 * Makes each prefix of a folder path in turn, then checks that the result is a folder; picks a
 * desktop base folder from the environment.
 */
#include "runtime/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

bool MakeFolders(const std::string& folder) {
  // Starting at 1 skips the empty prefix before a leading '/'; "/a/b" tries "/a", then "/a/b".
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    // EEXIST is accepted because parents may already exist; the stat below catches a non-folder.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // A file, FIFO or device in the folder's place exists too, but holds no files.
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

std::string XdgFolder(const char* variable, const char* underHome) {
  const char* set = std::getenv(variable);
  // A relative value is ignored, falling back to HOME.
  if (set && set[0] == '/') return set;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/" + underHome;
  return std::string();
}
