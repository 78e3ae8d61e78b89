#include "platform/files/data_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/text_decoding.h"
#include "runtime/user_folders.h"

namespace {

bool StartsWith(const String& text, const String& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

String ResolveDataPath(const String& path) {
  const size_t scheme = path.find(u":/");
  if (scheme != String::npos && path.find(u'/') == scheme + 1) return path;
  if (StartsWith(path, u"./") || StartsWith(path, u"/")) return path;
  return u"taliscor://data/" + path;
}

String MapRuntimePathIn(const String& appFolder, const String& internalFolder, const String& path) {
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
  const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  const std::string exe(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) std::abort();
  return exe.substr(0, slash);
}

String ChooseSongsFolder(const String& appFolder, bool appFolderWritable, const String& dataHome,
                         const String& home) {
  if (appFolderWritable) return appFolder + u"/data/songs";
  if (!dataHome.empty() && dataHome[0] == u'/') return dataHome + u"/vexa-tracker/songs";
  if (!home.empty() && home[0] == u'/') return home + u"/.local/share/vexa-tracker/songs";
  return String();
}

namespace {

String FromBytes(const char* bytes) {
  const std::string text = bytes ? bytes : "";
  return DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Copies a regular file; false when any step fails (a partial copy is removed).
bool CopyFile(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  std::FILE* out = std::fopen(to.c_str(), "wbx");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buffer[8192];
  size_t n = 0;
  bool ok = true;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    ok = std::fwrite(buffer, 1, n, out) == n;
  }
  ok = ok && !std::ferror(in);
  std::fclose(in);
  ok = std::fclose(out) == 0 && ok;
  if (!ok) std::remove(to.c_str());
  return ok;
}

}  // namespace

String SongsFolder(const String& appFolder) {
  const std::string shipped = EncodeUtf8CodePoints(appFolder) + "/data/songs";
  // The program's own folder decides: a missing songs folder beside a program the user owns is
  // the user's to mend, not a reason to save elsewhere.
  const bool writable = access(EncodeUtf8CodePoints(appFolder).c_str(), W_OK) == 0;
  const String folder = ChooseSongsFolder(
      appFolder, writable, FromBytes(std::getenv("XDG_DATA_HOME")), FromBytes(std::getenv("HOME")));
  if (folder.empty() || folder == appFolder + u"/data/songs") return folder;
  const std::string own = EncodeUtf8CodePoints(folder);
  struct stat info {};
  if (stat(own.c_str(), &info) == 0) return folder;
  // First use: the folder, and the songs that come with the program to start from.
  if (!MakeFolders(own)) return folder;
  if (DIR* songs = opendir(shipped.c_str())) {
    while (const dirent* entry = readdir(songs)) {
      const std::string name = entry->d_name;
      if (name.empty() || name[0] == '.') continue;
      const std::string from = shipped + "/" + name;
      if (stat(from.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        CopyFile(from, own + "/" + name);
      }
    }
    closedir(songs);
  }
  return folder;
}

String ProgramFolder() {
  const std::string folder = ProgramFolderPath();
  return DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(folder.data()), folder.size());
}
