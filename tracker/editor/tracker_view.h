// What the screen reads of the tracker to draw a frame: the song, the player's position and
// levels, the editor's cursor, block and text boxes, and the mode and status line. Read only.
#pragma once

#include "tracker/editor/editor.h"
#include "tracker/input/modes.h"
#include "tracker/player/player.h"
#include "tracker/song/song.h"

struct TrackerView {
  const Song& song;
  const Player& player;
  const Editor& editor;
  const TrackerStatus& status;
};
