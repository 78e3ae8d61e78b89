// Saving and loading instrument files, and reading the instruments of a song file.
#include "tracker/store/instrument_store.h"

#include <sys/stat.h>

#include "runtime/file_replacement.h"
#include "runtime/regular_file.h"
#include "runtime/songs_folder.h"
#include "runtime/text_decoding.h"
#include "tracker/song/song_text.h"

namespace {

const char16_t* const kSaved = u"Instr. Saved";
const char16_t* const kLoaded = u"Instr. Loaded";

// The size check comes first, so the subtraction below cannot wrap around when the text is shorter
// than the ending.
bool EndsWith(const String& text, const String& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Only the space character is stripped, not tabs. For example, "  ab " gives "ab", with from at 2
// and to at 4. A text of spaces alone gives empty text, because from meets to.
String Trimmed(const String& text) {
  size_t from = 0;
  size_t to = text.size();
  while (from < to && text[from] == u' ') ++from;
  while (to > from && text[to - 1] == u' ') --to;
  return text.substr(from, to - from);
}

// The status for a file that could not be read.
String ReadFailure(FileReadStatus status) {
  if (status == FileReadStatus::kNotRegular) return u"Not a File!";
  if (status == FileReadStatus::kTooLarge) return u"File Too Large!";
  return u"Loading Failed!";
}

}  // namespace

// Besides the allowed characters, the first character may not be a dot or a space, and the name
// must be 1 to 40 units long. An invalid name therefore fails before any path is built from it.
bool IsInstrumentFileName(const String& name) {
  if (name.empty() || name.size() > 40 || name[0] == u'.' || name[0] == u' ') return false;
  for (char16_t c : name) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                    (c >= u'0' && c <= u'9') || c == u' ' || c == u'-' || c == u'_' || c == u'+' ||
                    c == u'(' || c == u')' || c == u'.';
    if (!ok) return false;
  }
  return name != u"." && name != u"..";
}

std::string InstrumentStore::FolderPath() {
  return dialogs.FileSystemPath(INSTRUMENTS_FOLDER);
}

String InstrumentStore::Save(const InstrumentValues& values) {
  const String description = Trimmed(values.description);
  std::string path;
  if (dialogs.HasDialogs()) {
    // An unusable description is not refused here; the save box just proposes "instrument"
    // instead, and the user may type any name.
    const String proposed = IsInstrumentFileName(description) ? description : u"instrument";
    String chosen =
        dialogs.RequestFile(u"Save the Instrument", u"Instruments:vxi", true,
                            INSTRUMENTS_DATA_FOLDER + proposed + INSTRUMENT_FILE_EXTENSION);
    if (chosen.empty()) return u"Not Saved...";
    // The extension is added only when missing, so "bass" and "bass" with the extension both end
    // up as the same file.
    if (!EndsWith(chosen, INSTRUMENT_FILE_EXTENSION)) chosen += INSTRUMENT_FILE_EXTENSION;
    path = EncodeUtf8CodePoints(chosen);
  } else {
    // The description names the file in the instruments folder; an existing file is replaced
    // only when the same key comes again.
    if (description.empty()) return u"Describe It...";
    if (!IsInstrumentFileName(description)) return u"Invalid Name!";
    const std::string folder = FolderPath();
    if (folder.empty()) return u"Saving Failed!";
    // The result is not checked: when the folder already exists, mkdir fails with EEXIST, and that
    // is the usual case.
    mkdir(folder.c_str(), 0777);
    path = folder + EncodeUtf8CodePoints(description + INSTRUMENT_FILE_EXTENSION);
    struct stat info;
    // The first save over an existing file stores its path and returns the question. A second save
    // to the same path skips this branch and writes. Any other path asks afresh.
    if (stat(path.c_str(), &info) == 0 && path != awaitingPath) {
      awaitingPath = path;
      dialogs.Explain(path + " exists; Ctrl+Shift+S again replaces it");
      return u"Exists! Again?";
    }
  }
  // The confirmation is used up on every path that reaches the write. After a save, a third save
  // over the same file asks again.
  awaitingPath.clear();
  FileReplacement file;
  if (!file.Open(path)) return u"Saving Failed!";
  const std::string text = InstrumentFileText(values);
  // A short write fails before Commit is called. The written text is handed to the file only
  // through FileReplacement, which is opened on the path at 83.
  if (std::fwrite(text.data(), 1, text.size(), file.File()) != text.size() || !file.Commit()) {
    return u"Saving Failed!";
  }
  return kSaved;
}

InstrumentStore::Loaded InstrumentStore::Load(const String& fallbackName) {
  // Any load or take drops a pending save confirmation, so a later save over an existing file asks
  // again.
  awaitingPath.clear();
  if (!dialogs.HasDialogs()) {
    const String name = Trimmed(fallbackName);
    if (name.empty()) return {false, u"Install zenity", {}};
    if (!IsInstrumentFileName(name)) return {false, u"Invalid Name!", {}};
    return LoadPath(FolderPath() + EncodeUtf8CodePoints(name + INSTRUMENT_FILE_EXTENSION));
  }
  const String chosen = dialogs.RequestFile(u"Select an Instrument from DATA/INSTRUMENTS/ to Load!",
                                            u"Instruments:vxi", false, INSTRUMENTS_DATA_FOLDER);
  // A cancelled chooser gives the default Loaded, with ok false and empty status.
  if (chosen.empty()) return {};
  return LoadPath(EncodeUtf8CodePoints(chosen));
}

InstrumentStore::Loaded InstrumentStore::LoadPath(const std::string& path) {
  const FileRead file = ReadRegularFile(path, MAX_INSTRUMENT_FILE_BYTES);
  if (file.status != FileReadStatus::kRead) return {false, ReadFailure(file.status), {}};
  const InstrumentRead read = ReadInstrumentText(file.bytes.data(), file.bytes.size());
  if (!read.ok) {
    // The parser's full reason goes to the terminal, while the status line gets only its short
    // status.
    dialogs.Explain(path + ": " + read.reason);
    return {false, read.status, {}};
  }
  return {true, kLoaded, read.values};
}

InstrumentStore::Taken InstrumentStore::TakeFromSong(const String& songName) {
  awaitingPath.clear();
  if (!dialogs.HasDialogs()) {
    if (songName.empty()) return {false, u"Install zenity", {}};
    // Song names are checked more loosely than instrument names: only "/", "." and ".." are
    // refused.
    if (songName.find(u'/') != String::npos || songName == u"." || songName == u"..") {
      return {false, u"Invalid Name!", {}};
    }
    return TakeFromSongPath(dialogs.FileSystemPath(SONGS_FOLDER) + EncodeUtf8CodePoints(songName));
  }
  const String chosen = dialogs.RequestFile(u"Select a Song to Take its Instruments",
                                            u"Song Files;SongData:dat", false, SONGS_DATA_FOLDER);
  if (chosen.empty()) return {};
  return TakeFromSongPath(EncodeUtf8CodePoints(chosen));
}

InstrumentStore::Taken InstrumentStore::TakeFromSongPath(const std::string& path) {
  const FileRead file = ReadRegularFile(path, MAX_SONG_FILE_BYTES);
  if (file.status != FileReadStatus::kRead) return {false, ReadFailure(file.status), {}};
  const String text = DecodeTextFileBytes(file.bytes.data(), file.bytes.size());
  // The song must be whole up to the end of its instrument table; descriptions cut short by
  // the file's end read as empty.
  const size_t patterns = text.size() > 6 ? text[6] : 0;
  const size_t tableEnd = 7 + 16 * 32 * patterns + ORDER_LIST_SIZE + STORED_TABLE_ELEMENTS;
  // compare with position 0 is valid even on empty text, so a text shorter than four units simply
  // fails the match.
  if (text.compare(0, 4, u"QNT1") != 0 || text.size() < tableEnd) {
    dialogs.Explain(path + ": not a song file, or one cut short before its instruments");
    return {false, u"Not a Song!", {}};
  }
  const StoredSong stored = ParseSongText(text);
  Taken taken;
  // Instrument i reads the table elements from INSTRUMENT_PARAMS*i to INSTRUMENT_PARAMS*i +
  // INSTRUMENT_PARAMS - 1, so the table's first group goes unread. Array element 0 keeps its
  // defaults, and the descriptions are indexed from 0, hence i - 1.
  for (int i = 1; i <= 15; ++i) {
    InstrumentValues& values = taken.instruments.instruments[static_cast<size_t>(i)];
    for (int k = 0; k < INSTRUMENT_PARAMS; ++k) {
      values.params[static_cast<size_t>(k)] =
          stored.table[static_cast<size_t>(INSTRUMENT_PARAMS * i + k)];
    }
    values.description = stored.descriptions[static_cast<size_t>(i - 1)];
    // Only trailing spaces are removed here; leading spaces stay, unlike with Trimmed.
    while (!values.description.empty() && values.description.back() == u' ') {
      values.description.pop_back();
    }
  }
  taken.ok = true;
  taken.status = u"15 Instr. Taken";
  return taken;
}
