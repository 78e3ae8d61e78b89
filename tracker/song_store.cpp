// Saving and loading songs in the data folder's "songs" folder, or where the chooser found them.
#include "tracker/song_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "runtime/file_replacement.h"
#include "runtime/regular_file.h"
#include "runtime/text_decoding.h"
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
  const std::string bytes = EncodeUtf8CodePoints(text);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.File()) != bytes.size()) return false;
  return file.Commit();
}

String FileNameOf(const String& path) {
  const size_t slash = path.rfind(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

// Told once per run: without zenity or kdialog the desktop's dialogs are missing.
void ReportMissingDialogs() {
  static bool told = false;
  if (told) return;
  told = true;
  std::fprintf(stderr,
               "vexa-tracker: no dialog program found (install the package zenity, or kdialog, "
               "for the file chooser); F11 asks on the status line and F12 loads the song named "
               "in the name box\n");
}

}  // namespace

bool IsSongFileName(const String& name) {
  return !name.empty() && name != u"." && name != u".." && name.find(u'/') == String::npos &&
         name.find(u'\0') == String::npos;
}

std::string SongStore::SavePath(const String& name) {
  if (!sourcePath.empty() && name == sourceName) return sourcePath;
  if (!IsSongFileName(name)) return std::string();
  // The songs folder is made when it is missing; a save into a folder that cannot be made fails
  // at the write.
  const std::string folder = dialogs.FileSystemPath(kSongsFolder);
  if (folder.empty()) return std::string();
  mkdir(folder.c_str(), 0777);
  return folder + EncodeUtf8CodePoints(name);
}

String SongStore::Save(const String& name, bool confirm) {
  const bool confirmed = !confirm || (awaiting && name == awaitingName);
  awaiting = false;
  if (name.empty()) return u"Enter a Name...";
  if (!IsSongFileName(name) && !(name == sourceName && !sourcePath.empty())) {
    return u"Invalid Name!";
  }
  if (!dialogs.HasDialogs()) {
    if (!confirmed) {
      ReportMissingDialogs();
      awaiting = true;
      awaitingName = name;
      return u"F11=Save Esc=No";
    }
  } else if (!confirmed &&
             !dialogs.ConfirmDialog(
                 u"File Operation",
                 u"There might be an existing File ! Do you really want to continue ?", false)) {
    return u"Save Failed...";
  }
  if (!WriteSongFile(SavePath(name), BuildSongText(song))) return u"Saving Failed!";
  return u"File Saved...";
}

String SongStore::CancelSave() {
  awaiting = false;
  return u"Save Failed...";
}

String SongStore::Load() {
  awaiting = false;
  if (!dialogs.HasDialogs()) {
    // Without a chooser the name box names the song to load from the songs folder.
    ReportMissingDialogs();
    if (song.name.empty()) return u"Install zenity";
    if (!IsSongFileName(song.name)) return u"Invalid Name!";
    sourcePath.clear();
    sourceName.clear();
    return LoadFile(dialogs.FileSystemPath(kSongsFolder) + EncodeUtf8CodePoints(song.name));
  }
  const String path = dialogs.RequestFile(u"Select a File from DATA/SONGS/ to Load!",
                                          u"Song Files;SongData:dat", false, u"data/songs/");
  if (path.empty()) return String();
  return LoadChosen(path);
}

String SongStore::LoadChosen(const String& path) {
  // The song is named by its file; a later save goes back to that file.
  song.name = FileNameOf(path);
  sourcePath.clear();
  sourceName.clear();
  if (path.empty()) return u"Loading Failed!";
  const std::string file = EncodeUtf8CodePoints(path);
  const String status = LoadFile(file);
  if (status == u"File Loaded...") {
    sourcePath = file;
    sourceName = song.name;
  }
  return status;
}

String SongStore::LoadFile(const std::string& path) {
  const FileRead file = ReadRegularFile(path, MAX_SONG_FILE_BYTES);
  if (file.status == FileReadStatus::kNotRegular) return u"Not a File!";
  if (file.status == FileReadStatus::kTooLarge) return u"File Too Large!";
  if (file.status != FileReadStatus::kRead) return u"Loading Failed!";
  const String text = DecodeTextFileBytes(file.bytes.data(), file.bytes.size());
  if (text.empty()) return u"Loading Failed!";
  ApplySongText(song, text);
  return u"File Loaded...";
}
