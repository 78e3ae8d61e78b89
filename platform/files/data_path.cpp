/*
 * Turns runtime paths into file system paths. Bare names get the data scheme, and taliscor paths
 * map to folders beside the program or to the internal folder, either as text or as bytes for the
 * system. The program's folder is read from the /proc/self/exe link.
 */
#include "platform/files/data_path.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/text_decoding.h"

namespace {

bool StartsWith(const String& text, const String& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

String ResolveDataPath(const String& path) {
  const size_t scheme = path.find(u":/");
  // "c:/x" has ":/" at 1 and its first "/" at 2, so it is kept as given. "a/b:/c" has its first
  // "/" at 1, before the ":/", so it is treated as a bare name.
  if (scheme != String::npos && path.find(u'/') == scheme + 1) return path;
  if (StartsWith(path, u"./") || StartsWith(path, u"/")) return path;
  return u"taliscor://data/" + path;
}

String MapRuntimePathIn(const String& appFolder, const String& internalFolder, const String& path) {
  // Paths without the scheme are already file system paths.
  if (!StartsWith(path, u"taliscor:")) return path;
  static const String kData = u"taliscor://data/";
  static const String kInternal = u"taliscor://internal/";
  static const String kExternal = u"taliscor://external/";
  if (StartsWith(path, kData)) return appFolder + u"/data/" + path.substr(kData.size());
  if (StartsWith(path, kInternal)) return internalFolder + u"/" + path.substr(kInternal.size());
  if (StartsWith(path, kExternal)) {
    return appFolder + u"/external/" + path.substr(kExternal.size());
  }
  return String();
}

std::string MapRuntimeFilePath(const std::string& appFolder, const std::string& internalFolder,
                               const String& path) {
  if (!StartsWith(path, u"taliscor:")) return EncodeUtf8CodePoints(path);
  static const String kData = u"taliscor://data/";
  static const String kInternal = u"taliscor://internal/";
  static const String kExternal = u"taliscor://external/";
  if (StartsWith(path, kData)) {
    // Only the runtime part is encoded; the folder bytes are appended untouched, so a folder name
    // that is not UTF-8 still reaches the system intact.
    return appFolder + "/data/" + EncodeUtf8CodePoints(path.substr(kData.size()));
  }
  if (StartsWith(path, kInternal)) {
    return internalFolder + "/" + EncodeUtf8CodePoints(path.substr(kInternal.size()));
  }
  if (StartsWith(path, kExternal)) {
    return appFolder + "/external/" + EncodeUtf8CodePoints(path.substr(kExternal.size()));
  }
  return std::string();
}

std::string ProgramFolderPath() {
  char buffer[PATH_MAX + 1];
  // readlink writes no terminator and returns -1 on failure. The length n bounds the string, so a
  // failure leaves it empty, which then aborts at the slash check.
  const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  const std::string exe(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) std::abort();
  return exe.substr(0, slash);
}

String ProgramFolder() {
  const std::string folder = ProgramFolderPath();
  return DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(folder.data()), folder.size());
}
