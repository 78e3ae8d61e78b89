// A TrackerInput for tests, driven by a script of what the user does between two updates: keys
// pressed and released, characters typed, the pointer moved, the left button clicked and the
// wheel turned. It keeps what the tracker's input promises: a press counts once (a repeat of a
// held key does not), the modifiers held at a press decide whether it is a plain key, Ctrl+key,
// Ctrl+Shift+key or Alt+key, and no plain key or character reaches the tracker while Ctrl or
// Alt is held. EndUpdate forgets the presses and characters, as the window's input does after
// each update.
#pragma once

#include <deque>
#include <map>
#include <set>

#include "tracker/input/tracker_input.h"

class ScriptedInput : public TrackerInput {
 public:
  // What the user does. PressKey also types the character the key delivers (Backspace, Tab,
  // Enter, Escape, Delete and the navigation keys).
  void PressKey(int code);
  void ReleaseKey(int code);
  void TypeChar(int character) { typed.push_back(character); }
  void MoveMouse(float x, float y);
  // Whole steps of the wheel (up positive) with the pointer where it is.
  void TurnWheel(int steps) { wheel += steps; }
  // The left button pressed and released at (x, y).
  void ClickAt(float x, float y);
  // The right button pressed and released at (x, y).
  void RightClickAt(float x, float y);
  // The end of an update: presses, characters and wheel steps are spent; held keys stay held.
  void EndUpdate();

  int KeyHits(int key) override;
  bool KeyDown(int key) override;
  int ShortcutHits(int key) override;
  int ShiftShortcutHits(int key) override;
  int AltHits(int key) override;
  int ShiftHits(int key) override;
  int NextChar() override;
  int Clicks() override;
  int RightClicks() override;
  bool Active() override;
  float MouseX() override { return x; }
  float MouseY() override { return y; }
  int WheelSteps() override { return wheel; }
  float WheelX() override { return x; }
  float WheelY() override { return y; }

 private:
  // The presses of one key since the last update, by the modifiers held at each.
  struct Presses {
    int all = 0;
    int control = 0;       // Ctrl held (Alt or not)
    int shift = 0;         // Shift held, neither Ctrl nor Alt
    int alt = 0;           // Alt held, not Ctrl
    int controlShift = 0;  // Ctrl and Shift held
  };
  bool Held(int key) const { return held.count(key) > 0; }
  bool ModifierHeld() const;
  std::map<int, Presses> presses;
  std::set<int> held;
  std::deque<int> typed;
  float x = 0;
  float y = 0;
  int wheel = 0;
};
