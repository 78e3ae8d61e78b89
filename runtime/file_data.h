// Pictures and samples decoded from files, as plain data: what the platform's file readers make
// and what the graphics and sound devices take.
#pragma once

#include <vector>

struct ImageFileData {
  std::vector<unsigned char> pixels;  // rows of width pixels, no padding, top row first
  int width = 0;
  int height = 0;
  int depth = 0;  // bytes per pixel: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
};

struct AudioFileData {
  std::vector<unsigned char> pcm;  // interleaved samples, channel 0 first in every frame
  int length = 0;                  // sample frames
  int channels = 0;                // as stored in the file
  int bytesPerSample = 0;          // 1 (unsigned 8-bit) or 2 (signed 16-bit little-endian)
  int rate = 0;                    // sample frames per second
};
