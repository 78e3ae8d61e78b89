// Decoding of picture files into 8-bit pixels with the file's own component count.
#pragma once

#include <cstdio>
#include <optional>

#include "runtime/file_data.h"

// Decodes the picture from an open file (any format stb_image reads); none when it cannot.
// The file stays open.
std::optional<ImageFileData> DecodeImageFile(std::FILE* file);
