// The song file a render reads: clear reasons for files that cannot be songs.
#pragma once

#include <string>

#include "runtime/regular_file.h"
#include "runtime/text.h"

// Empty when the file is a regular file that can be opened for reading, is not empty and is no
// larger than a song file can be; otherwise the reason, naming the file ("cannot read song
// x.dat: No such file or directory", "… it is a folder", "… it is not a regular file",
// "song x.dat is empty", "song x.dat is larger than any song file").
std::string ProbeSongFile(const std::string& path);

// The reason a read of the song file failed, naming the file.
std::string SongFileProblem(const std::string& path, const FileRead& read);

// Whether the text read from a song file begins with the song magic "QNT1".
bool HasSongMagic(const String& text);
