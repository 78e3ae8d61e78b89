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
    int ch;
    bool atOnce;
  } kCases[] = {
      {"a letter alone", [](TrackerFixture&) {}, 'q', true},
      {"a digit with its key's press",
       [](TrackerFixture& f) { f.input.PutKeyHit(KEY_DIGIT_0 + 2); }, '2', true},
      {"a keypad digit", [](TrackerFixture& f) { f.input.PutKeyHit(KEY_PAD_0 + 2); }, '2', true},
      {"a digit after another key's press",
       [](TrackerFixture& f) { f.input.PutKeyHit(KEY_DIGIT_0 + 3); }, '2', false},
      {"a character before it", [](TrackerFixture& f) { f.TypeChar('w'); }, 'q', false},
      {"a key pressed before it", [](TrackerFixture& f) { f.PressKey(KEY_F9); }, 'q', false},
      {"a click before it", [](TrackerFixture& f) { f.ClickAt(1, 1); }, 'q', false},
      {"the wheel turned", [](TrackerFixture& f) { f.TurnWheel(1); }, 'q', false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TrackerFixture f;
    f.Update();
    c.before(f);
    f.audio.Clear();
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
