/*
 * Turns a test's scripted key presses, clicks and typed characters into the counts TrackerInput
 * asks for. PressKey records each new press in a per-key Presses tally, sorted by the modifiers
 * held at that moment, and queues the character the key delivers. The query methods read those
 * tallies, and hold back plain keys while Ctrl or Alt is still down. EndUpdate has to run between
 * updates to spend the tallies, the queue and the wheel steps, while the set of held keys carries
 * over.
 */
#include "tests/support/fakes/scripted_input.h"

#include "runtime/key_codes.h"

namespace {

// Mouse buttons and the modifiers themselves are never taken for shortcuts.
bool KeyboardKey(int key) {
  // Every code up to KEY_MMB counts as a mouse button; above it, everything but Shift, Ctrl and
  // Alt counts as a keyboard key.
  return key > KEY_MMB && key != KEY_SHIFT && key != KEY_CONTROL && key != KEY_ALT;
}

// The character a key press delivers besides the key: 8, 9, 13 and 27 as themselves, Delete as
// 127, the navigation keys as NAVIGATION_CHAR_BASE + code; 0 for the others.
int PressCharacter(int code) {
  switch (code) {
    case KEY_BACKSPACE:
    case KEY_TAB:
    case KEY_ENTER:
    case KEY_ESCAPE:
      return code;
    case KEY_DELETE:
      return 127;
    default:
      break;
  }
  // KEY_PAGEUP through KEY_DOWN is taken as one run of codes, with Insert added on its own; the
  // offset by NAVIGATION_CHAR_BASE keeps these apart from the control characters returned above.
  if ((code >= KEY_PAGEUP && code <= KEY_DOWN) || code == KEY_INSERT) {
    return NAVIGATION_CHAR_BASE + code;
  }
  return 0;
}

}  // namespace

void ScriptedInput::PressKey(int code) {
  if (Held(code)) return;  // a repeat of a held key is no new press
  // The key stays in held until ReleaseKey, so further presses of it are ignored until then.
  held.insert(code);
  // The modifiers are read after the key joins held, so pressing Ctrl itself sees control as true;
  // the code != checks keep a modifier from counting as a shortcut of itself.
  const bool control = Held(KEY_CONTROL);
  const bool shift = Held(KEY_SHIFT);
  const bool alt = Held(KEY_ALT);
  Presses& p = presses[code];
  p.all += 1;
  if (control && code != KEY_CONTROL) p.control += 1;
  // The tallies overlap: Ctrl+Shift+A adds to all, control and controlShift but not to shift;
  // Alt+A adds to all and alt; Ctrl+Alt+A adds to all and control only.
  if (shift && !control && !alt && code != KEY_SHIFT) p.shift += 1;
  if (alt && !control && code != KEY_ALT) p.alt += 1;
  if (control && shift && code != KEY_CONTROL && code != KEY_SHIFT) p.controlShift += 1;
  // The character is queued even while Ctrl or Alt is held; NextChar withholds the queue only
  // while a modifier is still down.
  const int character = PressCharacter(code);
  if (character != 0) typed.push_back(character);
}

void ScriptedInput::ReleaseKey(int code) {
  held.erase(code);
}

void ScriptedInput::MoveMouse(float toX, float toY) {
  x = toX;
  y = toY;
}

void ScriptedInput::ClickAt(float atX, float atY) {
  MoveMouse(atX, atY);
  PressKey(KEY_LMB);
  ReleaseKey(KEY_LMB);
}

void ScriptedInput::RightClickAt(float atX, float atY) {
  MoveMouse(atX, atY);
  PressKey(KEY_RMB);
  ReleaseKey(KEY_RMB);
}

void ScriptedInput::EndUpdate() {
  // held survives, so a key pressed and not released still reads as down in the next update but
  // brings no new hit.
  presses.clear();
  typed.clear();
  wheel = 0;
}

bool ScriptedInput::ModifierHeld() const {
  // Shift is left out, so Shift+key still counts as a plain key for KeyHits and KeyDown.
  return Held(KEY_CONTROL) || Held(KEY_ALT);
}

int ScriptedInput::KeyHits(int key) {
  // While Ctrl or Alt is held, no keyboard key counts; mouse buttons still do.
  if (KeyboardKey(key) && ModifierHeld()) return 0;
  // Example: A pressed twice, once with Ctrl held, gives 2 − 1 = 1 hit once Ctrl is up again.
  const auto found = presses.find(key);
  if (found == presses.end()) return 0;
  // Presses made with Ctrl held are shortcuts, even when Ctrl is up by now.
  return found->second.all - (KeyboardKey(key) ? found->second.control : 0);
}

bool ScriptedInput::KeyDown(int key) {
  if (KeyboardKey(key) && ModifierHeld()) return false;
  return Held(key);
}

int ScriptedInput::ShortcutHits(int key) {
  const auto found = presses.find(key);
  // Alt held at query time cancels a shortcut, even though control also counts presses made with
  // Alt.
  return found == presses.end() || Held(KEY_ALT) ? 0 : found->second.control;
}

int ScriptedInput::ShiftShortcutHits(int key) {
  const auto found = presses.find(key);
  return found == presses.end() || Held(KEY_ALT) ? 0 : found->second.controlShift;
}

int ScriptedInput::AltHits(int key) {
  const auto found = presses.find(key);
  return found == presses.end() || Held(KEY_CONTROL) ? 0 : found->second.alt;
}

int ScriptedInput::ShiftHits(int key) {
  if (KeyboardKey(key) && ModifierHeld()) return 0;
  const auto found = presses.find(key);
  return found == presses.end() ? 0 : found->second.shift;
}

int ScriptedInput::NextChar() {
  // A held Ctrl or Alt leaves the queue untouched, so the characters come out in a later step
  // after the modifier is released, unless EndUpdate clears them first.
  if (ModifierHeld() || typed.empty()) return 0;
  const int character = typed.front();
  typed.pop_front();
  return character;
}

int ScriptedInput::Clicks() {
  const auto found = presses.find(KEY_LMB);
  // Every left-button press counts, whatever modifiers were held.
  return found == presses.end() ? 0 : found->second.all;
}

int ScriptedInput::RightClicks() {
  const auto found = presses.find(KEY_RMB);
  return found == presses.end() ? 0 : found->second.all;
}

bool ScriptedInput::Active() {
  // A held key on its own keeps the input active, even in an update with no presses.
  return !presses.empty() || !typed.empty() || wheel != 0 || !held.empty();
}
