// Instrument files and the instruments of other song files. An instrument is saved to and loaded
// from its own file (tracker/song/instrument_text.h), by default in the data folder's
// "instruments" folder beside the songs; all fifteen instruments of a song file can be read to
// take them into the current song. With the desktop's dialogs the save box and the chooser pick
// the files; without them the status line stands in, as it does for songs: the instrument's
// description names its file in the instruments folder (a save over an existing file waits for
// the same key again), and the song name box names the song whose instruments are taken.
// Each operation gives the status text to show; what the user needs to know beyond it goes to
// SongDialogs::Explain.
#pragma once

#include <array>
#include <string>

#include "runtime/text.h"
#include "tracker/song/instrument_text.h"
#include "tracker/song/song.h"
#include "tracker/store/song_dialogs.h"

// The instruments folder as a runtime path and as a path in the data folder.
constexpr char16_t INSTRUMENTS_FOLDER[] = u"taliscor://data/instruments/";
constexpr char16_t INSTRUMENTS_DATA_FOLDER[] = u"data/instruments/";

// Whether a name can be an instrument file's name in the instruments folder: 1 to 40 of the
// letters, digits, spaces and "-_+()" (no "/", no leading "." or space), so a name never leads
// outside the folder or to a hidden file.
bool IsInstrumentFileName(const String& name);

// The instruments 1 to 15 of a song: their table elements and descriptions.
struct SongInstruments {
  std::array<InstrumentValues, 16> instruments;  // element 0 unused
};

class InstrumentStore {
 public:
  explicit InstrumentStore(SongDialogs& dialogs) : dialogs(dialogs) {}

  // Saves the values in a file; the save box proposes the description as its name.
  String Save(const InstrumentValues& values);

  // An instrument file read, or the status why not. Empty status: the chooser was cancelled.
  struct Loaded {
    bool ok = false;
    String status;
    InstrumentValues values;
  };
  // Asks for an instrument file and reads it; without the chooser fallbackName (the current
  // instrument's description) names the file.
  Loaded Load(const String& fallbackName);
  // Reads the instrument file at a file system path.
  Loaded LoadPath(const std::string& path);

  struct Taken {
    bool ok = false;
    String status;
    SongInstruments instruments;
  };
  // Asks for a song file and reads its fifteen instruments; without the chooser songName (the
  // name box) names the song in the songs folder.
  Taken TakeFromSong(const String& songName);
  Taken TakeFromSongPath(const std::string& path);

 private:
  std::string FolderPath();
  SongDialogs& dialogs;
  // Without dialogs: the save over this existing file waits for the same key again.
  std::string awaitingPath;
};
