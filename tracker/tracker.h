// The tracker: the song with its undo ring, the player, the editor and the song store,
// composed; its update applies the global controls and hands over to the player or the editor.
// It plays through the Voices it is given and draws nothing: the program's wiring owns the
// sound device's voices and the screen, which reads the tracker through View().
#pragma once

#include "runtime/text.h"
#include "tracker/editor/editor.h"
#include "tracker/editor/tracker_view.h"
#include "tracker/input/clicks.h"
#include "tracker/input/modes.h"
#include "tracker/input/tracker_input.h"
#include "tracker/player/player.h"
#include "tracker/player/voices.h"
#include "tracker/song/song.h"
#include "tracker/song/song_changes.h"
#include "tracker/song/undo_history.h"
#include "tracker/song_export.h"
#include "tracker/store/instrument_store.h"
#include "tracker/store/song_dialogs.h"
#include "tracker/store/song_store.h"

class Tracker {
  // First, since the parts below are built on them.
  TrackerInput& input;
  SongDialogs& dialogs;

 public:
  // The tracker reads the keyboard and mouse from input, reaches the desktop's dialogs and files
  // through dialogs and plays through voices; all three outlive it.
  Tracker(TrackerInput& input, SongDialogs& dialogs, Voices& voices);
  ~Tracker();

  // Builds the empty song: the state the user meets at the start.
  void Start();
  // One update: the player while playing, the global controls, and the editor while not.
  void Update();
  // A character just typed, before the update that reads it: a note key sounds at once when the
  // update would sound it. The program calls it only when the character is all the input since
  // the last update, so nothing read before it in the update could change where or how it
  // sounds; the update then reads the key as ever (and writes it in editing mode) without
  // starting it a second time. True when the note was started. While the song plays or
  // records the note sounds over it, and a recorded note goes into the row heard as the key was
  // typed, as the update would write it.
  bool NoteKeyNow(int character);

  // What the program's wiring reads and asks of the tracker, from here to the parts below.
  // What the screen draws.
  TrackerView View() const { return {song, player, editor, status}; }
  // Whether the song differs from its file, and the count of edits that changed it (the
  // recovery copy is kept when the count moves).
  bool Unsaved() const { return changes.Unsaved(); }
  unsigned Edits() const { return changes.edits; }
  const Song& CurrentSong() const { return song; }
  // Set when the user chose to end the program (a close request whose unsaved work was saved or
  // discarded); the program ends after the update.
  bool QuitRequested() const { return quitRequested; }
  // Exports the song through exporter (the program gives one; tests may); it outlives the
  // tracker.
  void UseExporter(SongExport& exporter) { this->exporter = &exporter; }
  // The remembered settings the editor keeps: taken at the start, read to write them back.
  void TakeSettings(const String& keyboardLayout, int editOctave, int editStep, bool follow = true);
  const String& KeyboardLayout() const { return editor.KeyboardLayout(); }
  int EditOctave() const { return editor.EditOctave(); }
  int EditStep() const { return editor.EditStep(); }
  bool Follows() const { return editor.Follows(); }
  // Shows a text on the status line (the wiring's questions and answers).
  void ShowStatus(const String& text);
  // Loads the song file at a file system path as if chosen in the load chooser; the status says
  // how it went.
  void LoadSongFile(const String& path);
  // Replaces the song with one restored from its text and name; it is unsaved work.
  void RestoreSong(const String& songText, const String& name);

 private:
  // The tests' one way to the parts below (tests/support/tracker_setup.h).
  friend struct TrackerSetup;

  // The tracker's parts.
  Song song;
  UndoHistory undo;
  // Unsaved work: what changed since the last save or load.
  SongChanges changes;
  Player player;
  TrackerStatus status;
  SongStore store{song, dialogs};
  Editor editor{song, undo, player, store, input, status};

  bool quitRequested = false;
  // Instrument files and the instruments of other songs.
  InstrumentStore instrumentStore{dialogs};

  void ApplyChannelMutes();  // F5-F8, Shift+F5-F8 and clicks on the channel labels
  void ApplySpinners();      // the value spinners of the instrument panel and the song values
  SpinnerHold spinnerHold;   // a spinner box held down repeats

  SongExport* exporter = nullptr;
  void ApplyExport();  // Ctrl+E asks for a file and starts; Escape stops; progress in the status
  bool exporting = false;
  String exportName;  // the file name of the running export

  // A toggle that ends playback: the loop ends, and with follow off the position becomes the one
  // shown.
  void StopPlayingAt(EngineMode to);

  // Undo and redo: the button, Ctrl+Z; Ctrl+Y and Ctrl+Shift+Z.
  void HistoryCommands();
  // Home, F11 and the save button, F12 and the load button.
  void FileCommands();
  // Ctrl+Shift+S, Ctrl+Shift+O and Ctrl+Shift+I: the current instrument saved to and loaded
  // from an instrument file, and the instruments of another song file taken.
  void InstrumentCommands();
  // Gives instruments first to last their values as one undo step.
  void ReplaceInstruments(const InstrumentValues* values, int first, int last);
  // The window's close request.
  void CloseCommand();
  // The song after a load, or a recovered one: a new undo history; unsaved is whether it differs
  // from its file.
  void TakeNewSong(bool unsaved);

  enum class Pending { NONE, LOAD, CLOSE };
  // Whether the unsaved work may go before a load or a close: true when there is none or the
  // user saved or discarded it. Without the desktop's question the status line asks and the same
  // command again discards.
  bool ChangesMayGo(Pending action);
  Pending armed = Pending::NONE;
};
