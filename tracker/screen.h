// The tracker screen: every frame is painted from the tracker's state, nothing is cached. All
// text is drawn with the tracker font on a grid of 11-pixel characters and 12-pixel lines.
#pragma once

#include <array>
#include <memory>

#include "graphics/font.h"
#include "graphics/image.h"
#include "tracker/editor.h"
#include "tracker/modes.h"
#include "tracker/player.h"
#include "tracker/song.h"

class Screen {
 public:
  std::shared_ptr<Font> font;
  std::shared_ptr<Picture> buttonImage;
  // The level bars' heights, set by notes while playing and falling 2 pixels a frame.
  std::array<int, 5> vuLevel{};

  void Draw(const Song& song, const Player& player, const Editor& editor,
            const TrackerStatus& status);
};

// The three-character name of a note cell (empty when the octave digit is not "0"-"3").
String NoteCellName(const String& notes, int index, const String& octaves);

// The low 8 bits of value as two uppercase hexadecimal digits.
String HexByte(int value);
