// Converting the song to and from the text of a song file.
#pragma once

#include "runtime/text.h"
#include "tracker/song.h"

// Number of patterns a song file stores: the highest pattern in the order list + 1 (1 to 256).
int StoredPatternCount(const Song& song);

// The whole song file as text.
String BuildSongText(const Song& song);

// Replaces the song data with the song read from a file's text. The magic is not checked;
// numbers missing at the end of a short text read as 0 and descriptions as empty. The name is
// left as it is.
void ApplySongText(Song& song, const String& text);

// The song's name in a chosen path: what follows the last "songs/" (subfolders included), else
// the path without its first character.
String SongNameFromPath(const String& path);
