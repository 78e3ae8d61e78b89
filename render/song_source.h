// The song file a render reads: clear reasons for files that cannot be songs.
#pragma once

#include <string>

#include "runtime/text.h"

// Empty when the file can be opened for reading and is not empty; otherwise the reason, naming
// the file ("cannot read song x.dat: No such file or directory", "… it is a folder", "song x.dat
// is empty").
std::string ProbeSongFile(const std::string& path);

// Whether the text read from a song file begins with the song magic "QNT1".
bool HasSongMagic(const String& text);
