// The tracker: the song with its undo ring, the player, the editor, the screen and the song
// store, composed; its update applies the global controls and hands over to the player or the
// editor, its render draws the screen.
#pragma once

#include <array>
#include <memory>

#include "audio/sound.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "runtime/text.h"
#include "tracker/editor/editor.h"
#include "tracker/input/clicks.h"
#include "tracker/input/modes.h"
#include "tracker/input/tracker_input.h"
#include "tracker/player/player.h"
#include "tracker/screen/screen.h"
#include "tracker/song/song.h"
#include "tracker/song/song_changes.h"
#include "tracker/song/undo_history.h"
#include "tracker/song_export.h"
#include "tracker/store/song_dialogs.h"
#include "tracker/store/song_store.h"
#include "tracker/voices/device_voices.h"

// What the tracker shows and plays with, loaded by the program before the tracker starts.
struct TrackerResources {
  std::shared_ptr<Font> font;
  std::shared_ptr<Picture> buttonImage;
  // The waveforms' samples, by Waveform; a missing one plays nothing.
  std::array<std::shared_ptr<Sound>, WAVEFORM_COUNT> samples;
  // The sound device the samples were made on, which the voices play on; none plays nothing.
  SoundDevice* audio = nullptr;
};

class Tracker {
 public:
  // The tracker reads the keyboard and mouse from input and reaches the desktop's dialogs and
  // files through dialogs; both outlive it.
  Tracker(TrackerInput& input, SongDialogs& dialogs);
  ~Tracker();

  // Takes the resources and builds the empty song.
  void OnCreate(TrackerResources resources);
  // One update: the player while playing, the global controls, and the editor while not;
  // then the level bars.
  int OnUpdate();
  // The whole screen, drawn with the drawing context.
  int OnRender(DrawingContext& draw);

  TrackerInput& input;
  SongDialogs& dialogs;

  Song song;
  UndoHistory undo;
  // Unsaved work: what changed since the last save or load.
  SongChanges changes;
  // The waveform samples and the player that plays them.
  DeviceVoices sound;
  Player player{song, sound};
  TrackerStatus status;
  SongStore store{song, dialogs};
  Editor editor{song, undo, player, store, input, status};
  Screen screen;

  // Set when the user chose to end the program (a close request whose unsaved work was saved
  // or discarded); the program ends after the update.
  bool quitRequested = false;

  void UpdateControls();     // the update before the level bars
  void ApplyChannelMutes();  // F5-F8 and clicks on the channel labels
  void ApplySpinners();      // the value spinners of the instrument panel and the song values
  SpinnerHold spinnerHold;   // a spinner box held down repeats

  // Exports the song when given an exporter (the program gives one; tests may).
  SongExport* exporter = nullptr;
  void ApplyExport();  // Ctrl+E asks for a file and starts; Escape stops; progress in the status
  bool exporting = false;
  String exportName;  // the file name of the running export

  // Undo and redo: the button, Ctrl+Z; Ctrl+Y and Ctrl+Shift+Z.
  void HistoryCommands();
  // Home, F11 and the save button, F12 and the load button.
  void FileCommands();
  // The window's close request.
  void CloseCommand();
  // The song after a load, or a recovered one: a new undo history; unsaved is whether it differs
  // from its file.
  void TakeNewSong(bool unsaved);

 private:
  enum class Pending { NONE, LOAD, CLOSE };
  // Whether the unsaved work may go before a load or a close: true when there is none or the
  // user saved or discarded it. Without the desktop's question the status line asks and the same
  // command again discards.
  bool ChangesMayGo(Pending action);
  Pending armed = Pending::NONE;
};
