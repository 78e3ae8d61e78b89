// The folders the program keeps its data in, decided once for the program's folder: where the
// songs live. Everything that maps a songs path to the file system asks this.
#pragma once

#include <string>

#include "runtime/text.h"

// Where songs live. The data folder's "songs" beside the program when the program's folder can
// be written (a build, or a program installed into a folder the user owns: a portable install);
// otherwise (a system install) the user's own songs folder, "vexa-tracker/songs" in
// dataHome ($XDG_DATA_HOME), or in home + "/.local/share" when dataHome is empty or not
// absolute. Empty when neither is known.
String ChooseSongsFolder(const String& appFolder, bool appFolderWritable, const String& dataHome,
                         const String& home);

class DataFolders {
 public:
  // Decides the folders of the program in appFolderPath (the folder as the system gave it, any
  // bytes; appFolder is the same as text) from the file system and the environment.
  // The user's songs folder is made when it does not exist yet, with the songs shipped beside
  // the program copied in. (The program's own folder decides: a missing songs folder beside a
  // program the user owns is the user's to mend, not a reason to save elsewhere.)
  DataFolders(const std::string& appFolderPath, const String& appFolder);

  // The songs folder, without a final "/"; empty when none is known.
  const String& Songs() const { return songs_; }
  // Whether the songs folder is the data folder's own, beside the program: then runtime paths
  // in it map like every other data path.
  bool SongsBesideProgram() const { return besideProgram_; }
  // A runtime path in the songs folder (SONGS_FOLDER + name) mapped into the user's songs
  // folder; empty when the path is not in it or the songs lie beside the program.
  String UserSongsPath(const String& runtimePath) const;

 private:
  String songs_;
  bool besideProgram_ = false;
};
