// A note key sounded as it is typed, ahead of the update that reads it (Tracker::NoteKeyNow):
// the voices hear the same calls as for the key the update alone sounds, only the first tick's
// sooner; the update writes the key as ever and never starts the note a second time.
#include "tests/editor/editor_test_util.h"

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
    d.e.status.mode = c.mode;
    d.e.editor.cursorColumn = c.column;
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
    EXPECT_TRUE(ahead.d.e.song.notes == plain.d.e.song.notes);
    EXPECT_EQ(ahead.d.e.editor.cursorRow, plain.d.e.editor.cursorRow);
    EXPECT_EQ(ahead.d.e.editor.lastPreviewKey, plain.d.e.editor.lastPreviewKey);
  }
}

TEST(NoteAhead, KeysTheUpdateDoesNotSoundAsANoteAreLeftToIt) {
  const KeyCase kCases[] = {
      {"playing", MODE_PLAYING, u"DE", 1, 'q', kBusyInstrument},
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
  d.e.editor.nameEntry = true;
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
  ASSERT_EQ(d.e.status.mode, MODE_PLAYING);
  d.t.TapKey(KEY_F1);
  ASSERT_EQ(d.e.status.mode, MODE_STANDBY);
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
