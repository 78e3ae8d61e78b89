// The two halves of a file system path, split at its last "/".
#pragma once

#include <string>

// The folder a path names its file in: "." for a bare name, "/" for a file at the root.
std::string FolderOf(const std::string& path);

// The file's own name, the part after the last "/".
std::string FileNameOf(const std::string& path);
