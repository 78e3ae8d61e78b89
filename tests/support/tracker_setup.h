// The tests' one way into the tracker's parts: the song, the undo history, the unsaved work, the
// player, the status line, the song store and the editor, which the program itself reaches only
// through the tracker's operations. Tests put a song or a state in place here and look at what
// an update did to it. The application's tracker, screen and voices are reached the same way.
#pragma once

#include "runtime/text.h"
#include "tracker/tracker.h"

struct TrackerSetup {
  static ::Song& Song(Tracker& t) { return t.song; }
  static const ::Song& Song(const Tracker& t) { return t.song; }
  static ::UndoHistory& Undo(Tracker& t) { return t.undo; }
  static const ::UndoHistory& Undo(const Tracker& t) { return t.undo; }
  static ::SongChanges& Changes(Tracker& t) { return t.changes; }
  static const ::SongChanges& Changes(const Tracker& t) { return t.changes; }
  static ::Player& Player(Tracker& t) { return t.player; }
  static const ::Player& Player(const Tracker& t) { return t.player; }
  static TrackerStatus& Status(Tracker& t) { return t.status; }
  static const TrackerStatus& Status(const Tracker& t) { return t.status; }
  static SongStore& Store(Tracker& t) { return t.store; }
  static const SongStore& Store(const Tracker& t) { return t.store; }
  static ::Editor& Editor(Tracker& t) { return t.editor; }
  static const ::Editor& Editor(const Tracker& t) { return t.editor; }

  // Editor state the program sets only through typing and holding keys.
  static void SetTextEntry(Tracker& t, bool name, bool description) {
    t.editor.nameEntry = name;
    t.editor.descriptionEntry = description;
  }
  static void SetLastPreviewKey(Tracker& t, const String& key) { t.editor.lastPreviewKey = key; }
  static int DownHoldFrames(const Tracker& t) { return t.editor.downHoldFrames; }

  // The application's parts (a template, so that tests on the tracker alone need not see the
  // application's headers).
  template <typename Application>
  static Tracker& Core(Application& app) {
    return app.tracker;
  }
  template <typename Application>
  static auto& TrackerScreen(Application& app) {
    return app.screen;
  }
};
