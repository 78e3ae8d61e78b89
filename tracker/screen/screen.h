// The tracker screen: every frame is drawn from the tracker's state. All text is drawn with the
// tracker font on a grid of 11-pixel characters and 12-pixel lines. Drawing changes no state;
// the level bars move in the update.
#pragma once

#include <array>
#include <memory>
#include <utility>

#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "tracker/editor/editor.h"
#include "tracker/editor/tracker_view.h"
#include "tracker/input/modes.h"
#include "tracker/player/player.h"
#include "tracker/song/song.h"

// What the screen draws with, loaded by the program before the first frame.
struct ScreenResources {
  std::shared_ptr<Font> font;
  std::shared_ptr<Picture> buttonImage;
};

class Screen {
 public:
  std::shared_ptr<Font> font;
  std::shared_ptr<Picture> buttonImage;
  // The level bars' heights, set by notes while playing and falling 2 pixels an update.
  std::array<int, 5> vuLevel{0, 2, 2, 2, 2};

  Screen();
  // Raises the bars of the channels whose note plays on the top row shown, then lowers every
  // bar by 2 pixels down to its resting height of 2; once per update.
  void UpdateLevels(const TrackerView& tracker);
  // Draws the whole screen with the drawing context. The texts are built in one buffer kept
  // between frames, so steady drawing asks for no memory.
  void Draw(DrawingContext& draw, const TrackerView& tracker);
  // Takes the font and the button picture.
  void Take(ScreenResources resources) {
    font = std::move(resources.font);
    buttonImage = std::move(resources.buttonImage);
  }

 private:
  String line;
};

// The three-character name of a note cell (empty when the octave digit is not "0"-"3").
String NoteCellName(const String& notes, int index, const String& octaves);

// The low 8 bits of value as two uppercase hexadecimal digits.
String HexByte(int value);
