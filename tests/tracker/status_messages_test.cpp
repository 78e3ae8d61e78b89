// The status line's messages of undo and redo, which stay readable while the song plays.
#include <gtest/gtest.h>

#include "runtime/key_codes.h"
#include "tests/support/fakes/fake_tracker.h"
#include "tests/support/tracker_setup.h"

namespace {

TEST(StatusMessages, UndoAndRedoSayWhatHappened) {
  FakeTracker t;
  const auto control = [&](int key) {
    t.PressKey(KEY_CONTROL);
    t.TapKey(key);
    t.ReleaseKey(KEY_CONTROL);
  };
  control('Z');
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Nothing to Undo");
  control('Y');
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Nothing to Redo");
  t.TapKey(KEY_SPACE);
  t.TypeChar('q');
  t.Update();
  control('Z');
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Edit Undone");
  control('Y');
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Edit Redone");
  t.ClickAndUpdate(590, 346);  // the "undo" caption
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Edit Undone");
}

TEST(StatusMessages, AMessageWhilePlayingStaysTwoSecondsBeforeThePlayState) {
  FakeTracker t;
  t.TapKey(KEY_F2);
  t.Update();
  ASSERT_EQ(TrackerSetup::Status(*t.engine).text, u"Playing...");
  t.PressKey(KEY_CONTROL);
  t.TapKey('Z');
  t.ReleaseKey(KEY_CONTROL);
  ASSERT_EQ(TrackerSetup::Status(*t.engine).text, u"Nothing to Undo");
  t.Update(TrackerStatus::MESSAGE_UPDATES);
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Nothing to Undo");
  t.Update();
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Playing...");

  // Stopping and playing again shows the mode's text at once, whatever message was shown.
  t.PressKey(KEY_CONTROL);
  t.TapKey('Y');
  t.ReleaseKey(KEY_CONTROL);
  t.TapKey(KEY_F2);
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Standby...");
  t.TapKey(KEY_F2);
  t.Update();
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Playing...");
}

}  // namespace
