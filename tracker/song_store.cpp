// Saving and loading songs in the data folder's "songs" folder.
#include "tracker/song_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "runtime/file_replacement.h"
#include "tracker/song_text.h"

namespace {

const String kSongsFolder = u"taliscor://data/songs/";

// Whether an existing file at the path may not be written by this process: a song the user
// write-protected keeps its content, as it would if it were opened for writing.
bool WriteProtected(const std::string& path) {
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

// Writes the text as UTF-8 through a file replacement: the song on disk is replaced whole or
// not at all. A target this process may not write is refused (renaming needs only the folder's
// permission, which would otherwise replace a write-protected song).
bool WriteSongFile(const std::string& path, const String& text) {
  if (path.empty() || WriteProtected(path)) return false;
  FileReplacement file;
  if (!file.Open(path)) return false;
  const std::string bytes = EncodeUtf8(text);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.File()) != bytes.size()) return false;
  return file.Commit();
}

}  // namespace

String SongStore::Save(const String& name, bool confirm) {
  if (name.empty()) return u"Enter a Name...";
  if (confirm &&
      !dialogs.ConfirmDialog(u"File Operation",
                             u"There might be an existing File ! Do you really want to continue ?",
                             false)) {
    return u"Save Failed...";
  }
  if (!WriteSongFile(dialogs.FileSystemPath(kSongsFolder + name), BuildSongText(song)))
    return u"Saving Failed!";
  return u"File Saved...";
}

String SongStore::Load() {
  const String path = dialogs.RequestFile(u"Select a File from DATA/SONGS/ to Load!",
                                          u"SongData:dat", false, u"data/songs/");
  if (path.empty()) return String();
  return LoadChosen(path);
}

String SongStore::LoadChosen(const String& path) {
  song.name = SongNameFromPath(path);
  const String text = dialogs.LoadTextFile(kSongsFolder + song.name);
  if (text.empty()) return u"Loading Failed!";
  ApplySongText(song, text);
  return u"File Loaded...";
}
