// A note key typed between updates sounds as it is typed when it is all the input since the
// last update; anything typed, pressed or turned before it leaves it to the update, which reads
// the input in its own order.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/key_codes.h"
#include "tests/support/tracker_fixture.h"

TEST(TypedNote, ALoneNoteKeySoundsAtOnceAndOtherInputBeforeItLeavesItToTheUpdate) {
  const struct {
    const char* name;
    std::function<void(TrackerFixture&)> before;  // input since the last update
    int key;                                      // the key's code; 0: a character alone
    int ch;
    bool atOnce;
  } kCases[] = {
      {"a letter key", [](TrackerFixture&) {}, 'Q', 'q', true},
      {"a digit key", [](TrackerFixture&) {}, KEY_DIGIT_0 + 2, '2', true},
      {"a keypad digit", [](TrackerFixture&) {}, KEY_PAD_0 + 2, '2', true},
      {"a character without a key press (a held key's repeat)",
       [](TrackerFixture& f) {
         f.input.PutKeyHit('Q');
         f.Update();  // held on since the last update
       },
       0, 'q', true},
      {"a character before it", [](TrackerFixture& f) { f.TypeChar('w'); }, 'Q', 'q', false},
      {"a key pressed before it", [](TrackerFixture& f) { f.PressKey(KEY_F9); }, 'Q', 'q', false},
      {"a function key before a character alone", [](TrackerFixture& f) { f.PressKey(KEY_F9); }, 0,
       'q', false},
      {"a click before it", [](TrackerFixture& f) { f.ClickAt(1, 1); }, 'Q', 'q', false},
      {"the wheel turned", [](TrackerFixture& f) { f.TurnWheel(1); }, 'Q', 'q', false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TrackerFixture f;
    f.Update();
    c.before(f);
    f.audio.Clear();
    // As the window delivers a key: its press (letters and digits have key codes), then its
    // character.
    if (c.key != 0) f.app->Delegate().KeyEvent(EVENT_KEY_DOWN, c.key);
    f.app->Delegate().KeyEvent(EVENT_KEY_CHAR, c.ch);
    EXPECT_EQ(!f.audio.Only(AudioOp::Play).empty(), c.atOnce);
    // The update starts the note only when it did not sound yet.
    const size_t atKey = f.audio.Only(AudioOp::Play).size();
    f.Update();
    EXPECT_EQ(f.audio.Only(AudioOp::Play).size() > atKey, !c.atOnce);
  }
}

TEST(TypedNote, CtrlOrAltHeldMakesNoNote) {
  for (int modifier : {KEY_CONTROL, KEY_ALT}) {
    TrackerFixture f;
    f.input.PutKeyHit(modifier);
    f.Update();  // held since the last update: no press of this one
    f.audio.Clear();
    f.app->Delegate().KeyEvent(EVENT_KEY_CHAR, 'q');
    f.Update();
    EXPECT_TRUE(f.audio.Only(AudioOp::Play).empty()) << modifier;
  }
}
