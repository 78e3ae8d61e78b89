// The tracker's start with the empty song, the update that runs the player and the global
// controls before handing over to the editor, and what the wiring asks of it.
#include "tracker/tracker.h"

#include "runtime/key_codes.h"
#include "tracker/input/clicks.h"
#include "tracker/input/key_table.h"
#include "tracker/song/song_text.h"

// Field initialisers give the state before the create hook: empty texts, zero numbers, standby,
// speed 4, one position, instrument 1, edit octave 2, layout "DE" and every channel audible.
Tracker::Tracker(TrackerInput& input, SongDialogs& dialogs, Voices& voices)
    : input(input), dialogs(dialogs), player(song, voices) {}

Tracker::~Tracker() = default;

void Tracker::Start() {
  song.ClearPatterns();
  undo.Reset(song);
  changes.MarkSaved(song);

  editor.PutCursor(1, 1);
  status.text = u"Standby...";
}

void Tracker::Update() {
  // Asked first: reading the typed characters below spends them.
  const bool active = input.Active();
  // Escape stops an export or answers the status line's question before it drops a block.
  const bool escapeFree = !exporting && !store.AwaitingConfirmation();
  if (status.mode == MODE_PLAYING) {
    status.ShowPlayState(u"Playing...");
    player.Tick();
  } else if (status.mode == MODE_RECORDING) {
    status.ShowPlayState(u"Recording...");
    player.Tick();
  }
  player.FollowPosition();

  ApplyChannelMutes();

  // Keyboard layout.
  if (Clicked(input, layout::LAYOUT[0]) || Clicked(input, layout::LAYOUT[1])) {
    editor.ToggleKeyboardLayout();
  }

  // Follow on or off: Scroll Lock, Ctrl+F.
  if (CommandHits(input, KeyCommand::FOLLOW_TOGGLE) % 2 == 1) editor.SetFollow(!editor.Follows());

  // Edit toggle (a space typed into a text box is a letter; while playing, the box takes none).
  const bool typing = editor.InTextEntry() && status.mode != MODE_PLAYING;
  if ((CommandHits(input, KeyCommand::EDIT_TOGGLE) > 0 && !typing) ||
      Clicked(input, layout::EDIT)) {
    const ModeChange change = EditToggle(status.mode);
    StopPlayingAt(change.to);
    status.mode = change.to;
    player.ToTopRow();
    player.StopAllChannels();
    if (change.status) status.ShowModeText(change.status);
  }

  HistoryCommands();

  // Play toggle: F1 plays from the start, F2 and the play button from the current position, F3
  // loops the current position's pattern and Shift+F3 loops it from the cursor's row.
  const bool fromStart = CommandHits(input, KeyCommand::PLAY_FROM_START) > 0;
  const bool loop = CommandHits(input, KeyCommand::LOOP_PATTERN) > 0;
  const bool loopFromCursor = CommandHits(input, KeyCommand::LOOP_FROM_CURSOR) > 0;
  if (fromStart || loop || loopFromCursor ||
      CommandHits(input, KeyCommand::PLAY_FROM_POSITION) > 0 || Clicked(input, layout::PLAY)) {
    // The cursor's row in the pattern shown, taken before playing moves the view.
    const int cursorRow = editor.ShownTopRow() + editor.CursorRow() - 1;
    player.StopAllChannels();
    const ModeChange change = PlayToggle(status.mode);
    StopPlayingAt(change.to);
    if (Plays(change.to)) {
      if (loop || loopFromCursor) {
        player.StartPlaying(false);
        player.StartLooping(loopFromCursor ? cursorRow : 0);
      } else {
        player.StartPlaying(fromStart);
      }
    } else {
      player.StartPlaying(fromStart);
      player.EndLoop();
    }
    // With follow off the cursor stays where the user works.
    if (editor.Follows()) editor.PutCursorRow(1);
    status.mode = change.to;
    // Playing shows its state from the next update on, whatever message was shown.
    status.messageUpdates = 0;
    if (change.status) status.ShowModeText(change.status);
  }

  ApplyExport();
  if (!Plays(status.mode)) {
    player.HoldTicks();
    FileCommands();
    editor.Update(escapeFree);
    player.KeepRowInRange();
  } else {
    // Recording keeps the editor and the file commands on; playing from standby only lets the
    // note keys sound.
    if (status.mode == MODE_RECORDING) FileCommands();
    editor.Update(escapeFree);
  }
  editor.TrackView();
  // The values work while playing too; the player takes them up without leaving its place.
  ApplySpinners();

  // Without input nothing of the song changed: the comparisons are left out.
  if (active) {
    undo.Record(song);
    if (changes.Notice(song)) armed = Pending::NONE;
  }
  CloseCommand();
  // A note started ahead belongs to this update only.
  player.ForgetAheadStarts();
}

bool Tracker::NoteKeyNow(int character) {
  // Also while the song plays (a jam or a recording): the start is counted per channel and key
  // (Player::TakeAheadStart) so that the update does not start it again.
  return editor.SoundNoteAhead(character);
}

void Tracker::StopPlayingAt(EngineMode to) {
  if (!Plays(status.mode) || Plays(to)) return;
  player.EndLoop();
  // With follow off the song stops where the user works, not where it was playing.
  if (editor.ViewHeld()) player.MoveTo(editor.ShownPosition(), 0);
}

void Tracker::TakeSettings(const String& keyboardLayout, int editOctave, int editStep,
                           bool follow) {
  editor.SetFollow(follow);
  editor.TakeSettings(keyboardLayout, editOctave, editStep);
}

void Tracker::ShowStatus(const String& text) {
  // Compared first: the wiring shows its texts at every update, and an update allocates nothing.
  if (status.text != text) status.text = text;
}

void Tracker::LoadSongFile(const String& path) {
  status.text = store.LoadChosen(path);
  // Like any load: a new undo history, and nothing unsaved.
  if (status.text == u"File Loaded...") TakeNewSong(false);
}

void Tracker::RestoreSong(const String& songText, const String& name) {
  ApplySongText(song, songText);
  song.name = name;
  TakeNewSong(true);
}
