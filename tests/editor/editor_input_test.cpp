// The editor's navigation, note and volume entry and its note preview, driven through a scripted
// input that delivers keys and characters as the window does.
#include <gtest/gtest.h>

#include "tests/editor/editor_test_util.h"
#include "tests/support/tracker_setup.h"

namespace {

using EditorInput = EditorTest;

TEST_F(EditorInput, ColumnsWrapAroundAndEveryColumnMoveSilencesAllVoices) {
  struct Case {
    int from;
    std::vector<int> keys;  // pressed within one update
    int to;
  };
  const std::vector<Case> cases = {
      {1, {KEY_TAB}, 3},
      {6, {KEY_TAB}, 8},
      {7, {KEY_TAB}, 1},
      {8, {KEY_TAB}, 1},
      {1, {KEY_LEFT}, 8},
      {8, {KEY_RIGHT}, 1},
      {3, {KEY_RIGHT}, 4},
      {4, {KEY_LEFT}, 3},
      {7, {KEY_TAB, KEY_RIGHT, KEY_LEFT}, 1},
      {1, {KEY_RIGHT, KEY_LEFT}, 1},
  };
  for (const Case& c : cases) {
    TrackerSetup::Editor(e).PutCursorColumn(c.from);
    t.voices.Clear();
    for (int key : c.keys) t.PressKey(key);
    t.Update();
    for (int key : c.keys) t.ReleaseKey(key);
    EXPECT_EQ(TrackerSetup::Editor(e).CursorColumn(), c.to) << "from " << c.from;
    std::vector<VoiceCall> stops;
    for (size_t k = 0; k < c.keys.size(); ++k) {
      stops.insert(stops.end(), StopAll().begin(), StopAll().end());
    }
    EXPECT_EQ(t.voices.Only(VoiceOp::Stop), stops) << "from " << c.from;
  }
}

TEST_F(EditorInput, HeldDownRepeatsFromTheThirteenthUpdateAndStartsAgainAfterRelease) {
  t.PressKey(KEY_DOWN);
  t.Update(20);
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 1 + 1 + 8);
  t.ReleaseKey(KEY_DOWN);
  t.Update();
  EXPECT_EQ(TrackerSetup::DownHoldFrames(e), 0);

  t.PressKey(KEY_DOWN);
  t.Update(12);
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 11) << "only the press moved the cursor";
  t.Update();
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 12);
  t.ReleaseKey(KEY_DOWN);

  // Holding Up the same way, across the top of the pattern.
  TrackerSetup::Editor(e).PutCursorRow(3);
  t.PressKey(KEY_UP);
  t.Update(15);  // the press, then 3 repeats
  t.ReleaseKey(KEY_UP);
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 31);
}

TEST_F(EditorInput, RowsWrapWithinThePatternWithoutChangingThePosition) {
  TrackerSetup::Song(e).orderList[0] = 2;
  t.Update();
  t.TapKey(KEY_UP);
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 32);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 0);
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 64);
  t.TapKey(KEY_DOWN);
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 1);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 0);
}

TEST_F(EditorInput, PagesChangeThePositionAndTheShownPatternAtOnce) {
  TrackerSetup::Song(e).orderList[1] = 4;
  TrackerSetup::Song(e).orderList[2] = 9;
  TrackerSetup::Song(e).orderList[255] = 6;
  t.TapKey(KEY_PAGEUP);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 0) << "no position before the first";

  t.TapKey(KEY_PAGEDOWN);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 1);
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 4 * 32)
      << "the frame after the key shows the new pattern";
  t.TapKey(KEY_PAGEDOWN);
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 9 * 32);
  t.TapKey(KEY_PAGEUP);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 1);
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 4 * 32);

  // Notes land in the shown pattern.
  EnterEditing();
  Type('q');
  EXPECT_EQ(Row(1, 4 * 32), "q812");
  EXPECT_EQ(Row(1, 0), ".000");

  // Page Down stops at the last position of the order list.
  TrackerSetup::Player(e).MoveTo(254, 0);
  t.TapKey(KEY_PAGEDOWN);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 255);
  t.TapKey(KEY_PAGEDOWN);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 255);
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 6 * 32);
}

TEST_F(EditorInput, NotesAreWrittenWithInstrumentOctaveAndVolume) {
  EnterEditing();
  TrackerSetup::Editor(e).ChooseInstrument(12);
  t.SetInstrument(12, {1, 0, 0, 0, 1, 0, 0, 0});
  TrackerSetup::Editor(e).ChooseOctave(1);
  WriteCell(TrackerSetup::Song(e).volumes[1], 1, u'5');
  TrackerSetup::Undo(e).Reset(TrackerSetup::Song(e));
  Type('q');
  EXPECT_EQ(Row(1, 0), "q8C1") << "volume 0 becomes 8, the instrument is one hex digit";
  Type('w');
  EXPECT_EQ(Row(1, 1), "w5C1") << "a volume digit stays";
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 3);
  EXPECT_EQ(TrackerSetup::Undo(e).UndoSteps(), 2u);
  EXPECT_EQ(TrackerSetup::Editor(e).LastPreviewKey(), u"w");

  // "." empties the note and the instrument and octave digits, keeps the volume and moves down;
  // like every edit it can be undone.
  t.TapKey(KEY_UP);
  t.TapKey(KEY_UP);
  Type('.');
  EXPECT_EQ(Row(1, 0), ".800");
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 2);
  EXPECT_EQ(TrackerSetup::Undo(e).UndoSteps(), 3u);
  EXPECT_EQ(TrackerSetup::Editor(e).LastPreviewKey(), u"w") << "commands are not previewed keys";
}

TEST_F(EditorInput, NoteColumnsAcceptTheirCharactersOnly) {
  struct Case {
    int ch;
    std::string row;  // the cell afterwards; ".000" when the character was refused
  };
  const std::vector<Case> cases = {
      {'y', "y812"},    {'p', "p812"},         {'a', "a812"}, {'~', "~812"}, {'<', "<812"},
      {'0', "0812"},    {';', ";812"},         {'-', "-000"}, {'.', ".000"}, {'+', "+000"},
      {'#', "#000"},    {127, ".000"},         {'A', ".000"}, {'Z', ".000"}, {' ', ".000"},
      {',', ".000"},    {'=', ".000"},         {'`', ".000"}, {128, ".000"}, {0xFC, ".000"},
      {0x263A, ".000"}, {65536 + 'q', ".000"},
  };
  EnterEditing();
  for (const Case& c : cases) {
    TrackerSetup::Undo(e).Reset(TrackerSetup::Song(e));
    TrackerSetup::Editor(e).PutCursorRow(5);
    Type(c.ch);
    EXPECT_EQ(Row(1, 4), c.row) << "character " << c.ch;
    const bool written = c.row != ".000" || c.ch == '.' || c.ch == 127;
    EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), written ? 6 : 5) << "character " << c.ch;
    // Every change is one undo step, which gives the empty cell back.
    ASSERT_EQ(TrackerSetup::Undo(e).UndoSteps(), c.row != ".000" ? 1u : 0u) << "character " << c.ch;
    TrackerSetup::Undo(e).Undo(TrackerSetup::Song(e));
    EXPECT_EQ(Row(1, 4), ".000") << "character " << c.ch;
    for (const String* column :
         {&TrackerSetup::Song(e).notes[1], &TrackerSetup::Song(e).volumes[1],
          &TrackerSetup::Song(e).instruments[1], &TrackerSetup::Song(e).octaves[1]}) {
      EXPECT_EQ(column->size(), static_cast<size_t>(COLUMN_CELLS));
    }
  }
}

TEST_F(EditorInput, DeleteClearsTheCellInEditingModeAndDoesNothingInStandby) {
  t.WriteRow(1, 0, "q512");
  t.WriteRow(1, 1, "w612");
  // Standby: nothing is written, nothing sounds, the cursor stays.
  t.voices.Clear();
  t.TapKey(KEY_DELETE);
  EXPECT_EQ(Row(1, 0), "q512");
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 1);
  EXPECT_TRUE(t.voices.Only(VoiceOp::Play).empty());
  // Editing: the note column and the volume column clear the whole cell and move on.
  EnterEditing();
  t.TapKey(KEY_DELETE);
  EXPECT_EQ(Row(1, 0), ".000");
  TrackerSetup::Editor(e).PutCursorColumn(2);
  t.TapKey(KEY_DELETE);
  EXPECT_EQ(Row(1, 1), ".000");
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 3);
  EXPECT_EQ(TrackerSetup::Editor(e).LastPreviewKey(), u"") << "Delete is not a previewed key";
}

TEST_F(EditorInput, VolumeColumnsTakeHexDigitsInEditingModeOnly) {
  struct Case {
    int ch;
    std::string volume;  // "0" when refused
  };
  const std::vector<Case> cases = {{'0', "0"}, {'7', "7"}, {'9', "9"},   {'a', "A"},
                                   {'b', "B"}, {'f', "F"}, {'g', "0"},   {'B', "0"},
                                   {'q', "0"}, {' ', "0"}, {0x0661, "0"}};
  EnterEditing();
  TrackerSetup::Editor(e).PutCursorColumn(4);  // channel 2's volumes
  for (const Case& c : cases) {
    TrackerSetup::Editor(e).PutCursorRow(9);
    t.voices.Clear();
    Type(c.ch);
    EXPECT_EQ(Cell(TrackerSetup::Song(e).volumes[2], 8), c.volume) << "character " << c.ch;
    const bool written = c.ch == '0' || c.volume != "0";
    EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), written ? 10 : 9) << "character " << c.ch;
    EXPECT_TRUE(t.voices.Only(VoiceOp::Play).empty()) << "nothing is previewed";
    WriteCell(TrackerSetup::Song(e).volumes[2], 8, u'0');
  }
  EXPECT_TRUE(TrackerSetup::Undo(e).CanUndo()) << "volume digits are undo steps";

  // Standby ignores every character in a volume column.
  t.TapKey(KEY_SPACE);
  ASSERT_EQ(TrackerSetup::Status(e).mode, MODE_STANDBY);
  TrackerSetup::Editor(e).PutCursorRow(9);
  for (int ch : {'5', 'a', 'q'}) Type(ch);
  EXPECT_EQ(Cell(TrackerSetup::Song(e).volumes[2], 8), "0");
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 9);
}

TEST_F(EditorInput, TheUsLayoutSwapsYAndZ) {
  struct Case {
    const char16_t* layout;
    int ch;
    std::string note;  // "." when refused
  };
  const std::vector<Case> cases = {
      {u"DE", 'z', "z"}, {u"DE", 'y', "y"}, {u"DE", 'Z', "."}, {u"DE", 'Y', "."}, {u"US", 'z', "y"},
      {u"US", 'Z', "y"}, {u"US", 'y', "z"}, {u"US", 'Y', "z"}, {u"US", 'x', "x"}, {u"US", ':', ":"},
  };
  EnterEditing();
  for (const Case& c : cases) {
    e.TakeSettings(c.layout, e.EditOctave(), e.EditStep());
    TrackerSetup::Editor(e).PutCursorRow(1);
    Type(c.ch);
    EXPECT_EQ(Cell(TrackerSetup::Song(e).notes[1], 0), c.note)
        << EncodeUtf8(c.layout) << " " << char(c.ch);
    WriteCell(TrackerSetup::Song(e).notes[1], 0, u'.');
  }
}

TEST(EditorCharacters, EveryCharacterOfAnUpdateIsUsedInOrder) {
  struct Case {
    const char* keys;               // typed between two updates, in editing mode from row 31
    std::vector<std::string> rows;  // rows 30, 31, 0 and 1 afterwards
    int undoSteps;
  };
  const std::vector<Case> cases = {
      {"qwe", {"q812", "w812", "e812", ".000"}, 3},
      {"q.r", {"q812", ".000", "r812", ".000"}, 2},  // "." on an empty cell changes nothing
      {"q\x7fw", {"q812", ".000", "w812", ".000"}, 2},
  };
  for (const Case& c : cases) {
    FakeTracker f;
    f.Update();
    f.TapKey(KEY_SPACE);
    Tracker& t2 = *f.engine;
    TrackerSetup::Editor(t2).PutCursorRow(
        31);  // the last characters wrap to the top of the pattern
    for (const char* k = c.keys; *k; ++k) f.TypeChar(static_cast<unsigned char>(*k));
    f.Update();
    std::vector<std::string> rows;
    for (int index : {30, 31, 0, 1}) {
      std::string row;
      for (const String* column :
           {&TrackerSetup::Song(t2).notes[1], &TrackerSetup::Song(t2).volumes[1],
            &TrackerSetup::Song(t2).instruments[1], &TrackerSetup::Song(t2).octaves[1]}) {
        row += static_cast<char>(CellAt(*column, index)[0]);
      }
      rows.push_back(row);
    }
    EXPECT_EQ(rows, c.rows) << c.keys;
    EXPECT_EQ(TrackerSetup::Undo(t2).UndoSteps(), static_cast<size_t>(c.undoSteps)) << c.keys;
  }
}

TEST_F(EditorInput, APreviewStartsTheCurrentInstrumentOnTheCursorsChannel) {
  t.SetInstrument(1, {3, 8, 0, 0, 2, 0, 0, 0});  // ramp and saw, PWM 8, ENV 2
  TrackerSetup::Editor(e).PutCursorColumn(3);    // channel 2
  for (int mode : {MODE_STANDBY, MODE_EDITING}) {
    TrackerSetup::Status(e).mode = static_cast<EngineMode>(mode);
    t.voices.Clear();
    Type('q');
    const float rate = NoteRate(12);  // "q" at octave 2: C-3
    const float gain = 1.0f - 0.1f / 2.0f;
    std::vector<VoiceCall> expected = {RateCall(2, rate), RateCall(6, rate + 8.0f / 800.0f),
                                       StopCall(6), PlayCall(2, "ramp_64.wav"),
                                       PlayCall(6, "saw_64.wav")};
    for (int c = 1; c <= 8; ++c) expected.push_back(GainCall(c, gain));
    for (int c = 1; c <= 4; ++c) {
      expected.push_back(RateCall(c, rate));
      expected.push_back(RateCall(c + 4, rate + 8.0f / 800.0f));
    }
    EXPECT_EQ(t.voices.calls, expected) << "mode " << mode;
  }
  EXPECT_EQ(Row(2, 0), "q812") << "written only in editing mode";

  // A note off stops the channel's two voices and starts nothing.
  t.voices.Clear();
  Type('<');
  std::vector<VoiceCall> stops = t.voices.Only(VoiceOp::Stop);
  EXPECT_EQ(stops, std::vector<VoiceCall>({StopCall(2), StopCall(6)}));
  EXPECT_TRUE(t.voices.Only(VoiceOp::Play).empty());

  // Commands and "." start nothing; WAV 4-7 leave voice B silent.
  for (int ch : {'.', '+', '#', '-'}) {
    t.voices.Clear();
    Type(ch);
    EXPECT_TRUE(t.voices.Only(VoiceOp::Play).empty()) << char(ch);
    EXPECT_TRUE(t.voices.Only(VoiceOp::Stop).empty()) << char(ch);
  }
  t.SetInstrument(1, {4, 8, 0, 0, 2, 0, 0, 0});
  t.voices.Clear();
  Type('y');
  EXPECT_EQ(t.voices.Only(VoiceOp::Play), std::vector<VoiceCall>{PlayCall(2, "tri_64.wav")});
}

TEST_F(EditorInput, WithoutAWaveformChoiceThePreviewKeepsTheLastOne) {
  t.SetInstrument(1, {6, 0, 0, 0, 2, 0, 0, 0});
  Type('y');
  // Instrument 2 has WAV 0 for the one pass before the spinners clamp it; that pass keeps the
  // waveform of instrument 1.
  TrackerSetup::Editor(e).ChooseInstrument(2);
  t.voices.Clear();
  Type('x');
  EXPECT_EQ(t.voices.Only(VoiceOp::Play), std::vector<VoiceCall>{PlayCall(1, "fx2b.wav")});
}

TEST_F(EditorInput, ThePreviewTickShapesAllEightVoicesWithTheCurrentInstrument) {
  // WAV 1, PWM 8, E2P 2, SWP 2 and AMT 15, ENV 4, SPD 1, ARP 4 and 7.
  t.SetInstrument(1, {1, 8, 2, 0x2F, 4, 1, 4, 7});
  struct Tick {
    float gain, rateA, rateB;
  };
  // Envelope 0.025 a tick; the pitch drops by 2 x the envelope; the arpeggio steps 0, +4, +7
  // semitones one tick each; voice B is detuned by +0.01 for two ticks, then by -0.01.
  const std::vector<Tick> ticks = {
      {0.975f, 1.0f - 0.05f, 1.01f - 0.05f},          {0.95f, 1.259921f - 0.1f, 1.269921f - 0.1f},
      {0.925f, 1.498307f - 0.15f, 1.488307f - 0.15f}, {0.9f, 1.0f - 0.2f, 0.99f - 0.2f},
      {0.875f, 1.259921f - 0.25f, 1.269921f - 0.25f},
  };
  t.voices.Clear();
  Type('y');  // C-2: rate 1.0
  for (size_t k = 0; k < ticks.size(); ++k) {
    if (k > 0) {
      t.voices.Clear();
      t.Update();
    }
    const std::vector<VoiceCall> gains = t.voices.Only(VoiceOp::Gain);
    const std::vector<VoiceCall> rates = t.voices.Only(VoiceOp::Rate);
    ASSERT_EQ(gains.size(), 8u);
    ASSERT_GE(rates.size(), 8u);
    const std::vector<int> order = {1, 5, 2, 6, 3, 7, 4, 8};
    for (int c = 1; c <= 8; ++c) {
      EXPECT_EQ(gains[c - 1].channel, c);
      EXPECT_NEAR(gains[c - 1].value, ticks[k].gain, 1e-5) << "tick " << k + 1;
      const VoiceCall& rate = rates[rates.size() - 8 + static_cast<size_t>(c - 1)];
      EXPECT_EQ(rate.channel, order[c - 1]);
      EXPECT_NEAR(rate.value, rate.channel <= 4 ? ticks[k].rateA : ticks[k].rateB, 1e-5)
          << "tick " << k + 1 << " channel " << rate.channel;
    }
  }
  // The envelope ends at silence and stays there.
  t.Update(40);
  t.voices.Clear();
  t.Update();
  for (const VoiceCall& gain : t.voices.Only(VoiceOp::Gain)) EXPECT_EQ(gain.value, 0.0f);
}

TEST_F(EditorInput, ThePreviewTickHandsOnlyFiniteValuesToTheSoundDevice) {
  // Parameters a loaded song can hold for an instrument before the spinners clamp them: an
  // arpeggio of 65535 semitones (a rate beyond any float), an envelope of 0.
  t.SetInstrument(1, {1, 65535, 65535, 0x0F, 0, 1, 65535, 65535});
  // Moved in whole: g++ 12 at -O3 takes assigning the one-character literal in place for
  // overlapping copies (restrict).
  TrackerSetup::SetLastPreviewKey(e, String(u"p"));
  t.voices.Clear();
  for (int tick = 0; tick < 4; ++tick)
    TrackerSetup::Player(e).PreviewTick(TrackerSetup::Editor(e).CurrentInstrument(),
                                        TrackerSetup::Editor(e).EditOctave(),
                                        TrackerSetup::Editor(e).LastPreviewKey());
  ASSERT_FALSE(t.voices.Only(VoiceOp::Rate).empty());
  for (const VoiceCall& call : t.voices.calls) EXPECT_TRUE(std::isfinite(call.value)) << call;
}

TEST_F(EditorInput, TextEntryKeepsTheTrackerSilentEvenForASecondCharacter) {
  t.SetInstrument(1, {3, 0, 0, 0, 2, 0, 0, 0});
  t.ClickAt(100, 450);  // the name box
  t.TypeChar('a');
  t.TypeChar('q');  // a second character in the same update goes into the name too
  t.voices.Clear();
  t.Update();
  EXPECT_EQ(TrackerSetup::Song(e).name, u"aq");
  EXPECT_TRUE(TrackerSetup::Editor(e).NameEntry());
  EXPECT_TRUE(t.voices.Only(VoiceOp::Play).empty());
  EXPECT_TRUE(TrackerSetup::Editor(e).LastPreviewKey().empty());
  EXPECT_EQ(Row(1, 0), ".000");
}

}  // namespace

namespace {

// In standby the note commands write nothing and start nothing: the last previewed note fades
// on instead of sounding again.
TEST_F(EditorInput, StandbyCommandsStartNothing) {
  t.SetInstrument(1, {3, 0, 0, 0, 20, 0, 0, 0});  // ENV 20: a slow decay
  Type('q');
  t.Update(5);
  const float envelope = TrackerSetup::Player(e).preview.envelope;
  ASSERT_GT(envelope, 0.0f);
  for (int ch : {int('.'), int('-'), int('+'), int('#'), 127}) {
    t.voices.Clear();
    Type(ch);
    EXPECT_TRUE(t.voices.Only(VoiceOp::Play).empty()) << char(ch);
    EXPECT_GT(TrackerSetup::Player(e).preview.envelope, envelope)
        << char(ch) << " restarted the envelope";
    EXPECT_EQ(Row(1, 0), ".000") << char(ch);
    EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 1) << char(ch);
  }
}

}  // namespace
