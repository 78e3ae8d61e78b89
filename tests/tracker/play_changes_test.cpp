// Values changed with their spinners while a song plays: every spinner but the length works,
// the playing position stays where it is, a new speed counts from the next row and a changed
// instrument is heard from its next note.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/key_codes.h"
#include "tests/support/fakes/fake_tracker.h"
#include "tests/support/tracker_setup.h"
#include "tracker/input/layout.h"

namespace {

// The middle of a spinner's "-" (or "+") box.
struct Point {
  float x, y;
};
Point Minus(const Spinner& s) {
  return {s.x + 8, s.y + 8};
}
Point Plus(const Spinner& s) {
  return {s.x + 24, s.y + 8};
}

// A tracker playing a song of two positions from F2, some updates in.
struct Playing {
  FakeTracker t;
  Tracker& e = *t.engine;

  Playing() {
    TrackerSetup::Song(e).lengthRows = 64;
    TrackerSetup::Song(e).orderList[1] = 3;
    t.WriteRow(1, 0, "q812");
    t.Update();  // the values kept in range, as when the song is shown before it plays
    t.TapKey(KEY_F2);
    t.Update(7);
  }
};

TEST(PlayChanges, EverySpinnerButTheLengthWorksAndThePositionStays) {
  struct Case {
    const char* what;
    Point click;
    std::function<int(const Tracker&)> value;
    int before, after;
  };
  const std::vector<Case> cases = {
      {"octave", Plus(layout::OCTAVE),
       [](const Tracker& e) { return TrackerSetup::Editor(e).EditOctave(); }, 2, 3},
      {"speed", Plus(layout::SPEED), [](const Tracker& e) { return TrackerSetup::Song(e).speed; },
       4, 5},
      {"instrument", Plus(layout::INSTRUMENT),
       [](const Tracker& e) { return TrackerSetup::Editor(e).CurrentInstrument(); }, 1, 2},
      {"waveform", Plus(layout::WAVEFORM),
       [](const Tracker& e) { return TrackerSetup::Song(e).Param(1, InstrumentParam::WAVEFORM); },
       1, 2},
      {"envelope", Plus(layout::ENVELOPE),
       [](const Tracker& e) { return TrackerSetup::Song(e).Param(1, InstrumentParam::ENVELOPE); },
       1, 2},
      {"arpeggio amount", Plus(layout::AMOUNT),
       [](const Tracker& e) { return TrackerSetup::Song(e).Param(1, InstrumentParam::SWEEP) % 16; },
       0, 1},
      {"the playing position's pattern", Plus(layout::PATTERN),
       [](const Tracker& e) {
         return TrackerSetup::Song(e).OrderAt(TrackerSetup::Player(e).SongPosition());
       },
       0, 1},
      {"the length stays", Plus(layout::LENGTH),
       [](const Tracker& e) { return TrackerSetup::Song(e).lengthRows; }, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Playing p;
    EXPECT_EQ(c.value(p.e), c.before);
    // No row is due in the update of the click: the player only counts a tick on.
    const int position = TrackerSetup::Player(p.e).SongPosition();
    const int row = TrackerSetup::Player(p.e).RowOffset();
    const int ticks = TrackerSetup::Player(p.e).TickCounter();
    p.t.ClickAndUpdate(c.click.x, c.click.y);
    EXPECT_EQ(c.value(p.e), c.after);
    EXPECT_EQ(TrackerSetup::Status(p.e).mode, MODE_PLAYING);
    EXPECT_EQ(TrackerSetup::Player(p.e).SongPosition(), position);
    EXPECT_EQ(TrackerSetup::Player(p.e).RowOffset(), row);
    EXPECT_EQ(TrackerSetup::Player(p.e).TickCounter(), ticks + 1);
  }
}

// The updates after which the player moved on a row, counted from the first update given.
std::vector<int> RowUpdates(Playing& p, int updates, const std::function<void(int)>& at) {
  std::vector<int> rows;
  for (int u = 0; u < updates; ++u) {
    const int before = TrackerSetup::Player(p.e).RowOffset();
    at(u);
    if (TrackerSetup::Player(p.e).RowOffset() != before) rows.push_back(u);
  }
  return rows;
}

TEST(PlayChanges, ANewSpeedCountsFromTheNextRow) {
  struct Case {
    const char* what;
    Point click;
    std::vector<int> rows;  // the updates in which a row starts
  };
  // A row starts in update 1 at speed 4; the click in update 2 leaves it its four updates.
  const Case cases[] = {
      {"faster", Minus(layout::SPEED), {1, 5, 8, 11, 14, 17}},
      {"slower", Plus(layout::SPEED), {1, 5, 10, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Playing p;
    const std::vector<int> rows = RowUpdates(p, 19, [&p, &c](int u) {
      if (u == 2) {
        p.t.ClickAndUpdate(c.click.x, c.click.y);
      } else {
        p.t.Update();
      }
    });
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(PlayChanges, AChangedInstrumentIsHeardFromItsNextNote) {
  FakeTracker t;
  Tracker& e = *t.engine;
  t.SetInstrument(1, {4, 0, 0, 0, 1, 0, 0, 0});  // triangle, ENV 1: 0.1 less gain a tick
  t.WriteRow(1, 0, "q812");
  t.WriteRow(1, 1, "q812");
  t.Update();
  t.TapKey(KEY_F2);
  // The gain of channel 1 after each update.
  auto gain = [&t]() {
    t.voices.Clear();
    t.Update();
    float g = -1;
    for (const VoiceCall& call : t.voices.calls) {
      if (call.op == VoiceOp::Gain && call.channel == 1) g = call.value;
    }
    return g;
  };
  t.Update(4);  // row 0 starts in the fifth update
  const float first = gain();
  t.ClickAndUpdate(Plus(layout::ENVELOPE).x, Plus(layout::ENVELOPE).y);  // ENV 2
  ASSERT_EQ(TrackerSetup::Song(e).Param(1, InstrumentParam::ENVELOPE), 2);
  const float sounding = gain();
  EXPECT_NEAR(first - sounding, 0.2f, 1e-5f) << "the note sounding keeps ENV 1";
  t.Update(1);
  const float next = gain();  // row 1: the next note of the instrument
  const float after = gain();
  EXPECT_NEAR(next, 1.0f - 0.05f, 1e-5f);
  EXPECT_NEAR(next - after, 0.05f, 1e-5f) << "ENV 2 from the next note";
}

}  // namespace
