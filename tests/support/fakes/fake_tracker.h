// The tracker alone under test, built directly on fakes: a scripted input, scripted dialogs and
// recording voices; no window, renderer or sound device. Input is driven as the program drives
// it: the test scripts what the user does, then an update runs the tracker's update and ends
// the input's update.
#pragma once

#include <array>
#include <string>

#include "tests/support/fakes/fake_song_dialogs.h"
#include "tests/support/fakes/recording_voices.h"
#include "tests/support/fakes/scripted_input.h"
#include "tracker/tracker.h"

class FakeTracker {
 public:
  // Builds the tracker and starts it; dataFolder is where the dialogs place runtime data paths
  // (empty: nowhere).
  explicit FakeTracker(const std::string& dataFolder = std::string());

  ScriptedInput input;
  FakeSongDialogs dialogs;
  RecordingVoices voices;
  Tracker tracker{input, dialogs, voices};
  Tracker* const engine = &tracker;

  // Runs count updates (the tracker's update, then the input's end of update).
  void Update(int count = 1);

  void PressKey(int code) { input.PressKey(code); }
  void ReleaseKey(int code) { input.ReleaseKey(code); }
  void TypeChar(int ch) { input.TypeChar(ch); }
  void MoveMouse(float x, float y) { input.MoveMouse(x, y); }
  void TurnWheel(int steps) { input.TurnWheel(steps); }
  void ClickAt(float x, float y) { input.ClickAt(x, y); }
  // Press, one update, release.
  void TapKey(int code);
  void ClickAndUpdate(float x, float y);

  // Writes one row of a channel: cell is four characters, note, volume, instrument and octave
  // (for instance "q812"); index is the cell index (pattern * 32 + row).
  void WriteRow(int channel, int index, const std::string& cell);
  // Sets the eight parameters of instrument i: WAV, PWM, E2P, SWP * 16 + AMT, ENV, SPD, ARP1,
  // ARP2.
  void SetInstrument(int i, const std::array<int, 8>& params);
};
