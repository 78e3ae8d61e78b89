/*
 * Tests the player through the calls it makes on the sound device: the row processing of each
 * update, when rows fall due, note-offs, waveform choice, octaves, pattern ends, position
 * wrapping, mute, stopping, and song values that are out of range. Most tests use the PlayerTest
 * fixture: Start presses F2 and clears the log, and each Tick runs one update and returns that
 * update's calls. RowCalls splits an update's calls at its first gain, so the part before the gain
 * is the row processing and the rest are the tick effects. Song state is set before F2, and
 * lengths are set after F2 so the spinners do not clamp them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/tracker_setup.h"
#include "tests/tracker/player_test_util.h"

namespace {

using Sequencer = PlayerTest;

// The first row of q812 is processed on update speed + 1. Its row calls set the rate of both
// voices, stop voice B on channel 5, and then start both voices.
TEST_F(Sequencer, RowWithQAtOctave2AndInstrument1) {
  t.SetInstrument(1, {1, 8, 0, 0, 255, 0, 0, 0});  // ramp B and saw, PWM 8
  t.WriteRow(1, 0, "q812");
  const std::vector<VoiceCall> calls = StartAndPlayFirstRow();

  const float p = Rate(12);
  // Rate(12) is one octave above C-2, so it must come out as 2.0. This checks the helper before
  // any rate built from it is compared.
  ASSERT_NEAR(p, 2.0f, 2e-6);
  // Voice B is detuned by PWM / 800, so a PWM of 8 adds 0.01 to the rate. Channel 5 is stopped
  // before the two plays start.
  const std::vector<VoiceCall> row = {RateCall(1, p), RateCall(5, p + 8 / 800.0f), StopCall(5),
                                      PlayCall(1, "ramp_b_64.wav"), PlayCall(5, "saw_64.wav")};
  EXPECT_EQ(RowCalls(calls), row);

  // Then the tick effects: gains, then rates, each in the order 1, 5, 2, 6, 3, 7, 4, 8.
  const float g = 1.0f - 0.1f / 255;
  // Rate(-24) is two octaves below C-2, a quarter of the rate.
  const float q = Rate(-24);  // silent channels: note 0 at octave 0
  std::vector<VoiceCall> effects = {
      GainCall(1, g), GainCall(5, g), GainCall(2, 0), GainCall(6, 0), GainCall(3, 0),
      GainCall(7, 0), GainCall(4, 0), GainCall(8, 0), RateCall(1, p), RateCall(5, p + 8 / 800.0f),
      RateCall(2, q), RateCall(6, q), RateCall(3, q), RateCall(7, q), RateCall(4, q),
      RateCall(8, q)};
  // The calls that follow the row part must be exactly the tick effects, with nothing extra after
  // them.
  EXPECT_EQ(std::vector<VoiceCall>(calls.begin() + static_cast<long>(row.size()), calls.end()),
            effects);
  EXPECT_EQ(TrackerSetup::Player(e).voices[1].instrument, 1);
  EXPECT_EQ(TrackerSetup::Player(e).voices[1].octave, 2);
  // The volume digit counts in eighths, so a digit of 8 gives 1.0.
  EXPECT_EQ(TrackerSetup::Player(e).voices[1].volume, 1.0f);
  // The row offset names the next row to process, so it is 1 after row 0.
  EXPECT_EQ(TrackerSetup::Player(e).RowOffset(), 1);
}

// At speed s, rows fall in updates s + 1, 2s + 1 and 3s + 1. At speed 4 that is updates 5, 9 and
// 13, and at speed 1 it is updates 2, 3 and 4.
TEST(SequencerTiming, FirstRowOnUpdateSongSpeedPlusOne) {
  for (int speed : {1, 2, 4, 7, 16}) {
    SCOPED_TRACE(speed);
    FakeTracker t;
    t.SetInstrument(1, {4, 0, 0, 0, 255, 0, 0, 0});
    for (int row = 0; row < 3; ++row) t.WriteRow(1, row, "q812");
    TrackerSetup::Song(*t.engine).speed = speed;
    t.TapKey(KEY_F2);
    std::vector<int> rowUpdates;
    for (int update = 1; update <= 3 * speed + 1; ++update) {
      t.voices.Clear();
      t.Update();
      if (!t.voices.Only(VoiceOp::Play).empty()) rowUpdates.push_back(update);
      // A Play call marks a row update, but the 8 gains of the effects appear in every update,
      // whether or not a row is due.
      EXPECT_EQ(t.voices.Only(VoiceOp::Gain).size(), 8u);  // the effects run on every update
    }
    EXPECT_EQ(rowUpdates, std::vector<int>({speed + 1, 2 * speed + 1, 3 * speed + 1}));
  }
}

// A note with a volume digit of 0 on a channel that is sounding only retunes it. w is two
// semitones above q, so the rate is Rate(14), and voice B keeps its 0.01 detune.
TEST_F(Sequencer, NoteWithoutVolumeDigitOnlyRepitches) {
  t.SetInstrument(1, {1, 8, 0, 0, 255, 0, 0, 0});
  t.WriteRow(1, 0, "q812");
  t.WriteRow(1, 1, "w012");
  StartAndPlayFirstRow();
  // StartAndPlayFirstRow used speed + 1 updates. Another speed - 1 Ticks here, plus the Tick
  // below, bring the player to row 1.
  for (int i = 1; i < TrackerSetup::Song(e).speed; ++i) Tick();
  const std::vector<VoiceCall> row = RowCalls(Tick());
  EXPECT_EQ(row, std::vector<VoiceCall>({RateCall(1, Rate(14)), RateCall(5, Rate(14) + 0.01f)}));
}

// After a note-off, the channel counts as silent, so a note with a volume digit of 0 there starts
// nothing and only sets the two rates.
TEST_F(Sequencer, NoteWithoutVolumeDigitStartsNothingOnASilentChannel) {
  t.SetInstrument(1, {1, 8, 0, 0, 255, 0, 0, 0});
  t.WriteRow(1, 0, "q812");
  t.WriteRow(1, 1, "<000");
  t.WriteRow(1, 2, "e012");
  TrackerSetup::Song(e).speed = 1;
  // At speed 1 the first Tick is the update with no row. The Ticks after it process rows 0, 1 and
  // 2 in turn.
  Start();
  Tick();
  Tick();                                                                           // row 0
  EXPECT_EQ(RowCalls(Tick()), std::vector<VoiceCall>({StopCall(1), StopCall(5)}));  // row 1
  const std::vector<VoiceCall> row2 = Tick();
  EXPECT_TRUE(t.voices.Only(VoiceOp::Play).empty());
  EXPECT_EQ(RowCalls(row2).size(), 2u);  // the two rates only
}

// The note-off ignores the octave digit, so each octave here gives the same two stops on channels
// 2 and 6.
TEST(SequencerNoteOff, StopsBothVoicesAtAnyOctave) {
  for (char octave : {'0', '2', '3', '9'}) {
    SCOPED_TRACE(octave);
    FakeTracker t;
    t.SetInstrument(1, {1, 8, 0, 0, 255, 0, 0, 0});
    t.WriteRow(2, 0, "q812");
    t.WriteRow(2, 1, std::string("<00") + octave);
    TrackerSetup::Song(*t.engine).speed = 1;
    t.TapKey(KEY_F2);
    t.Update(2);
    t.voices.Clear();
    t.Update();
    EXPECT_EQ(PlayerTest::RowCalls(t.voices.calls),
              std::vector<VoiceCall>({StopCall(2), StopCall(6)}));
  }
}

// WAV 1 to 3 start a second waveform on voice B, while WAV 4 to 7 start only the primary voice.
TEST(SequencerWaveforms, FollowTheRowsInstrument) {
  struct Case {
    int wav;
    std::vector<VoiceCall> plays;
  };
  const Case cases[] = {
      {1, {PlayCall(1, "ramp_b_64.wav"), PlayCall(5, "saw_64.wav")}},
      {2, {PlayCall(1, "ramp_c_64.wav"), PlayCall(5, "saw_64.wav")}},
      {3, {PlayCall(1, "ramp_64.wav"), PlayCall(5, "saw_64.wav")}},
      {4, {PlayCall(1, "tri_64.wav")}},
      {5, {PlayCall(1, "ramp_b_64.wav")}},
      {6, {PlayCall(1, "fx2b.wav")}},
      {7, {PlayCall(1, "hnoise.wav")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wav);
    FakeTracker t;
    t.SetInstrument(3, {c.wav, 8, 0, 0, 255, 0, 0, 0});
    // The row names instrument 3, whose WAV value is the one under test.
    t.WriteRow(1, 0, "q832");
    TrackerSetup::Song(*t.engine).speed = 1;
    t.TapKey(KEY_F2);
    // At speed 1 the first update processes no row. The log is cleared so that only row 0's calls
    // are compared.
    t.Update();
    t.voices.Clear();
    t.Update();
    EXPECT_EQ(t.voices.Only(VoiceOp::Play), c.plays);
    // Voice B is always stopped before the start, so it stays silent for WAV 4 to 7.
    EXPECT_EQ(t.voices.Only(VoiceOp::Stop), std::vector<VoiceCall>{StopCall(5)});
  }
}

// A row whose instrument has no waveform choice, whether WAV 0 or the out-of-range 12, starts
// again the waveform already set, fx2b. It does this in all four rows.
TEST_F(Sequencer, InstrumentWithoutAWaveformChoiceKeepsTheWaveforms) {
  t.SetInstrument(1, {6, 0, 0, 0, 255, 0, 0, 0});   // fx2b
  t.SetInstrument(2, {0, 3, 0, 0, 255, 0, 0, 0});   // WAV 0
  t.SetInstrument(3, {12, 0, 0, 0, 255, 0, 0, 0});  // WAV out of range
  t.WriteRow(1, 0, "q812");
  t.WriteRow(1, 1, "w822");
  t.WriteRow(1, 2, "e832");
  t.WriteRow(1, 3, "r802");  // no instrument digit: instrument 0, WAV 0
  TrackerSetup::Song(e).speed = 1;
  Start();
  Tick();
  for (int row = 0; row < 4; ++row) {
    Tick();
    EXPECT_EQ(t.voices.Only(VoiceOp::Play), std::vector<VoiceCall>{PlayCall(1, "fx2b.wav")}) << row;
  }
  EXPECT_EQ(TrackerSetup::Player(e).voices[1].pwmDetune,
            0.0f);  // instrument 3's PWM; the row of instrument 0 kept it
  // The row with no instrument digit left instrument 3 in effect.
  EXPECT_EQ(TrackerSetup::Player(e).voices[1].instrument, 3);
}

// With no instrument digit, the row's octave 3 is used only for the trigger rate. The effects go
// on with octave 2, the octave in effect, so the rate is Rate(12) rather than Rate(24).
TEST_F(Sequencer, TriggerUsesTheRowsOctaveEffectsTheOctaveInEffect) {
  t.SetInstrument(1, {4, 0, 0, 0, 255, 0, 0, 0});
  t.WriteRow(1, 0, "q812");
  t.WriteRow(1, 1, "q803");  // octave 3 but no instrument digit
  TrackerSetup::Song(e).speed = 1;
  Start();
  Tick();
  Tick();
  const std::vector<VoiceCall> calls = Tick();
  EXPECT_EQ(RowCalls(calls)[0], RateCall(1, Rate(24)));  // the trigger: octave 3
  EXPECT_EQ(Value(calls, VoiceOp::Rate, 1), Rate(12));   // the effects: octave 2 in effect
  EXPECT_EQ(TrackerSetup::Player(e).voices[1].octave, 2);
  EXPECT_EQ(TrackerSetup::Player(e).voices[1].rowOctave, 3);
}

// A "-" in any channel ends the pattern after that row. The next row then comes from the next
// position, here position 1, which plays pattern 7.
TEST(SequencerPatternEnd, NextPositionFollows) {
  struct Case {
    const char* name;
    int channel, row;  // where the "-" is; row -1: none
    int rowsToNextPosition;
  };
  const Case cases[] = {{"no end mark", 0, -1, 32},
                        {"in row 31", 1, 31, 32},
                        {"in channel 3, row 0", 3, 0, 1},
                        {"in channel 4, row 5", 4, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTracker t;
    Tracker& e = *t.engine;
    // The length is three positions of 32 rows. Position 1 plays pattern 7, whose row 0 is global
    // row 7 * 32 = 224.
    TrackerSetup::Song(e).lengthRows = 3 * 32;
    TrackerSetup::Song(e).orderList[1] = 7;
    if (c.row >= 0) t.WriteRow(c.channel, c.row, "-000");
    t.SetInstrument(1, {4, 0, 0, 0, 255, 0, 0, 0});
    t.WriteRow(2, 7 * 32, "q812");  // row 0 of the pattern at position 1
    TrackerSetup::Song(e).speed = 1;
    t.TapKey(KEY_F2);
    // This update has no row. Each update of the loop then processes one row until the position
    // changes.
    t.Update();
    for (int row = 0; row < c.rowsToNextPosition; ++row) {
      EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 0);
      t.Update();
    }
    EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 1);
    EXPECT_EQ(TrackerSetup::Player(e).RowOffset(), 0);
    t.voices.Clear();
    // Row 0 of the new position starts the note written at row 224 with the triangle of WAV 4.
    t.Update();
    EXPECT_EQ(t.voices.Only(VoiceOp::Play), std::vector<VoiceCall>{PlayCall(2, "tri_64.wav")});
    EXPECT_EQ(TrackerSetup::Player(e).RowOffset(), 1);
  }
}

// Plays rows at speed 1 and returns the position reached after each pattern.
std::vector<int> PositionsAfterPatterns(FakeTracker& t, int patterns) {
  // At speed 1, 32 updates are 32 rows, which is one full pattern when there are no end marks.
  std::vector<int> positions;
  for (int p = 0; p < patterns; ++p) {
    t.Update(32);
    positions.push_back(TrackerSetup::Player(*t.engine).SongPosition());
  }
  return positions;
}

// The number of positions is the length divided by 32, rounded down, so 70 rows give 2 positions.
// A length of 0, or a length above 99 positions, makes the wrap happen at 256. A start position
// past the length plays on to 256 before it wraps, and a start of 300 comes back to 0.
TEST(SequencerPositions, WrapAtTheSongLengthAndAt256) {
  struct Case {
    const char* name;
    int length;  // songLengthRows, set once playback runs (not clamped by the spinners then)
    int start;
    int patterns;
    std::vector<int> positions;
  };
  const Case cases[] = {
      {"one position repeats", 32, 0, 3, {0, 0, 0}},
      {"three positions", 96, 0, 4, {1, 2, 0, 1}},
      {"started past the song length", 64, 253, 4, {254, 255, 0, 1}},
      {"started at the last position", 96, 2, 2, {0, 1}},
      {"length 0 wraps at 256", 0, 254, 3, {255, 0, 1}},
      {"length above 99 positions wraps at 256", 200 * 32, 254, 3, {255, 0, 1}},
      {"length not a multiple of 32", 70, 0, 3, {1, 0, 1}},
      {"started outside the order list", 32, 300, 2, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTracker t;
    TrackerSetup::Song(*t.engine).speed = 1;
    TrackerSetup::Player(*t.engine).MoveTo(c.start, 0);
    t.TapKey(KEY_F2);
    TrackerSetup::Song(*t.engine).lengthRows = c.length;
    t.Update();  // tick 1: no row yet
    EXPECT_EQ(PositionsAfterPatterns(t, c.patterns), c.positions);
  }
}

// Pattern 3's row 31 is global row 127. The pattern base moves to pattern 250 right after that
// row, so the following update reads row 0 of pattern 250.
TEST_F(Sequencer, PositionChangeReachesThePatternAtTheNextRow) {
  TrackerSetup::Song(e).lengthRows = 2 * 32;
  TrackerSetup::Song(e).orderList[0] = 3;
  TrackerSetup::Song(e).orderList[1] = 250;
  t.SetInstrument(1, {5, 0, 0, 0, 255, 0, 0, 0});
  t.WriteRow(4, 3 * 32 + 31, "q812");
  t.WriteRow(4, 250 * 32, "w812");
  TrackerSetup::Song(e).speed = 1;
  Start();
  t.Update(32);  // rows 0 to 30 of pattern 3
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 3 * 32);
  Tick();  // row 31
  // WAV 5 starts only ramp_b on channel 4.
  EXPECT_EQ(t.voices.Only(VoiceOp::Play), std::vector<VoiceCall>{PlayCall(4, "ramp_b_64.wav")});
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 250 * 32);
  const std::vector<VoiceCall> calls = Tick();
  // The rate of the w note, two semitones above q, shows that pattern 250 was read.
  EXPECT_EQ(RowCalls(calls)[0], RateCall(4, Rate(14)));
}

// F5 mutes the channel at once, but a channel's gain only follows the mute at a row that has a
// volume digit. Rows without one keep their volume.
TEST_F(Sequencer, MuteTakesEffectAtTheNextRowWithAVolumeDigit) {
  t.SetInstrument(1, {4, 0, 0, 0, 255, 0, 0, 0});
  t.WriteRow(1, 0, "q812");
  t.WriteRow(1, 2, ".800");  // a volume digit without a note
  t.WriteRow(1, 4, "w812");  // a new note, muted
  TrackerSetup::Song(e).speed = 1;
  Start();
  Tick();
  // The first tick gain is 1 - 0.1 / 255.
  const float first = Value(Tick(), VoiceOp::Gain, 1);  // row 0
  EXPECT_GT(first, 0.99f);
  t.PressKey(KEY_F5);
  t.ReleaseKey(KEY_F5);
  // Row 1 has no volume digit, and the mute is read after the player ran: still audible.
  const std::vector<VoiceCall> row1 = Tick();
  EXPECT_EQ(TrackerSetup::Player(e).channelEnabled[1], 0.0f);
  EXPECT_GT(Value(row1, VoiceOp::Gain, 1), 0.99f);
  // Row 2 has a volume digit and no note. It applies the mute to both voices of channel 1.
  const std::vector<VoiceCall> row2 = Tick();
  EXPECT_EQ(Value(row2, VoiceOp::Gain, 1), 0.0f);
  EXPECT_EQ(Value(row2, VoiceOp::Gain, 5), 0.0f);
  Tick();
  const std::vector<VoiceCall> row4 = Tick();
  EXPECT_EQ(t.voices.Only(VoiceOp::Play), std::vector<VoiceCall>{PlayCall(1, "tri_64.wav")});
  // The new note is started but carries volume 0, so muting does not block starts.
  EXPECT_EQ(Value(row4, VoiceOp::Gain, 1), 0.0f);  // started, but at volume 0
}

// After a stop, the voices keep the instrument, volume, PWM and waveform of their last row, so the
// next start carries them on.
TEST_F(Sequencer, StoppingKeepsTheVoiceStatesForTheNextStart) {
  t.SetInstrument(2, {2, 5, 0, 0, 255, 0, 0, 0});
  t.WriteRow(3, 0, "q922");
  StartAndPlayFirstRow();
  t.TapKey(KEY_F2);  // stop
  EXPECT_EQ(TrackerSetup::Status(e).mode, MODE_STANDBY);
  EXPECT_EQ(TrackerSetup::Player(e).voices[3].instrument, 2);
  // A volume digit of 9 gives 9 * 0.125 = 1.125, which is above 1.
  EXPECT_EQ(TrackerSetup::Player(e).voices[3].volume, 9 * 0.125f);
  EXPECT_EQ(TrackerSetup::Player(e).voices[3].pwmDetune, 5.0f);
  EXPECT_EQ(TrackerSetup::Player(e).voices[3].primarySound, Waveform::RAMP_C);
}

// Values a loaded song can leave in the state (nothing in a song file is range-checked): the
// player stays inside the columns, the order list and the instrument table, and hands the sound
// device only finite values.
TEST(SequencerBadInput, PlaysOnSafely) {
  struct Case {
    const char* name;
    std::function<void(Tracker&)> setUp;  // applied once playback runs
  };
  const Case cases[] = {
      {"order entries above 255",
       [](Tracker& e) {
         // These entries are above 255 and one is negative. With a length of 5 positions, the
         // player reaches each of them.
         TrackerSetup::Song(e).orderList[0] = 300;
         TrackerSetup::Song(e).orderList[1] = 65535;
         TrackerSetup::Song(e).orderList[2] = 2000000000;
         TrackerSetup::Song(e).orderList[3] = -7;
         TrackerSetup::Song(e).lengthRows = 5 * 32;
       }},
      {"speed 0", [](Tracker& e) { TrackerSetup::Song(e).speed = 0; }},
      {"speed 65535", [](Tracker& e) { TrackerSetup::Song(e).speed = 65535; }},
      {"short columns",
       [](Tracker& e) {
         TrackerSetup::Song(e).notes[1].resize(40);
         TrackerSetup::Song(e).volumes[2].resize(3);
         TrackerSetup::Song(e).instruments[3].clear();
         TrackerSetup::Song(e).octaves[4].resize(33);
       }},
      {"wild instruments",
       [](Tracker& e) {
         for (int k = 0; k < INSTRUMENT_TABLE_SIZE; ++k)
           TrackerSetup::Song(e).instrumentTable[k] = 65535 - k * 97;
       }},
      {"instrument 0 with parameters",
       [](Tracker& e) {
         for (int k = 0; k < 8; ++k) TrackerSetup::Song(e).instrumentTable[k] = 65535;
       }},
      {"row offset far past the pattern",
       [](Tracker& e) {
         TrackerSetup::Player(e).MoveTo(TrackerSetup::Player(e).SongPosition(), 2147483647);
       }},
      {"negative row offset",
       [](Tracker& e) {
         TrackerSetup::Player(e).MoveTo(TrackerSetup::Player(e).SongPosition(), -2147483600);
       }},
      {"position outside the order list",
       [](Tracker& e) {
         TrackerSetup::Player(e).MoveTo(2147483647, TrackerSetup::Player(e).RowOffset());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTracker t;
    Tracker& e = *t.engine;
    // Every digit and command in every channel and row of pattern 0 and 1.
    const std::string notes = "yq<+#-.p9a";
    const std::string digits = "0123456789abcdefF";
    for (int i = 0; i < 64; ++i) {
      for (int ch = 1; ch <= 4; ++ch) {
        std::string cell = {notes[(i + ch) % notes.size()], digits[(i * 3 + ch) % digits.size()],
                            digits[(i * 5 + ch) % digits.size()], digits[(i * 7) % 10]};
        t.WriteRow(ch, i, cell);
      }
    }
    // Instruments 1 to 15 cycle through WAV 0 to 7, and every other parameter is at a high value.
    for (int i = 1; i <= 15; ++i) t.SetInstrument(i, {i % 8, 15, 15, 0xFF, 1, 1, 12, 12});
    TrackerSetup::Song(e).lengthRows = 2 * 32;
    t.TapKey(KEY_F2);
    // The bad values are applied after F2, so the update of the key has not adjusted them.
    c.setUp(e);
    t.Update(400);
    // Every call of the 400 updates must carry a finite value and name one of the 8 audio
    // channels.
    for (const VoiceCall& call : t.voices.calls) {
      ASSERT_TRUE(std::isfinite(call.value)) << call;
      ASSERT_GE(call.channel, 1) << call;
      ASSERT_LE(call.channel, 8) << call;
    }
    EXPECT_GE(TrackerSetup::Player(e).SongPosition(), 0);
    EXPECT_LT(TrackerSetup::Player(e).SongPosition(), ORDER_LIST_SIZE);
    // Gains are still written, so the effects kept running.
    EXPECT_FALSE(t.voices.Only(VoiceOp::Gain).empty());
  }
}

// Speed is 1 when F2 starts playback and 0 after that. Over 100 updates exactly one row is
// processed, while the tick counter still counts every update.
TEST(SequencerBadInput, SpeedZeroProcessesOneRowThenHolds) {
  FakeTracker t;
  TrackerSetup::Song(*t.engine).speed = 1;
  t.TapKey(KEY_F2);
  TrackerSetup::Song(*t.engine).speed = 0;
  t.Update(100);
  EXPECT_EQ(TrackerSetup::Player(*t.engine).RowOffset(), 1);
  EXPECT_EQ(TrackerSetup::Player(*t.engine).TickCounter(), 100);
}

// Order entry 400 puts the pattern base at 12800 rows, past the end of every column.
TEST(SequencerBadInput, RowsPastTheEndOfAColumnReadAsKeyZeroWithoutVolume) {
  FakeTracker t;
  Tracker& e = *t.engine;
  t.SetInstrument(1, {4, 0, 0, 0, 255, 0, 0, 0});
  t.WriteRow(1, 0, "q812");
  TrackerSetup::Song(e).orderList[0] = 400;  // past the columns
  TrackerSetup::Song(e).speed = 1;
  t.TapKey(KEY_F2);
  t.Update();
  t.voices.Clear();
  t.Update();
  // The empty text decodes as the key "y" at octave 0: a re-pitch to semitone -24, no start.
  EXPECT_EQ(PlayerTest::RowCalls(t.voices.calls),
            std::vector<VoiceCall>({RateCall(1, Rate(-24)), RateCall(5, Rate(-24)),
                                    RateCall(2, Rate(-24)), RateCall(6, Rate(-24)),
                                    RateCall(3, Rate(-24)), RateCall(7, Rate(-24)),
                                    RateCall(4, Rate(-24)), RateCall(8, Rate(-24))}));
  // The base keeps the entry as it is. Only the reads of cells past the end of a column fall back
  // to the empty text.
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 400 * 32);
}

}  // namespace
