/*
 * Decides once, at construction, where songs are stored, and maps runtime songs paths into that
 * place. ChooseSongsFolder picks the folder from whether the program's folder can be written and
 * from the environment. For a user folder that does not exist yet, the constructor creates it and
 * copies each regular file from the shipped data/songs into it. UserSongsPath reads only the two
 * fields the constructor set.
 */
#include "platform/files/data_folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/songs_folder.h"
#include "runtime/text_decoding.h"
#include "runtime/user_folders.h"

String ChooseSongsFolder(const String& appFolder, bool appFolderWritable, const String& dataHome,
                         const String& home) {
  if (appFolderWritable) return appFolder + u"/data/songs";
  // Only an absolute XDG_DATA_HOME is used; a relative one falls through to home.
  if (!dataHome.empty() && dataHome[0] == u'/') return dataHome + u"/vexa-tracker/songs";
  if (!home.empty() && home[0] == u'/') return home + u"/.local/share/vexa-tracker/songs";
  return String();
}

namespace {

// A null pointer, which getenv gives for an unset variable, becomes empty text, and
// ChooseSongsFolder treats empty text as unknown.
String FromBytes(const char* bytes) {
  const std::string text = bytes ? bytes : "";
  return DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Copies a regular file; false when any step fails (a partial copy is removed).
bool CopyFile(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  // The "x" mode makes the open fail when the target already exists, so a file already in the
  // user's folder is never overwritten.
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
  // A read error ends the loop just as end of file does, so only ferror tells the two apart.
  ok = ok && !std::ferror(in);
  std::fclose(in);
  // The close result of the written file counts even after an earlier failure, because buffered
  // data may fail to reach the disk only on close.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) std::remove(to.c_str());
  return ok;
}

}  // namespace

DataFolders::DataFolders(const std::string& appFolderPath, const String& appFolder) {
  const std::string shipped = appFolderPath + "/data/songs";
  const bool writable = access(appFolderPath.c_str(), W_OK) == 0;
  songs_ = ChooseSongsFolder(appFolder, writable, FromBytes(std::getenv("XDG_DATA_HOME")),
                             FromBytes(std::getenv("HOME")));
  besideProgram_ = writable;
  // A writable program folder keeps the songs beside the program, so nothing is made or copied.
  if (songs_.empty() || besideProgram_) return;
  const std::string own = EncodeUtf8CodePoints(songs_);
  struct stat info {};
  // Anything already at that path means first use is past, so the shipped songs are copied only
  // once.
  if (stat(own.c_str(), &info) == 0) return;
  // First use: the folder, and the songs that come with the program to start from.
  if (!MakeFolders(own)) return;
  if (DIR* songs = opendir(shipped.c_str())) {
    while (const dirent* entry = readdir(songs)) {
      const std::string name = entry->d_name;
      // Skips ".", ".." and hidden entries.
      if (name.empty() || name[0] == '.') continue;
      const std::string from = shipped + "/" + name;
      if (stat(from.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // A failed copy is ignored, and the remaining songs are still copied.
        CopyFile(from, own + "/" + name);
      }
    }
    closedir(songs);
  }
}

String DataFolders::UserSongsPath(const String& runtimePath) const {
  const String folder = SONGS_FOLDER;
  // For example, SONGS_FOLDER + "a.song" gives songs_ + "/a.song".
  if (besideProgram_ || songs_.empty() || runtimePath.compare(0, folder.size(), folder) != 0) {
    return String();
  }
  return songs_ + u"/" + runtimePath.substr(folder.size());
}
