// What the tracker reads of the keyboard and the mouse during an update: keys pressed since the
// last update, keys held, typed characters, the left button's clicks at the pointer and the
// mouse wheel. Modifiers count as held at the key's press, so a quick Ctrl+key, Alt+key or
// Shift+key is one even when the modifier is up by the update. Key codes are those of
// runtime/key_codes.h.
#pragma once

class TrackerInput {
 public:
  virtual ~TrackerInput() = default;
  // Presses of the key since the last update. Keys pressed with Ctrl or Alt held never count
  // here (they are shortcuts, never notes or commands), nor do such keys read as held below.
  virtual int KeyHits(int key) = 0;
  // Whether the key is held now.
  virtual bool KeyDown(int key) = 0;
  // Presses of the key with Ctrl held (and not Alt) since the last update: Ctrl+key.
  virtual int ShortcutHits(int key) = 0;
  // Of those, the presses made with Shift held too: Ctrl+Shift+key.
  virtual int ShiftShortcutHits(int key) = 0;
  // Presses of the key with Alt held (and not Ctrl) since the last update: Alt+key.
  virtual int AltHits(int key) = 0;
  // Of the presses KeyHits counts, those made while Shift was held.
  virtual int ShiftHits(int key) = 0;
  // The next typed character, 0 when there is none (none while Ctrl or Alt is held).
  virtual int NextChar() = 0;
  // Presses of the left mouse button since the last update.
  virtual int Clicks() = 0;
  // Presses of the right mouse button since the last update.
  virtual int RightClicks() = 0;
  // Whether anything was pressed, typed or clicked since the last update, or a key or button is
  // held: without that, an update changes nothing of the song.
  virtual bool Active() = 0;
  virtual float MouseX() = 0;
  virtual float MouseY() = 0;
  // Whole steps the mouse wheel turned since the last update (up positive), and the pointer's
  // position then.
  virtual int WheelSteps() = 0;
  virtual float WheelX() = 0;
  virtual float WheelY() = 0;
};
