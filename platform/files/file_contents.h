// Reading a whole open file: its bytes, or its sound decoded by the reader its name calls for.
// Used by the host for runtime paths and by programs without a host for file system paths.
#pragma once

#include <cstdio>
#include <optional>
#include <vector>

#include "runtime/file_data.h"
#include "runtime/text.h"

// Appends everything left in the file to bytes; false when a read failed on the way.
bool ReadAll(std::FILE* file, std::vector<unsigned char>& bytes);

// The sound in the file, by the name's extension (".wav" or ".ogg", any case); none for another
// extension or a file its reader rejects. The file stays open.
std::optional<AudioFileData> DecodeSoundFile(std::FILE* file, const String& name);
