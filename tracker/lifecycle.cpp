// The application hooks: loading the resources and building the empty song, the update that
// runs the player and the global controls before handing over to the editor, and the render.
#include "graphics/drawing.h"
#include "runtime/key_codes.h"
#include "tracker/sound_engine.h"

void c_SoundEngine::OnCreate(TrackerResources resources) {
  trackerFont = std::move(resources.font);
  buttonImage = std::move(resources.buttonImage);
  sound.samples = std::move(resources.samples);

  song.ClearPatterns();
  // Half of the undo ring starts with the empty song.
  undo.Fill(song, 16);

  cursorColumn = 1;
  cursorRow = 1;
  statusText = u"Standby...";
}

int c_SoundEngine::OnUpdate() {
  if (engineMode == MODE_PLAYING) {
    statusText = u"Playing...";
    player.Tick();
  }
  player.patternBase = song.PatternBaseAt(player.songPosition);

  ApplyChannelMutes();

  // Keyboard layout.
  if (Clicked(layout::LAYOUT[0]) || Clicked(layout::LAYOUT[1])) {
    keyboardLayout = keyboardLayout == u"DE" ? u"US" : u"DE";
  }

  // Edit toggle.
  if (input.KeyHits(KEY_SPACE) > 0 || Clicked(layout::EDIT)) {
    const ModeChange change = EditToggle(engineMode);
    engineMode = change.to;
    player.rowOffset = 0;
    player.StopAllChannels();
    if (change.status) statusText = change.status;
  }

  // Undo button.
  if (Clicked(layout::UNDO)) undo.Restore(song);

  // Play toggle: F1 plays from the start, F2 and the play button from the current position.
  const bool fromStart = input.KeyHits(KEY_F1) > 0;
  if (fromStart || input.KeyHits(KEY_F2) > 0 || Clicked(layout::PLAY)) {
    player.StopAllChannels();
    player.tickCounter = 0;
    if (fromStart) player.songPosition = 0;
    cursorRow = 1;
    player.rowOffset = 0;
    const ModeChange change = PlayToggle(engineMode);
    engineMode = change.to;
    if (change.status) statusText = change.status;
  }

  if (engineMode == MODE_PLAYING) return 0;

  player.tickCounter = 0;
  EditorInput();
  if (player.rowOffset >= song.lengthRows) player.rowOffset = 0;
  if (player.rowOffset < 0) player.rowOffset = song.lengthRows - ROWS_PER_PATTERN;

  ApplySpinners();
  return 0;
}

int c_SoundEngine::OnRender() {
  ClearScreen(0, 0, 0);
  DrawScreen();
  return 0;
}
