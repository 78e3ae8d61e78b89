// The commands the key table gives: a key and its modifiers looked up in a place, and the
// presses of an update counted for a command, as the tracker, the editor and the window read
// them.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/key_codes.h"
#include "tracker/input/key_table.h"
#include "tracker/input/tracker_input.h"

namespace {

// A key pressed once, with the modifiers held at the press.
struct Press {
  int key;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The presses of one update, counted as the platform's input counts them: Ctrl or Alt presses
// are shortcuts and never plain key hits.
class PressedKeys : public TrackerInput {
 public:
  explicit PressedKeys(std::vector<Press> presses, std::vector<int> held = {})
      : presses_(std::move(presses)), held_(std::move(held)) {}

  int KeyHits(int key) override {
    return Count(key, [](const Press& p) { return !p.ctrl && !p.alt; });
  }
  bool KeyDown(int key) override {
    for (int k : held_) {
      if (k == key) return true;
    }
    return false;
  }
  int ShortcutHits(int key) override {
    return Count(key, [](const Press& p) { return p.ctrl && !p.alt; });
  }
  int ShiftShortcutHits(int key) override {
    return Count(key, [](const Press& p) { return p.ctrl && p.shift && !p.alt; });
  }
  int AltHits(int key) override {
    return Count(key, [](const Press& p) { return p.alt && !p.ctrl; });
  }
  int ShiftHits(int key) override {
    return Count(key, [](const Press& p) { return p.shift && !p.ctrl && !p.alt; });
  }
  int NextChar() override { return 0; }
  int Clicks() override { return 0; }
  int RightClicks() override { return 0; }
  bool Active() override { return !presses_.empty(); }
  float MouseX() override { return 0; }
  float MouseY() override { return 0; }
  int WheelSteps() override { return 0; }
  float WheelX() override { return 0; }
  float WheelY() override { return 0; }

 private:
  template <typename Pred>
  int Count(int key, Pred pred) const {
    int n = 0;
    for (const Press& p : presses_) n += p.key == key && pred(p) ? 1 : 0;
    return n;
  }

  std::vector<Press> presses_;
  std::vector<int> held_;
};

Press Shift(int key) {
  return {key, true, false, false};
}
Press Ctrl(int key) {
  return {key, false, true, false};
}
Press CtrlShift(int key) {
  return {key, true, true, false};
}
Press Alt(int key) {
  return {key, false, false, true};
}

TEST(KeyDispatch, EveryEntryIsFoundAsItsOwnCommandInItsPlace) {
  // An entry shadowed by an earlier one of its place (two commands on one chord) or a range
  // that does not reach its keys shows here.
  for (size_t i = 0; i < KEY_TABLE_SIZE; ++i) {
    const KeyBinding& entry = KEY_TABLE[i];
    if (entry.key == 0) continue;  // the character groups the editor maps itself
    const int last = entry.lastKey != 0 ? entry.lastKey : entry.key;
    for (int key = entry.key; key <= last; ++key) {
      const KeyLookup found = LookUpKey(key, entry.mods, entry.place);
      EXPECT_EQ(found.command, entry.id) << entry.keys << " (" << KeyPlaceName(entry.place) << ")";
      EXPECT_EQ(found.nth, key - entry.key) << entry.keys;
    }
  }
}

TEST(KeyDispatch, LooksUpKeysWithTheirModifiersInAPlace) {
  const struct {
    int key;
    KeyMods mods;
    KeyPlace place;
    KeyCommand command;
    int nth;
  } cases[] = {
      // Shift on a key the table takes only without Shift still gives its command.
      {KEY_F11, KeyMods::SHIFT, KeyPlace::NOT_PLAYING, KeyCommand::SAVE, 0},
      {'Y', KeyMods::CTRL_SHIFT, KeyPlace::ANY_MODE, KeyCommand::REDO, 0},
      {'C', KeyMods::CTRL_SHIFT, KeyPlace::PATTERN, KeyCommand::COPY_BLOCK, 0},
      // … unless the table takes the key with Shift for another command.
      {KEY_TAB, KeyMods::SHIFT, KeyPlace::PATTERN, KeyCommand::STRETCH_NEXT_CHANNEL, 0},
      {'Z', KeyMods::CTRL_SHIFT, KeyPlace::ANY_MODE, KeyCommand::REDO, 0},
      {KEY_UP, KeyMods::CTRL_SHIFT, KeyPlace::PATTERN, KeyCommand::OCTAVE_UP, 0},
      // Ctrl and Alt are never added: Ctrl+Tab is no move, Ctrl+F11 no save.
      {KEY_TAB, KeyMods::CTRL, KeyPlace::PATTERN, KeyCommand::NONE, 0},
      {KEY_F11, KeyMods::CTRL, KeyPlace::NOT_PLAYING, KeyCommand::NONE, 0},
      {'Z', KeyMods::NONE, KeyPlace::ANY_MODE, KeyCommand::NONE, 0},
      // One key, a command a place.
      {KEY_ESCAPE, KeyMods::NONE, KeyPlace::EXPORTING, KeyCommand::STOP_EXPORT, 0},
      {KEY_ESCAPE, KeyMods::NONE, KeyPlace::QUESTION, KeyCommand::CANCEL_SAVE, 0},
      {KEY_ESCAPE, KeyMods::NONE, KeyPlace::PATTERN, KeyCommand::DROP_BLOCK, 0},
      {KEY_ESCAPE, KeyMods::NONE, KeyPlace::RESTORE_OFFER, KeyCommand::DECLINE_COPY, 0},
      {KEY_ESCAPE, KeyMods::NONE, KeyPlace::WINDOW, KeyCommand::NONE, 0},
      // Ranges give the key's place in them.
      {KEY_F7, KeyMods::NONE, KeyPlace::ANY_MODE, KeyCommand::MUTE_CHANNEL, 2},
      {'9', KeyMods::ALT, KeyPlace::PATTERN, KeyCommand::EDIT_STEP, 9},
      {KEY_F4, KeyMods::NONE, KeyPlace::ANY_MODE, KeyCommand::NONE, 0},
      // Typed characters are looked up apart from the presses of the same code.
      {CHAR_DELETE, KeyMods::TYPED, KeyPlace::PATTERN, KeyCommand::CLEAR_CELL, 0},
      {CHAR_DELETE, KeyMods::TYPED, KeyPlace::TEXT_BOX, KeyCommand::REMOVE_LAST_CHARACTER, 0},
      {CHAR_BACKSPACE, KeyMods::TYPED, KeyPlace::TEXT_BOX, KeyCommand::REMOVE_LAST_CHARACTER, 0},
      {CHAR_ESCAPE, KeyMods::TYPED, KeyPlace::TEXT_BOX, KeyCommand::RESTORE_TEXT, 0},
      {CHAR_ENTER, KeyMods::TYPED, KeyPlace::TEXT_BOX, KeyCommand::KEEP_TEXT, 0},
      {KEY_BACKSPACE, KeyMods::NONE, KeyPlace::TEXT_BOX, KeyCommand::NONE, 0},
      {'a', KeyMods::TYPED, KeyPlace::TEXT_BOX, KeyCommand::NONE, 0},
      // Zoom keys, "+" being Shift+"=" on a US keyboard.
      {KEY_EQUALS_SIGN, KeyMods::CTRL_SHIFT, KeyPlace::WINDOW, KeyCommand::ZOOM_LARGER, 0},
      {KEY_EQUALS_SIGN, KeyMods::CTRL, KeyPlace::WINDOW, KeyCommand::ZOOM_LARGER, 0},
      {KEY_PAD_0, KeyMods::CTRL, KeyPlace::WINDOW, KeyCommand::ZOOM_START, 0},
  };
  for (const auto& c : cases) {
    const KeyLookup found = LookUpKey(c.key, c.mods, c.place);
    EXPECT_EQ(found.command, c.command) << "key " << c.key << " mods " << static_cast<int>(c.mods)
                                        << " in " << KeyPlaceName(c.place);
    EXPECT_EQ(found.nth, c.nth) << "key " << c.key;
  }
}

TEST(KeyDispatch, CountsAnUpdatesPressesForACommand) {
  const struct {
    const char* what;
    std::vector<Press> presses;
    KeyCommand command;
    int nth;
    int hits;
  } cases[] = {
      {"Ctrl+Z undoes only without Shift", {Ctrl('Z'), CtrlShift('Z')}, KeyCommand::UNDO, -1, 1},
      {"Ctrl+Y and Ctrl+Shift+Z redo", {CtrlShift('Y'), CtrlShift('Z')}, KeyCommand::REDO, -1, 2},
      {"F11 listed for two places counts once", {{KEY_F11}}, KeyCommand::SAVE, -1, 1},
      {"Shift+F11 saves", {Shift(KEY_F11)}, KeyCommand::SAVE, -1, 1},
      {"Tab alone moves", {{KEY_TAB}, Shift(KEY_TAB)}, KeyCommand::NEXT_CHANNEL, -1, 1},
      {"Shift+Tab stretches",
       {{KEY_TAB}, Shift(KEY_TAB), Shift(KEY_TAB)},
       KeyCommand::STRETCH_NEXT_CHANNEL,
       -1,
       2},
      {"Ctrl+Up is a semitone", {Ctrl(KEY_UP), CtrlShift(KEY_UP)}, KeyCommand::SEMITONE_UP, -1, 1},
      {"Ctrl+Shift+Up an octave", {Ctrl(KEY_UP), CtrlShift(KEY_UP)}, KeyCommand::OCTAVE_UP, -1, 1},
      {"Ctrl+Up moves no row", {Ctrl(KEY_UP)}, KeyCommand::PREVIOUS_ROW, -1, 0},
      {"F7 mutes the third channel", {{KEY_F7}}, KeyCommand::MUTE_CHANNEL, 2, 1},
      {"F7 is not the first channel", {{KEY_F7}}, KeyCommand::MUTE_CHANNEL, 0, 0},
      {"F5 to F8 together", {{KEY_F5}, {KEY_F8}}, KeyCommand::MUTE_CHANNEL, -1, 2},
      {"Alt+5 sets step 5", {Alt('5')}, KeyCommand::EDIT_STEP, 5, 1},
      {"a plain 5 sets no step", {{'5'}}, KeyCommand::EDIT_STEP, 5, 0},
      {"every zoom-in chord",
       {Ctrl(KEY_EQUALS_SIGN), CtrlShift(KEY_EQUALS_SIGN), Ctrl(KEY_PAD_PLUS)},
       KeyCommand::ZOOM_LARGER,
       -1,
       3},
      {"Escape declines the copy and drops the block",
       {{KEY_ESCAPE}},
       KeyCommand::DECLINE_COPY,
       -1,
       1},
      {"Delete typed is read as a character, never counted",
       {{KEY_DELETE}},
       KeyCommand::CLEAR_CELL,
       -1,
       0},
  };
  for (const auto& c : cases) {
    PressedKeys input(c.presses);
    EXPECT_EQ(CommandHits(input, c.command, c.nth), c.hits) << c.what;
  }
}

TEST(KeyDispatch, HeldKeysAndShift) {
  PressedKeys upHeld({}, {KEY_UP, KEY_SHIFT});
  EXPECT_TRUE(CommandHeld(upHeld, KeyCommand::PREVIOUS_ROW));
  EXPECT_FALSE(CommandHeld(upHeld, KeyCommand::NEXT_ROW));
  EXPECT_TRUE(ShiftHeld(upHeld));
  PressedKeys nothingHeld({});
  EXPECT_FALSE(CommandHeld(nothingHeld, KeyCommand::PREVIOUS_ROW));
  EXPECT_FALSE(ShiftHeld(nothingHeld));
}

}  // namespace
