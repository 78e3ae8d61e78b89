// The tracker's hooks: taking the resources and building the empty song, the update that runs
// the player and the global controls before handing over to the editor, and the render.
#include "tracker/tracker.h"

#include "graphics/drawing.h"
#include "tracker/input/clicks.h"
#include "tracker/input/key_table.h"

// Field initialisers give the state before the create hook: empty texts, zero numbers, standby,
// speed 4, one position, instrument 1, edit octave 2, layout "DE" and every channel audible.
Tracker::Tracker(TrackerInput& input, SongDialogs& dialogs) : input(input), dialogs(dialogs) {}

Tracker::~Tracker() = default;

void Tracker::OnCreate(TrackerResources resources) {
  screen.font = std::move(resources.font);
  screen.buttonImage = std::move(resources.buttonImage);
  sound.samples = std::move(resources.samples);
  sound.device = resources.audio;

  song.ClearPatterns();
  undo.Reset(song);
  changes.MarkSaved(song);

  editor.cursorColumn = 1;
  editor.cursorRow = 1;
  status.text = u"Standby...";
}

int Tracker::OnUpdate() {
  UpdateControls();
  screen.UpdateLevels(song, player, status);
  return 0;
}

void Tracker::UpdateControls() {
  // Escape stops an export or answers the status line's question before it drops a block.
  const bool escapeFree = !exporting && !store.AwaitingConfirmation();
  if (status.mode == MODE_PLAYING) {
    status.text = u"Playing...";
    player.Tick();
  }
  player.FollowPosition();

  ApplyChannelMutes();

  // Keyboard layout.
  if (Clicked(input, layout::LAYOUT[0]) || Clicked(input, layout::LAYOUT[1])) {
    editor.keyboardLayout = editor.keyboardLayout == u"DE" ? u"US" : u"DE";
  }

  // Edit toggle (a space typed into a text box is a letter; while playing, the box takes none).
  const bool typing = editor.InTextEntry() && status.mode != MODE_PLAYING;
  if ((CommandHits(input, KeyCommand::EDIT_TOGGLE) > 0 && !typing) ||
      Clicked(input, layout::EDIT)) {
    const ModeChange change = EditToggle(status.mode);
    status.mode = change.to;
    player.rowOffset = 0;
    player.StopAllChannels();
    if (change.status) status.text = change.status;
  }

  HistoryCommands();

  // Play toggle: F1 plays from the start, F2 and the play button from the current position.
  const bool fromStart = CommandHits(input, KeyCommand::PLAY_FROM_START) > 0;
  if (fromStart || CommandHits(input, KeyCommand::PLAY_FROM_POSITION) > 0 ||
      Clicked(input, layout::PLAY)) {
    player.StopAllChannels();
    player.tickCounter = 0;
    if (fromStart) player.songPosition = 0;
    editor.cursorRow = 1;
    player.rowOffset = 0;
    const ModeChange change = PlayToggle(status.mode);
    status.mode = change.to;
    if (change.status) status.text = change.status;
  }

  ApplyExport();
  if (status.mode != MODE_PLAYING) {
    player.tickCounter = 0;
    FileCommands();
    editor.Update(escapeFree);
    if (player.rowOffset >= song.lengthRows) player.rowOffset = 0;
    if (player.rowOffset < 0) player.rowOffset = song.lengthRows - ROWS_PER_PATTERN;
  }
  // The values work while playing too; the player takes them up without leaving its place.
  ApplySpinners();

  // Without input nothing of the song changed: the comparisons are left out.
  if (input.Active()) {
    undo.Record(song);
    if (changes.Notice(song)) armed = Pending::NONE;
  }
  CloseCommand();
}

int Tracker::OnRender(DrawingContext& draw) {
  draw.ClearScreen(0, 0, 0);
  screen.Draw(draw, song, player, editor, status);
  return 0;
}
