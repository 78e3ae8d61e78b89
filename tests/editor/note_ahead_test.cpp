// A note key sounded as it is typed, ahead of the update that reads it (Tracker::NoteKeyNow):
// the voices hear the same calls as for the key the update alone sounds, only the first tick's
// sooner; the update writes the key as ever and never starts the note a second time. Also over
// a playing song: a jam, and a note recorded into the row heard as it was typed.
#include "tests/editor/editor_test_util.h"
#include "tests/support/tracker_setup.h"

namespace {

// The voices' calls of each update after a key, one list an update; the first list begins with
// the calls made as the key was typed, when it was sounded ahead.
using CallsByUpdate = std::vector<std::vector<VoiceCall>>;

struct KeyCase {
  const char* name;
  EngineMode mode;
  const char16_t* layout;
  int column;  // the cursor's column (odd: a note column)
  int key;
  std::array<int, 8> instrument;  // WAV, PWM, E2P, SWP * 16 + AMT, ENV, SPD, ARP1, ARP2
};

// The case's key on a tracker in the case's state, typed after a note that still sounds; with
// ahead, Tracker::NoteKeyNow is called as the key is typed. Records the calls of the key and of
// the updates after it.
struct KeyRun {
  EditorDriver d;
  bool sounded = false;
  std::vector<VoiceCall> atKey;
  CallsByUpdate updates;

  KeyRun(const KeyCase& c, bool ahead, int updateCount = 12) {
    d.t.SetInstrument(1, c.instrument);
    d.e.TakeSettings(c.layout, 2, 1);
    TrackerSetup::Status(d.e).mode = c.mode;
    TrackerSetup::Editor(d.e).PutCursor(TrackerSetup::Editor(d.e).CursorRow(), c.column);
    // A note sounding before, so the key's start and ticks are heard over one.
    d.Type('e');
    d.t.Update(3);
    d.t.voices.Clear();
    d.t.TypeChar(c.key);
    if (ahead) sounded = d.e.NoteKeyNow(c.key);
    atKey = d.t.voices.calls;
    d.t.voices.Clear();
    for (int u = 0; u < updateCount; ++u) {
      d.t.Update();
      updates.push_back(d.t.voices.calls);
      d.t.voices.Clear();
    }
  }
};

int Plays(const std::vector<VoiceCall>& calls) {
  int plays = 0;
  for (const VoiceCall& call : calls) plays += call.op == VoiceOp::Play ? 1 : 0;
  return plays;
}

// Arpeggio 0, +4, +7 one tick each, envelope over 40 ticks, pitch envelope, sweep and detune:
// every tick effect of the preview changes the calls.
constexpr std::array<int, 8> kBusyInstrument = {1, 8, 2, 0x2F, 4, 1, 4, 7};

}  // namespace

TEST(NoteAhead, TheVoicesHearTheSameCallsAsForAKeyTheUpdateSoundsAndTheNoteStartsOnce) {
  const KeyCase kCases[] = {
      {"standby, channel 1", MODE_STANDBY, u"DE", 1, 'q', kBusyInstrument},
      {"editing, channel 3", MODE_EDITING, u"DE", 5, 'i', kBusyInstrument},
      {"US layout: z is the DE layout's y", MODE_STANDBY, u"US", 7, 'z', kBusyInstrument},
      {"triangle, no voice B, slow arpeggio",
       MODE_EDITING,
       u"DE",
       3,
       '2',
       {4, 0, 0, 0, 9, 3, 12, 5}},
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const KeyRun plain(c, false);
    const KeyRun ahead(c, true);
    ASSERT_TRUE(ahead.sounded);
    ASSERT_TRUE(plain.atKey.empty());
    // At the key: the note's start and the preview's first tick, as the update would make them.
    EXPECT_EQ(Plays(ahead.atKey), Plays(plain.updates[0]));
    EXPECT_GT(Plays(ahead.atKey), 0);
    std::vector<VoiceCall> firstTick = ahead.atKey;
    firstTick.insert(firstTick.end(), ahead.updates[0].begin(), ahead.updates[0].end());
    EXPECT_EQ(firstTick, plain.updates[0]);
    // The update reading the key starts nothing more, and every later tick is the same.
    EXPECT_EQ(Plays(ahead.updates[0]), 0);
    for (size_t u = 1; u < plain.updates.size(); ++u) {
      EXPECT_EQ(ahead.updates[u], plain.updates[u]) << "update " << u + 1;
    }
    // The key is read as ever: written in editing mode, the cursor moved on.
    EXPECT_TRUE(TrackerSetup::Song(ahead.d.e).notes == TrackerSetup::Song(plain.d.e).notes);
    EXPECT_EQ(TrackerSetup::Editor(ahead.d.e).CursorRow(),
              TrackerSetup::Editor(plain.d.e).CursorRow());
    EXPECT_EQ(TrackerSetup::Editor(ahead.d.e).LastPreviewKey(),
              TrackerSetup::Editor(plain.d.e).LastPreviewKey());
  }
}

TEST(NoteAhead, KeysTheUpdateDoesNotSoundAsANoteAreLeftToIt) {
  const KeyCase kCases[] = {
      {"a volume column", MODE_EDITING, u"DE", 2, 'q', kBusyInstrument},
      {"a note off", MODE_EDITING, u"DE", 1, '<', kBusyInstrument},
      {"a command", MODE_EDITING, u"DE", 1, '.', kBusyInstrument},
      {"Delete", MODE_EDITING, u"DE", 1, CHAR_DELETE, kBusyInstrument},
      {"a space", MODE_STANDBY, u"DE", 1, ' ', kBusyInstrument},
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const KeyRun plain(c, false, 3);
    const KeyRun ahead(c, true, 3);
    EXPECT_FALSE(ahead.sounded);
    EXPECT_TRUE(ahead.atKey.empty());
    EXPECT_EQ(ahead.updates, plain.updates);
  }
  // While a name is typed nothing sounds.
  EditorDriver d;
  TrackerSetup::SetTextEntry(d.e, true, false);
  d.t.voices.Clear();
  EXPECT_FALSE(d.e.NoteKeyNow('q'));
  EXPECT_TRUE(d.t.voices.calls.empty());
}

TEST(NoteAhead, AStartTheUpdateDoesNotTakeIsForgottenWithIt) {
  EditorDriver d;
  d.t.SetInstrument(1, kBusyInstrument);
  // The key sounds ahead, then F1 plays the song before the update could read the key: the
  // editor is off during playback, so the start is not taken.
  ASSERT_TRUE(d.e.NoteKeyNow('q'));
  d.t.TypeChar('q');
  d.t.TapKey(KEY_F1);
  ASSERT_EQ(TrackerSetup::Status(d.e).mode, MODE_PLAYING);
  d.t.TapKey(KEY_F1);
  ASSERT_EQ(TrackerSetup::Status(d.e).mode, MODE_STANDBY);
  // The same key later, through the update alone, starts its note and gets its tick.
  d.t.voices.Clear();
  d.Type('q');
  EXPECT_EQ(d.t.voices.Only(VoiceOp::Play),
            std::vector<VoiceCall>({PlayCall(1, "ramp_b_64.wav"), PlayCall(5, "saw_64.wav")}));
  EXPECT_EQ(d.t.voices.Only(VoiceOp::Gain).size(), 8u);
}

TEST(NoteAhead, AKeyTypedAfterTheOneSoundedAheadIsStartedByTheUpdateWithItsTick) {
  EditorDriver d;
  d.t.SetInstrument(1, kBusyInstrument);
  d.t.TypeChar('q');
  ASSERT_TRUE(d.e.NoteKeyNow('q'));
  // A second key before the update: the update reads both in order; only the first was
  // started already.
  d.t.TypeChar('w');
  d.t.voices.Clear();
  d.t.Update();
  const std::vector<VoiceCall> plays = d.t.voices.Only(VoiceOp::Play);
  EXPECT_EQ(plays,
            std::vector<VoiceCall>({PlayCall(1, "ramp_b_64.wav"), PlayCall(5, "saw_64.wav")}));
  // w's first tick: the envelope's first step on every voice, w's pitch (D-3) on voice A.
  const std::vector<VoiceCall> gains = d.t.voices.Only(VoiceOp::Gain);
  ASSERT_EQ(gains.size(), 8u);
  EXPECT_NEAR(gains[0].value, 0.975f, 1e-5);
  EXPECT_NEAR(d.t.voices.LastValue(VoiceOp::Rate, 1), NoteRate(14) - 0.05f, 1e-5);
}

namespace {

struct PlayingCase {
  const char* name;
  bool recording;
  int speed;
  int updates;          // after F2, before the key
  int tick;             // the tick of the row heard at the key (of speed ticks)
  int dueNote;          // channel 2's note in the row due as the key is typed; 0: none
  int writtenRow = -1;  // where the recording writes the key
};

// Channel 2's calls (voices 2 and 6) and the others' apart, over the key and the updates
// after it.
struct SplitCalls {
  std::vector<VoiceCall> keyChannel, others;
  void Add(const std::vector<VoiceCall>& calls) {
    for (const VoiceCall& call : calls) {
      (call.channel == 2 || call.channel == 6 ? keyChannel : others).push_back(call);
    }
  }
};

// A song on channels 1, 3 and 4 played from standby (a jam) or recorded from editing mode, the
// cursor on channel 2's note column; the key 'w' typed at the case's moment, ahead or for the
// update alone, then updateCount updates.
struct PlayingRun {
  FakeTracker t;
  Tracker& e = *t.engine;
  bool sounded = false;
  std::vector<VoiceCall> atKey, readingUpdate;
  SplitCalls calls;
  PlayMoment keyMoment;

  PlayingRun(const PlayingCase& c, bool ahead, int updateCount) {
    t.SetInstrument(1, kBusyInstrument);
    t.SetInstrument(2, {4, 0, 0, 0, 9, 3, 12, 5});
    TrackerSetup::Song(e).speed = c.speed;
    for (int row = 0; row < 32; ++row) {
      t.WriteRow(1, row, "q812");
      if (row % 2 == 0) t.WriteRow(3, row, "e622");
      if (row % 3 == 0) t.WriteRow(4, row, "r413");
    }
    t.Update();
    if (c.recording) t.TapKey(KEY_SPACE);
    TrackerSetup::Editor(e).PutCursor(TrackerSetup::Editor(e).CursorRow(), 3);
    t.TapKey(KEY_F2);
    t.Update(c.updates);
    keyMoment = TrackerSetup::Player(e).Moment();
    if (c.dueNote != 0) {
      t.WriteRow(2, TrackerSetup::Player(e).Moment().next.row,
                 std::string(1, static_cast<char>(c.dueNote)) + "722");
    }
    t.voices.Clear();
    t.TypeChar('w');
    if (ahead) sounded = e.NoteKeyNow('w');
    atKey = t.voices.calls;
    calls.Add(atKey);
    t.voices.Clear();
    for (int u = 0; u < updateCount; ++u) {
      t.Update();
      if (u == 0) readingUpdate = t.voices.calls;
      calls.Add(t.voices.calls);
      t.voices.Clear();
    }
  }
};

int PlaysOn(const std::vector<VoiceCall>& calls, int channel) {
  int plays = 0;
  for (const VoiceCall& call : calls) plays += call.op == VoiceOp::Play && call.channel == channel;
  return plays;
}

bool EndsWith(const std::vector<VoiceCall>& all, const std::vector<VoiceCall>& tail) {
  return tail.size() <= all.size() && std::equal(tail.begin(), tail.end(), all.end() - tail.size());
}

}  // namespace

TEST(NoteAhead, OverThePlayingSongTheNoteStartsOnceAndTheUpdateWritesItWhereItWould) {
  const PlayingCase kCases[] = {
      {"jam, early in a row", false, 4, 4 * 3 + 2, 2, 0},
      {"jam, the row due next update holds a note on the channel", false, 4, 4 * 3 + 4, 4, 't'},
      {"recording, early in a row: the row heard", true, 4, 4 * 6 + 1, 1, 0, 5},
      {"recording, last quarter: the next row, processed by the reading update", true, 4, 4 * 6 + 4,
       4, 0, 6},
      {"recording, last quarter at speed 8: the next row, still due", true, 8, 8 * 2 + 7, 7, 0, 2},
      {"recording over a note in the row due, its volume kept", true, 4, 4 * 6 + 4, 4, 't', 6},
  };
  constexpr int kUpdates = 40;
  for (const PlayingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The ahead run is one tick further on the key's channel: the plain one gets one more
    // update to end at the same tick there.
    const PlayingRun plain(c, false, kUpdates + 1);
    const PlayingRun plainSame(c, false, kUpdates);
    const PlayingRun ahead(c, true, kUpdates);
    ASSERT_TRUE(ahead.sounded);
    ASSERT_TRUE(plain.atKey.empty());
    // The moment the case is about: the tick of the row heard as the key is typed.
    ASSERT_EQ(ahead.keyMoment.tick, c.tick);
    // The key starts its note at once (voices 2 and 6) with its gain; the update reading the key
    // starts nothing on the channel, not even the row due.
    EXPECT_EQ(PlaysOn(ahead.atKey, 2), 1);
    EXPECT_EQ(PlaysOn(ahead.atKey, 6), 1);
    EXPECT_FALSE(ahead.atKey.back().op == VoiceOp::Play);
    EXPECT_EQ(PlaysOn(ahead.readingUpdate, 2) + PlaysOn(ahead.readingUpdate, 6), 0);
    // Channel 2 hears the plain run's calls from the key's start on, a tick sooner: the calls
    // before it in the plain run's reading update went to the sound the key replaced.
    EXPECT_TRUE(EndsWith(plain.calls.keyChannel, ahead.calls.keyChannel));
    const size_t before = plain.calls.keyChannel.size() - ahead.calls.keyChannel.size();
    size_t readingCalls = 0;
    for (const VoiceCall& call : plain.readingUpdate) readingCalls += call.channel % 4 == 2;
    EXPECT_LT(before, readingCalls);
    // The other channels are untouched.
    EXPECT_EQ(ahead.calls.others, plainSame.calls.others);
    // The song and the player's place are the same.
    for (int ch = 1; ch <= 4; ++ch) {
      EXPECT_TRUE(TrackerSetup::Song(ahead.e).notes[ch] ==
                  TrackerSetup::Song(plainSame.e).notes[ch])
          << "channel " << ch;
      EXPECT_TRUE(TrackerSetup::Song(ahead.e).volumes[ch] ==
                  TrackerSetup::Song(plainSame.e).volumes[ch]);
      EXPECT_TRUE(TrackerSetup::Song(ahead.e).instruments[ch] ==
                  TrackerSetup::Song(plainSame.e).instruments[ch]);
      EXPECT_TRUE(TrackerSetup::Song(ahead.e).octaves[ch] ==
                  TrackerSetup::Song(plainSame.e).octaves[ch]);
    }
    EXPECT_TRUE(TrackerSetup::Player(ahead.e).Moment().next ==
                TrackerSetup::Player(plainSame.e).Moment().next);
    if (c.recording) {
      EXPECT_EQ(CellAt(TrackerSetup::Song(ahead.e).notes[2], c.writtenRow), u"w");
      EXPECT_EQ(CellAt(TrackerSetup::Song(ahead.e).volumes[2], c.writtenRow),
                c.dueNote ? u"7" : u"8");
    } else {
      EXPECT_EQ(TrackerSetup::Song(ahead.e).notes[2].find(u'w'), String::npos);
    }
  }
}
