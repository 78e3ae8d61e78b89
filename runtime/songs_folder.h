// The songs folder's name as a runtime path. Where it lies on the file system (beside the
// program or in the user's data folder) is decided once by the platform's DataFolders; the rest
// of the program names it by these paths only.
#pragma once

// The songs folder as a runtime path, with its final "/".
constexpr char16_t SONGS_FOLDER[] = u"taliscor://data/songs/";
// The same folder as a path in the data folder (what the file chooser is given to start in).
constexpr char16_t SONGS_DATA_FOLDER[] = u"data/songs/";
