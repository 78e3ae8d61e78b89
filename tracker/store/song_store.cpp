// Saving and loading songs in the data folder's "songs" folder, or where the chooser found them.
#include "tracker/store/song_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/file_replacement.h"
#include "runtime/regular_file.h"
#include "runtime/songs_folder.h"
#include "runtime/text_decoding.h"
#include "tracker/song/song_text.h"

namespace {

const String kSongsFolder = SONGS_FOLDER;

// Whether an existing file at the path may not be written by this process: a song the user
// write-protected keeps its content, as it would if it were opened for writing.
bool WriteProtected(const std::string& path) {
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

const char16_t* const kNotReplaced = u"Not Replaced...";

String FileNameOf(const String& path) {
  const size_t slash = path.rfind(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

}  // namespace

void SongStore::ExplainMissingDialogs() {
  if (toldMissingDialogs) return;
  toldMissingDialogs = true;
  dialogs.Explain(
      "no dialog program found (install the package zenity, or kdialog, for the file chooser); "
      "F11 asks on the status line and F12 loads the song named in the name box");
}

bool SongStore::FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modifiedSeconds == other.modifiedSeconds &&
         modifiedNanoseconds == other.modifiedNanoseconds;
}

namespace {

SongStore::FileIdentity IdentityOf(const struct stat& info) {
  SongStore::FileIdentity identity;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.modifiedSeconds = info.st_mtim.tv_sec;
  identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
  return identity;
}

}  // namespace

bool IsSongFileName(const String& name) {
  return !name.empty() && name != u"." && name != u".." && name.find(u'/') == String::npos &&
         name.find(u'\0') == String::npos;
}

std::string SongStore::SavePath(const String& name) {
  if (!sourcePath.empty() && name == sourceName) return sourcePath;
  if (!IsSongFileName(name)) return std::string();
  const std::string folder = dialogs.FileSystemPath(kSongsFolder);
  if (folder.empty()) return std::string();
  return folder + EncodeUtf8CodePoints(name);
}

String SongStore::Save(const String& name, bool confirm) {
  const bool confirmed = !confirm || (awaiting && name == awaitingName);
  const bool changeConfirmed = awaiting && awaitingOverChange && name == awaitingName;
  awaiting = false;
  if (name.empty()) return u"Enter a Name...";
  if (!IsSongFileName(name) && !(name == sourceName && !sourcePath.empty())) {
    return u"Invalid Name!";
  }
  const std::string path = SavePath(name);
  const bool changed = ChangedOnDisk(path);
  if (!dialogs.HasDialogs()) {
    // The status line asks; F11 again answers yes. A file that changed on disk while the
    // ordinary question waited is asked about once more.
    if (!confirmed || (changed && !changeConfirmed)) {
      ExplainMissingDialogs();
      awaiting = true;
      awaitingName = name;
      awaitingOverChange = changed;
      if (!changed) return u"F11=Save Esc=No";
      dialogs.Explain(path +
                      " was changed on disk since this tracker loaded or saved it (by another "
                      "program or another running tracker); F11 again replaces it, Escape keeps "
                      "it");
      return u"Changed! Save?";
    }
  } else if (changed) {
    if (!dialogs.ConfirmDialog(u"File Changed",
                               u"The song file was changed on disk since it was loaded or last "
                               u"saved here (by another program or another running tracker). "
                               u"Replace it with this song?",
                               true)) {
      return kNotReplaced;
    }
  } else if (!confirmed &&
             !dialogs.ConfirmDialog(
                 u"File Operation",
                 u"There might be an existing File ! Do you really want to continue ?", false)) {
    return u"Save Failed...";
  }
  if (!WriteSong(path)) return u"Saving Failed!";
  return u"File Saved...";
}

String SongStore::CancelSave() {
  awaiting = false;
  return awaitingOverChange ? kNotReplaced : u"Save Failed...";
}

bool SongStore::ChangedOnDisk(const std::string& path) const {
  if (path.empty() || path != knownPath) return false;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  return !(IdentityOf(info) == knownFile);
}

// Writes the text as UTF-8 through a file replacement: the song on disk is replaced whole or
// not at all. A target this process may not write is refused (renaming needs only the folder's
// permission, which would otherwise replace a write-protected song). The new file's identity is
// taken before it is renamed into place, so a writer that comes after this one is noticed.
bool SongStore::WriteSong(const std::string& path) {
  if (path.empty() || WriteProtected(path)) return false;
  if (path != sourcePath) {
    // The songs folder is made when it is missing; a save into a folder that cannot be made
    // fails at the write.
    mkdir(dialogs.FileSystemPath(kSongsFolder).c_str(), 0777);
  }
  FileReplacement file;
  if (!file.Open(path)) return false;
  const std::string bytes = EncodeUtf8CodePoints(BuildSongText(song));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.File()) != bytes.size()) return false;
  struct stat info;
  if (std::fflush(file.File()) != 0 || fstat(fileno(file.File()), &info) != 0) return false;
  if (!file.Commit()) return false;
  knownPath = path;
  knownFile = IdentityOf(info);
  return true;
}

String SongStore::Load() {
  awaiting = false;
  if (!dialogs.HasDialogs()) {
    // Without a chooser the name box names the song to load from the songs folder.
    ExplainMissingDialogs();
    if (song.name.empty()) return u"Install zenity";
    if (!IsSongFileName(song.name)) return u"Invalid Name!";
    sourcePath.clear();
    sourceName.clear();
    return LoadFile(dialogs.FileSystemPath(kSongsFolder) + EncodeUtf8CodePoints(song.name));
  }
  const String path = dialogs.RequestFile(u"Select a File from DATA/SONGS/ to Load!",
                                          u"Song Files;SongData:dat", false, SONGS_DATA_FOLDER);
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
  // Taken before the read: a file written over while it is read then counts as changed.
  struct stat info;
  const bool identified = stat(path.c_str(), &info) == 0;
  const FileRead file = ReadRegularFile(path, MAX_SONG_FILE_BYTES);
  if (file.status == FileReadStatus::kNotRegular) return u"Not a File!";
  if (file.status == FileReadStatus::kTooLarge) return u"File Too Large!";
  if (file.status != FileReadStatus::kRead) return u"Loading Failed!";
  const String text = DecodeTextFileBytes(file.bytes.data(), file.bytes.size());
  if (text.empty()) return u"Loading Failed!";
  ApplySongText(song, text);
  if (identified) {
    knownPath = path;
    knownFile = IdentityOf(info);
  } else {
    knownPath.clear();
  }
  return u"File Loaded...";
}
