// The editor: one pass per update while the song is not playing. It handles the text boxes and
// commands, moves the cursor over the pattern and the positions, reads one typed character and
// writes it as a note or a volume digit (editing mode) or only previews it (standby).
#pragma once

#include "runtime/text.h"
#include "tracker/modes.h"
#include "tracker/player.h"
#include "tracker/song.h"
#include "tracker/song_store.h"
#include "tracker/tracker_input.h"
#include "tracker/undo_history.h"

class Editor {
 public:
  Editor(Song& song, UndoHistory& undo, Player& player, SongStore& store, TrackerInput& input,
         TrackerStatus& status)
      : song(song), undo(undo), player(player), store(store), input(input), status(status) {}

  int cursorRow = 0;     // 1 to 32
  int cursorColumn = 0;  // 1 to 8: note and volume column of channels 1 to 4
  int editOctave = 2;
  int currentInstrument = 1;
  String keyboardLayout = u"DE";
  bool nameEntry = false;
  bool descriptionEntry = false;
  int upHoldFrames = 0;
  int downHoldFrames = 0;
  String clipNotes, clipVolumes, clipInstruments, clipOctaves;
  String lastPreviewKey;

  // One pass of the editor.
  void Update();
  // The index of the cell under the cursor.
  int CursorCell() const { return player.patternBase + player.rowOffset + cursorRow - 1; }

  void MoveCursor();
  void VolumeEntry(int character);
  void NoteEntry(int character);
  void SongNameEntry();
  void DescriptionEntry();
  void FileCommands();
  void PositionCommands();
  void TrackCommands();

 private:
  Song& song;
  UndoHistory& undo;
  Player& player;
  SongStore& store;
  TrackerInput& input;
  TrackerStatus& status;
};

// The characters the song name and description entries accept.
bool IsDescriptionCharacter(int character);
