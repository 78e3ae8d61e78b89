// The tracker application: the whole song and editing state, and the routines that play,
// edit, draw and store it.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "graphics/font.h"
#include "graphics/image.h"
#include "runtime/text.h"
#include "tracker/device_voices.h"
#include "tracker/layout.h"
#include "tracker/modes.h"
#include "tracker/player.h"
#include "tracker/song.h"
#include "tracker/song_dialogs.h"
#include "tracker/tracker_input.h"
#include "tracker/undo_history.h"

// What the tracker shows and plays with, loaded by the program before the tracker starts.
struct TrackerResources {
  std::shared_ptr<c_Font> font;
  std::shared_ptr<c_Image> buttonImage;
  // The waveforms' samples, by Waveform; a missing one plays nothing.
  std::array<std::shared_ptr<c_Sound>, WAVEFORM_COUNT> samples;
};

class c_SoundEngine {
 public:
  // The tracker reads the keyboard and mouse from input and reaches the desktop's dialogs and
  // files through dialogs; both outlive it.
  c_SoundEngine(TrackerInput& input, SongDialogs& dialogs);
  ~c_SoundEngine();

  // Takes the resources and builds the empty song.
  void OnCreate(TrackerResources resources);
  // One update: the player while playing, the global controls, and the editor while not.
  int OnUpdate();
  // The whole screen.
  int OnRender();

  TrackerInput& input;
  SongDialogs& dialogs;

  Song song;
  UndoHistory undo;
  // The waveform samples, loaded by the create hook, and the player that plays them.
  DeviceVoices sound;
  Player player{song, sound};

  // ---- Editing and interface state ----
  EngineMode engineMode = MODE_STANDBY;
  String statusText;
  int cursorRow = 0;
  int cursorColumn = 0;
  int editOctave = 2;
  int currentInstrument = 1;
  String keyboardLayout = u"DE";
  bool nameEntry = false;
  bool descriptionEntry = false;
  std::array<int, 5> vuLevel{};
  int upHoldFrames = 0;
  int downHoldFrames = 0;
  String clipNotes, clipVolumes, clipInstruments, clipOctaves;
  String lastPreviewKey;

  // ---- Resources, kept for the whole run ----
  std::shared_ptr<c_Font> trackerFont;
  std::shared_ptr<c_Image> buttonImage;

  // ---- Lifecycle and controls ----
  // Whether the left mouse button was pressed in the area since the last update.
  bool Clicked(const Area& area);
  // The value after a click on the spinner's "-" or "+" (never leaving min to max), limited to
  // min to max.
  int SpinValue(const Spinner& spinner, int value, int min, int max);
  void ApplyChannelMutes();  // F5-F8 and clicks on the channel labels
  void ApplySpinners();      // the value spinners of the instrument panel and the song values

  // ---- Song files ----
  String SaveSong(const String& name);
  String LoadSong();

  // ---- Screen ----
  void DrawScreen();

  // ---- Editor ----
  void EditorInput();
  // The index of the cell under the cursor.
  int CursorCell() const { return player.patternBase + player.rowOffset + cursorRow - 1; }
  void MoveCursor();
  void VolumeEntry(int character);
  void NoteEntry(int character);

  // ---- Editor commands ----
  void SongNameEntry();
  void DescriptionEntry();
  void FileCommands();
  void PositionCommands();
  void TrackCommands();
};

// The characters the song name and description entries accept.
bool IsDescriptionCharacter(int character);

// The three-character name of a note cell (empty when the octave digit is not "0"-"3").
String NoteCellName(const String& notes, int index, const String& octaves);

// The low 8 bits of value as two uppercase hexadecimal digits.
String HexByte(int value);
