// The tracker's file and history commands: home, save, load (asking first about unsaved work),
// the window's close request, and undo and redo.
#include "runtime/key_codes.h"
#include "tracker/input/clicks.h"
#include "tracker/input/key_table.h"
#include "tracker/tracker.h"

namespace {

const char16_t* const kSaved = u"File Saved...";
const char16_t* const kLoaded = u"File Loaded...";

}  // namespace

void Tracker::HistoryCommands() {
  // Shift counts as it was at the press, so a quick Ctrl+Shift+Z is a redo even when Shift is
  // up by the update.
  const bool undoHit = Clicked(input, layout::UNDO) || CommandHits(input, KeyCommand::UNDO) > 0;
  const bool redoHit = CommandHits(input, KeyCommand::REDO) > 0;
  if (undoHit) status.Say(undo.Undo(song) ? u"Edit Undone" : u"Nothing to Undo");
  if (redoHit) status.Say(undo.Redo(song) ? u"Edit Redone" : u"Nothing to Redo");
}

void Tracker::FileCommands() {
  if (Clicked(input, layout::HOME)) {
    player.ToStart();
  }
  if (CommandHits(input, KeyCommand::SAVE) || Clicked(input, layout::SAVE)) {
    // Said, so that a recording's state does not hide it at once.
    status.Say(store.Save(song.name));
    if (status.text == kSaved) changes.MarkSaved(song);
  }
  // Without a dialog program a save waits for F11 again; Escape drops it.
  if (store.AwaitingConfirmation() && CommandHits(input, KeyCommand::CANCEL_SAVE)) {
    status.Say(store.CancelSave());
  }
  InstrumentCommands();
  if (CommandHits(input, KeyCommand::LOAD) || Clicked(input, layout::LOAD)) {
    if (!ChangesMayGo(Pending::LOAD)) return;
    const String result = store.Load();
    if (result.empty()) return;  // cancelled: nothing changed
    status.Say(result);
    player.ToStart();
    if (result == kLoaded) TakeNewSong(false);
  }
}

void Tracker::CloseCommand() {
  if (input.KeyHits(KEY_CLOSE) == 0 && input.KeyHits(KEY_BACK) == 0) return;
  if (ChangesMayGo(Pending::CLOSE)) quitRequested = true;
}

void Tracker::TakeNewSong(bool unsaved) {
  undo.Reset(song);
  if (unsaved) {
    Song empty;
    empty.ClearPatterns();
    changes.MarkSaved(empty);
    changes.Notice(song);
  } else {
    changes.MarkSaved(song);
  }
}

bool Tracker::ChangesMayGo(Pending action) {
  const Pending wasArmed = armed;
  armed = Pending::NONE;
  // An edit of this very update counts too.
  changes.Notice(song);
  if (!changes.Unsaved()) return true;
  const SongDialogs::SaveChoice choice =
      dialogs.HasDialogs()
          ? dialogs.AskToSave(u"Unsaved Changes",
                              u"The song has changed since it was last saved. Save it first?")
          : SongDialogs::SaveChoice::NO_DIALOG;
  switch (choice) {
    case SongDialogs::SaveChoice::SAVE:
      status.Say(store.Save(song.name, false));
      if (status.text != kSaved) return false;
      changes.MarkSaved(song);
      return true;
    case SongDialogs::SaveChoice::DISCARD:
      return true;
    case SongDialogs::SaveChoice::CANCEL:
      return false;
    case SongDialogs::SaveChoice::NO_DIALOG:
      break;
  }
  // No desktop question: the same command again discards the changes.
  if (wasArmed == action) return true;
  armed = action;
  status.Say(action == Pending::CLOSE ? u"Unsaved! Close?" : u"Unsaved! Load?");
  return false;
}
