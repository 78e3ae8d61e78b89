// Runtime paths: "taliscor://data/" names the data folder beside the program.
#pragma once

#include <string>

#include "runtime/text.h"

// Bare names become "taliscor://data/" + name; paths with a scheme or drive ("x:/" where the
// first "/" is the one after the first ":/"), and paths starting with "./" or "/" stay as given.
String ResolveDataPath(const String& path);

// Maps a runtime path given the program's folder: "taliscor://data/" and "taliscor://external/"
// go to folders beside the program, "taliscor://internal/" to internalFolder; any other
// "taliscor:" path gives empty text; every other path is returned unchanged.
String MapRuntimePathIn(const String& appFolder, const String& internalFolder, const String& path);

// The same mapping to a file system path, as the bytes handed to the system: the folders are
// file system paths as the system gave them (any bytes, not necessarily UTF-8) and the rest of
// the runtime path is added as UTF-8, surrogate pairs joined. Empty for an unknown "taliscor:"
// path.
std::string MapRuntimeFilePath(const std::string& appFolder, const std::string& internalFolder,
                               const String& path);

// The folder that holds the running program (from /proc/self/exe), without the trailing "/",
// exactly as the system gives it. Aborts the process when the program's file name has no "/".
std::string ProgramFolderPath();

// The program's folder as text, for showing and for the file chooser (decoded like a text file).
String ProgramFolder();
