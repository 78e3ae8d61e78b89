// The instrument files: Ctrl+Shift+S saves the current instrument, Ctrl+Shift+O loads one into
// the current instrument and Ctrl+Shift+I takes all fifteen instruments of another song file.
// A load is one step of the undo history and unsaved work, as an edit of the patterns is.
#include "tracker/input/key_table.h"
#include "tracker/tracker.h"

void Tracker::InstrumentCommands() {
  const int current = editor.CurrentInstrument();
  if (CommandHits(input, KeyCommand::SAVE_INSTRUMENT) > 0) {
    status.Say(instrumentStore.Save(InstrumentOf(song, current)));
  }
  if (CommandHits(input, KeyCommand::LOAD_INSTRUMENT) > 0) {
    const InstrumentStore::Loaded loaded =
        instrumentStore.Load(InstrumentOf(song, current).description);
    if (!loaded.status.empty()) status.Say(loaded.status);
    if (loaded.ok) ReplaceInstruments(&loaded.values, current, current);
  }
  if (CommandHits(input, KeyCommand::TAKE_INSTRUMENTS) > 0) {
    const InstrumentStore::Taken taken = instrumentStore.TakeFromSong(song.name);
    if (!taken.status.empty()) status.Say(taken.status);
    if (taken.ok) ReplaceInstruments(&taken.instruments.instruments[1], 1, 15);
  }
}

void Tracker::ReplaceInstruments(const InstrumentValues* values, int first, int last) {
  const UndoHistory::Instruments before = UndoHistory::Instruments::Of(song);
  for (int i = first; i <= last; ++i) PutInstrument(song, i, values[i - first]);
  undo.RecordInstruments(before, song);
}
