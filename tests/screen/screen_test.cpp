// The tracker screen as drawn through a recording graphics device: the frame is read back as
// rectangles, texts (decoded from the tracker font's glyph rectangles) and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "graphics/drawing.h"
#include "runtime/key_codes.h"
#include "tests/support/screen_text.h"
#include "tests/support/tracker_fixture.h"

namespace {

// Each test gets a fresh TrackerFixture; e and screen are references into it, and members are
// initialised in declaration order, so t must stay declared before them or they would bind to an
// unbuilt fixture.
class Screen : public ::testing::Test {
 protected:
  TrackerFixture t;
  Tracker& e = *t.engine;
  ::Screen& screen = t.app->screen;

  // Frame decodes against screen.font->pages[0], so a missing font or button picture is stopped
  // here as a failed assertion rather than as a null dereference inside every test.
  void SetUp() override { ASSERT_TRUE(screen.font && screen.buttonImage); }

  // One frame of DrawScreen, decoded.
  std::vector<ScreenItem> Frame() {
    // The recording device's calls are cleared first so the decoded items come from this frame
    // alone and not from frames drawn earlier in the test.
    t.graphics.Clear();
    t.drawing.BeginDrawing();
    screen.Draw(t.drawing, e.View());
    t.drawing.EndDrawing();
    // The font page's surface is passed so that ScreenItems can recognise glyph rectangles drawn
    // from it and read them back as text.
    return ScreenItems(t.graphics.calls, screen.font->pages[0]->surface.get());
  }

  std::vector<std::string> FrameLines() {
    std::vector<std::string> lines;
    for (const ScreenItem& item : Frame()) lines.push_back(Describe(item));
    return lines;
  }

  // The text of pattern row i (0-31) in a frame.
  static std::string RowText(const std::vector<ScreenItem>& items, int i) {
    // Pattern rows stand 12 pixels apart starting at y 12, so row i is looked up at 12 × (i + 1):
    // row 0 at 12, row 31 at 384.
    const ScreenItem* row = TextAt(items, 0, 12.0f * (i + 1));
    return row ? row->text : "(none)";
  }

  static int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    // rfind with a start position of 0 can only match at the very start, so this counts the lines
    // that begin with the prefix.
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
  }
};

// Mirrors HexByte for building expected rows: only the low eight bits are used, e.g. 31 gives
// digits[1] and digits[15], "1F", and 0x1AB gives "AB".
std::string Hex2(int value) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 15], digits[value & 15]};
}

TEST(ScreenText, HexByteGivesTheLowEightBitsAsTwoUppercaseDigits) {
  // The values above 255 and below 0 show that only the low eight bits are shown: 256 wraps to
  // "00" and -1 to "FF".
  const std::vector<std::pair<int, std::string>> cases = {{0, "00"},   {9, "09"},    {31, "1F"},
                                                          {171, "AB"}, {255, "FF"},  {256, "00"},
                                                          {-1, "FF"},  {0x1AB, "AB"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(HexByte(value), FromLatin1(text)) << value;
}

TEST(ScreenText, NoteCellNameOfEveryKindOfCell) {
  struct Case {
    String notes;
    String octaves;
    int index;
    String name;
  };
  // Each case gives a note column, an octave column and an index into both; a note is named only
  // when both columns reach the index and the octave is a digit from 0 to 3.
  const std::vector<Case> cases = {
      {u"y", u"0", 0, u"C-0"},
      {u"s", u"0", 0, u"C#0"},
      {u"m", u"0", 0, u"B-0"},
      {u"q", u"2", 0, u"C-3"},
      {u"2", u"1", 0, u"C#2"},  // key 13 at octave 1: index 25
      {u"z", u"1", 0, u"A-2"},
      {u"p", u"3", 0, u"E-5"},  // the highest note: index 64
      {u"<", u"0", 0, u"{|}"},
      {u".", u"1", 0, u"---"},
      {u"+", u"2", 0, u"-dn"},
      {u"#", u"3", 0, u"-up"},
      {u"-", u"0", 0, u"End"},
      {u"a", u"2", 0, u"???"},
      {String(1, u'\x7f'), u"2", 0, u"???"},
      {u"Y", u"0", 0, u"???"},
      // An octave digit outside 0-3 gives no name at all, whatever the note.
      {u"q", u"4", 0, u""},
      {u".", u"9", 0, u""},
      {u"q", u"a", 0, u""},
      // Past the end of the octave column, or of the note column.
      {u"q", u"", 0, u""},
      {u"", u"2", 0, u""},
      {u"qq", u"22", 2, u""},
      {u"..", u"22", 1, u"---"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoteCellName(c.notes, c.index, c.octaves), c.name)
        << EncodeUtf8(c.notes) << " octave " << EncodeUtf8(c.octaves) << " at " << c.index;
  }
}

// Every step of a frame in its order, with its colours, positions and texts.
TEST_F(Screen, AFrameInEditingModePaintsEveryStepInOrder) {
  // The state is chosen so that most panels show something other than their fresh values: an
  // instrument with its parameters, a description, a song name, a muted channel and a set order
  // entry.
  e.status.mode = MODE_EDITING;
  e.status.text = u"Editing...";
  e.editor.cursorRow = 3;
  e.editor.cursorColumn = 4;
  e.editor.currentInstrument = 2;
  t.SetInstrument(2, {3, 0x0C, 5, 0x5A, 0x80, 2, 4, 7});
  e.song.descriptions[2] = u"lead";
  e.song.name = u"tune";
  e.editor.editOctave = 1;
  e.song.speed = 6;
  e.song.lengthRows = 64;
  e.editor.keyboardLayout = u"US";
  // Element 3 of channelEnabled is the third word of the channel switch line, which reads "off" in
  // the expected list below.
  e.player.channelEnabled[3] = 0.0f;
  // Position entry 1 then reads " 01: 05" in the position list at x 297; every other entry reads
  // 00.
  e.song.orderList[1] = 5;
  // The four characters are note, volume, instrument and octave: "q812" is shown in row 0 as
  // "C-381" and "<F00" in row 5 as "{|}F0".
  t.WriteRow(1, 0, "q812");
  t.WriteRow(4, 5, "<F00");

  // Lines are in the order Draw makes its calls, so moving a step in Draw shows up here as well as
  // changing a colour or position; rectangles give x, y, width and height.
  std::vector<std::string> expected = {
      "rect 86,60,106 0,0,640,475",
      "rect 38,38,38 2,0,640,14",
      "rect 0,0,0 2,14,380,385",
      "rect 86,60,106 303,14,2,387",
      "rect 71,53,85 305,14,77,12",
      "text 148,144,164 391,441 load save",
      "text 148,144,164 520,323 play home",
      "text 148,144,164 520,343 edit undo",
      "text 148,144,164 520,363 copytrack",
      "text 148,144,164 520,383 pastetrck",
      "text 148,144,164 425,40 [ [ [[[ [ [  [ ",
      "text 148,144,164 425,52 [ [ [   [ [ [ [",
      "text 148,144,164 425,64 [ [ [[[  [  [ [",
      "text 148,144,164 425,76 [ [ [   [ [ [[[",
      "text 148,144,164 425,88  [  [[[ [ [ [ [",
      "text 148,144,164 442,106 Description:",
      "rect 0,0,0 394,122,236,18",
      "rect 0,0,0 4,440,385,18",
      "text 128,128,128 396,123 lead",
      "text 128,128,128 0,-1 POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ",
      "text 171.6,37.2,104.4 0,-1 " + std::string(43, ' ') + "Editing...",
      "text 148,144,164 385,144   INSTRUMENT:02",
      "text 148,144,164 385,360  OCT:01",
      "text 148,144,164 385,168          WAV:03",
      "text 148,144,164 385,180          PWM:0C",
      "text 148,144,164 385,192          SWP:05",
      "text 148,144,164 385,204          ENV:80",
      "text 148,144,164 385,216          E2P:05",
      "text 148,144,164 385,228          ARP:47",
      "text 148,144,164 385,240          SPD:02",
      "text 148,144,164 385,252          AMT:0A",
      "text 148,144,164 385,372  SPD:06",
      "text 148,144,164 385,384  Len:02",
      "text 148,144,164 385,396  STP:01",
      "text 148,144,164 520,440 Layout US",
      "rect 82,72,74 0,38,303,12",
      "text 143,31,87 132,36  [",
  };
  // Every fourth row is drawn in the beat colour; its fractional components are printed as they
  // are.
  for (int i = 0; i < 32; ++i) {
    const std::string y = std::to_string(12 * (i + 1));
    const std::string colour = i % 4 == 0 ? "113.846,110.769,126.154" : "148,144,164";
    std::string cells = "---00 ---00 ---00 ---00";
    if (i == 0) cells = "C-381 ---00 ---00 ---00";
    if (i == 5) cells = "---00 ---00 ---00 {|}F0";
    expected.push_back("text " + colour + " 0," + y + " " + Hex2(i) + ": " + cells);
    // The position list beside the pattern shows entry i with its order value; only entry 1 was
    // set.
    expected.push_back("text 148,144,164 297," + y + "  " + Hex2(i) + ": " +
                       (i == 1 ? "05" : "00"));
  }
  // The button pictures are drawn untinted, and the list keeps their drawing order, which is not
  // their order on screen: 561,216 comes after 561,252.
  for (const char* image :
       {"561,144", "473,360", "561,168", "561,180", "561,192", "561,204", "561,228", "593,228",
        "561,240", "561,252", "561,216", "473,372", "473,384", "385,12"}) {
    expected.push_back(std::string("image 255,255,255 ") + image);
  }
  expected.push_back("text 148,144,164 0,408     on    on    off   on  ");
  expected.push_back("text 148,144,164 0,441  tune");
  // The play state and follow, right of the channel switches.
  expected.push_back("text 148,144,164 308,408 Stopped  Follow: on");
  // Resting level bars are 2 pixels tall, drawn upward from y 348 with a negative height, one
  // every 22 pixels from x 407.
  for (const char* x : {"407", "429", "451", "473"}) {
    expected.push_back(std::string("rect 81,93,149 ") + x + ",348,16,-2");
  }

  const std::vector<std::string> lines = FrameLines();
  // Comparing the size and then each item by index points at the first item where the two lists
  // part.
  EXPECT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < std::min(lines.size(), expected.size()); ++i) {
    EXPECT_EQ(lines[i], expected[i]) << "item " << i;
  }
}

TEST_F(Screen, ABlockIsOneRectangleInThePaletteBehindItsCellsAndTheStepIsShown) {
  struct Case {
    const char* what;
    int anchorRow, anchorColumn, cursorRow, cursorColumn;
    EngineMode mode;
    std::string rect;  // empty: no block drawn
  };
  // Blocks are 12 pixels a row from y 12 × row + 2 and 11 pixels a character: rows 1 to 4 give y
  // 14, height 48; rows 7 to 9 in columns 3 to 8 give x 110, y 86, width 187, height 36.
  const Case cases[] = {
      {"rows 1 to 4 of channel 1", 1, 1, 4, 2, MODE_STANDBY, "rect 71,53,85 44,14,55,48"},
      {"corners in any order", 9, 8, 7, 3, MODE_EDITING, "rect 71,53,85 110,86,187,36"},
      {"not while playing", 1, 1, 4, 2, MODE_PLAYING, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e.status.mode = c.mode;
    e.editor.blockShown = true;
    e.editor.anchorRow = c.anchorRow;
    e.editor.anchorColumn = c.anchorColumn;
    e.editor.cursorRow = c.cursorRow;
    e.editor.cursorColumn = c.cursorColumn;
    e.editor.editStep = 7;
    const std::vector<std::string> lines = FrameLines();
    // The position highlight uses the same colour, so a drawn block makes two such rectangles and
    // no block leaves one.
    EXPECT_EQ(Count(lines, "rect 71,53,85 "), c.rect.empty() ? 1 : 2);
    if (!c.rect.empty()) {
      EXPECT_EQ(Count(lines, c.rect), 1);
    }
    // The edit step is shown as STP:07 in every case, with or without a block.
    EXPECT_EQ(Count(lines, "text 148,144,164 385,396  STP:07"), 1);
    e.editor.blockShown = false;
    EXPECT_EQ(Count(FrameLines(), "rect 71,53,85 "), 1) << "only the position's highlight";
  }
}

TEST(ScreenRows, UnusualCellsChangeTheRowText) {
  struct Case {
    const char* what;
    std::function<void(TrackerFixture&)> setUp;
    std::string row0;
  };
  const std::vector<Case> cases = {
      {"octave digit 4: no note name, the rest moves left",
       [](TrackerFixture& f) { f.WriteRow(1, 0, "q814"); }, "00: 81 ---00 ---00 ---00"},
      {"octave letter", [](TrackerFixture& f) { f.WriteRow(2, 0, ".00x"); },
       "00: ---00 00 ---00 ---00"},
      {"note outside the keys", [](TrackerFixture& f) { f.WriteRow(1, 0, "a812"); },
       "00: ???81 ---00 ---00 ---00"},
      {"commands",
       [](TrackerFixture& f) {
         f.WriteRow(1, 0, "<000");
         f.WriteRow(2, 0, "+400");
         f.WriteRow(3, 0, "#F00");
         f.WriteRow(4, 0, "-000");
       },
       "00: {|}00 -dn40 -upF0 End00"},
      {"highest note and hexadecimal digits", [](TrackerFixture& f) { f.WriteRow(3, 0, "pAF3"); },
       "00: ---00 ---00 E-5AF ---00"},
      {"channel 2's columns end before the row: an empty cell",
       [](TrackerFixture& f) {
         for (String* column : {&f.engine->song.notes[2], &f.engine->song.volumes[2],
                                &f.engine->song.instruments[2], &f.engine->song.octaves[2]}) {
           column->clear();
         }
       },
       "00: ---00  ---00 ---00"},
      {"only the note column ends: the octave digit reads, the name stays empty",
       [](TrackerFixture& f) { f.engine->song.notes[1].clear(); }, "00: 00 ---00 ---00 ---00"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps one case's written cells from showing in the next.
    TrackerFixture f;
    c.setUp(f);
    f.graphics.Clear();
    f.drawing.BeginDrawing();
    f.app->screen.Draw(f.drawing, f.engine->View());
    f.drawing.EndDrawing();
    const auto items = ScreenItems(f.graphics.calls, f.app->screen.font->pages[0]->surface.get());
    // Row 0 of the pattern is the text at x 0, y 12.
    const ScreenItem* row = TextAt(items, 0, 12);
    ASSERT_NE(row, nullptr) << c.what;
    EXPECT_EQ(row->text, c.row0) << c.what;
  }
}

TEST_F(Screen, ModesChangeThePlayCaptionAndTheCursorBar) {
  struct Case {
    int mode;
    const char* caption;
    bool bar;
  };
  for (const Case& c :
       {Case{MODE_EDITING, "play home", true}, Case{MODE_PLAYING, "stop home", false},
        Case{MODE_STANDBY, "play home", false}, Case{MODE_RECORDING, "stop home", true}}) {
    // The cases keep the mode as an int, so it is cast back for the engine.
    e.status.mode = static_cast<EngineMode>(c.mode);
    e.editor.cursorRow = 7;
    const std::vector<std::string> lines = FrameLines();
    EXPECT_EQ(Count(lines, std::string("text 148,144,164 520,323 ") + c.caption), 1) << c.mode;
    // The cursor bar lies at y 12 × cursorRow + 2, here 86 for row 7, and is drawn only in editing
    // and recording.
    EXPECT_EQ(Count(lines, "rect 82,72,74 0,86,303,12"), c.bar ? 1 : 0) << c.mode;
    EXPECT_EQ(Count(lines, "text 143,31,87 33,84  ["), 1) << "the cursor is drawn in every mode";
  }
}

TEST_F(Screen, ThePlayStateAndFollowAreShownAndFollowOffMarksTheRowHeard) {
  const auto state = [&] {
    const std::vector<ScreenItem> items = Frame();
    const ScreenItem* item = TextAt(items, 308, 408);
    return item ? item->text : std::string("(none)");
  };
  // The row heard marked behind the pattern row 0 to 31 (screen row + 1).
  const auto marks = [&](int shownRow) {
    // The mark for shown row r lies at y 12 × r + 14, e.g. 62 for row 4.
    return Count(FrameLines(), "rect 71,53,85 0," + std::to_string(12 * shownRow + 14) + ",303,12");
  };
  t.Update();
  EXPECT_EQ(state(), "Stopped  Follow: on");
  t.TapKey(KEY_F2);
  EXPECT_EQ(state(), "Playing  Follow: on");
  t.TapKey(KEY_F3);
  t.TapKey(KEY_SPACE);
  t.TapKey(KEY_F3);
  EXPECT_EQ(state(), "Recording loop  Follow: on");
  t.TapKey(KEY_SCROLL_LOCK);
  EXPECT_EQ(state(), "Recording loop  Follow: off");
  // Row 4 comes with the 21st tick: it is heard, and marked in the pattern kept in view.
  t.Update(21);
  ASSERT_EQ(e.player.Moment().heard.row, 4);
  EXPECT_EQ(marks(4), 1);
  // With follow off the view stays at the top of the pattern, so its first row still reads 00.
  EXPECT_EQ(RowText(Frame(), 0).substr(0, 3), "00:");
  // Following, nothing is marked: the view moves with the song.
  t.TapKey(KEY_SCROLL_LOCK);
  // The prefix matches only rectangles at x 0, so the position highlight at x 305 is not counted
  // here.
  EXPECT_EQ(Count(FrameLines(), "rect 71,53,85 0,"), 0);
  t.TapKey(KEY_F3);
  EXPECT_EQ(state(), "Stopped  Follow: on");
}

TEST_F(Screen, TheCursorFollowsTheNameOrTheDescriptionWhileTheyAreTyped) {
  e.song.name = u"abc";
  e.song.descriptions[1] = u"hello";
  e.editor.cursorColumn = 8;
  e.editor.cursorRow = 32;
  struct Case {
    bool name, description;
    std::string cursor;
  };
  const std::vector<Case> cases = {
      {true, false, "33,441"},    // 11 x 3 characters of the name
      {true, true, "33,441"},     // the name entry wins
      {false, true, "440,123"},   // 385 + 11 x 5 characters of the description
      {false, false, "264,384"},  // column 8, row 32: channel 4's volume cell
  };
  for (const Case& c : cases) {
    e.editor.nameEntry = c.name;
    e.editor.descriptionEntry = c.description;
    // The cursor glyph stands 11 pixels a character from where its text begins, and on the pattern
    // row at y 12 × cursorRow.
    EXPECT_EQ(Count(FrameLines(), "text 143,31,87 " + c.cursor + "  ["), 1) << c.cursor;
  }
  // A character without a glyph counts for the cursor but leaves a gap before it.
  e.editor.nameEntry = true;
  // The middle character has no glyph in the tracker font.
  e.song.name = u"a\u00fcb";
  const std::vector<ScreenItem> items = Frame();
  EXPECT_EQ(Count(FrameLines(), "text 143,31,87 33,441  ["), 1);
  // The name's glyphs end at x = 33, the "[" stands at 44: one empty cell between them.
  ASSERT_NE(TextAt(items, 0, 441), nullptr);
  EXPECT_EQ(TextAt(items, 0, 441)->text, " ab");
}

// Only exactly 1.0 reads "on": 0.99999994f, the largest float below one, already reads "off";
// element 2 of the five is the second word of the line.
TEST_F(Screen, AChannelIsOnOnlyWhenItsValueIsExactlyOne) {
  const std::vector<std::pair<float, std::string>> cases = {{1.0f, "on  "}, {0.0f, "off "},
                                                            {0.5f, "off "}, {-1.0f, "off "},
                                                            {2.0f, "off "}, {0.99999994f, "off "}};
  for (const auto& [value, word] : cases) {
    e.player.channelEnabled = {1.0f, 1.0f, value, 1.0f, 1.0f};
    EXPECT_EQ(TextAt(Frame(), 0, 408)->text, "    on    " + word + "  on    on  ") << value;
  }
}

TEST_F(Screen, AChannelSoundingAloneSaysSolo) {
  const struct {
    std::array<float, 5> enabled;
    const char* line;
  } cases[] = {
      {{1, 0, 1, 0, 0}, "    off   solo  off   off "},
      {{1, 0, 0, 0, 1}, "    off   off   off   solo"},
      {{1, 0, 0.5f, 0, 0}, "    off   off   off   off "},  // not exactly on: no solo
      {{1, 1, 1, 0, 0}, "    on    on    off   off "},
  };
  // A channel reads "solo" when it alone of the four shown switches is exactly on; a channel at
  // 0.5 counts neither as on nor for solo.
  for (const auto& c : cases) {
    e.player.channelEnabled = c.enabled;
    EXPECT_EQ(TextAt(Frame(), 0, 408)->text, c.line) << c.line;
  }
}

TEST_F(Screen, BeatRowsAndRowNumbersOfTheShownPattern) {
  // Showing position 2 shows pattern 3, whose rows begin at 3 × 32 = 96, so the note written to
  // row 127 appears on the last shown row.
  e.song.orderList[2] = 3;
  e.player.MoveTo(2, 0);
  ASSERT_EQ(e.player.PatternBase(), 3 * 32);
  t.WriteRow(2, 3 * 32 + 31, "e112");
  const std::vector<ScreenItem> items = Frame();
  for (int i = 0; i < 32; ++i) {
    const ScreenItem* row = TextAt(items, 0, 12.0f * (i + 1));
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(row->text.substr(0, 4), Hex2(i) + ": ");
    const bool beat = i % 4 == 0;
    // The beat rows are told apart by their red and blue components.
    EXPECT_FLOAT_EQ(row->r, beat ? 113.846f : 148.0f) << i;
    EXPECT_FLOAT_EQ(row->b, beat ? 126.154f : 164.0f) << i;
  }
  EXPECT_EQ(RowText(items, 31), "1F: ---00 E-311 ---00 ---00");
  // The current position is the top entry of the list.
  EXPECT_EQ(TextAt(items, 297, 12)->text, " 02: 03");
  // Entry 3 was not set, so it reads 00.
  EXPECT_EQ(TextAt(items, 297, 24)->text, " 03: 00");
}

TEST_F(Screen, PositionsPastTheEndOfTheOrderListAreBlank) {
  e.player.MoveTo(250, 0);
  e.song.orderList[251] = 300;  // a loaded value outside 0-255 shows its low eight bits
  e.song.orderList[255] = 7;
  const std::vector<ScreenItem> items = Frame();
  EXPECT_EQ(TextAt(items, 297, 12)->text, " FA: 00");
  // 300 is 0x12C, so its low eight bits read "2C".
  EXPECT_EQ(TextAt(items, 297, 24)->text, " FB: 2C");
  EXPECT_EQ(TextAt(items, 297, 72)->text, " FF: 07");
  // Shown entries 6 onward would be positions 256 and above, past the list's last entry 255, so
  // nothing is drawn there.
  for (int i = 6; i < 32; ++i) {
    EXPECT_EQ(TextAt(items, 297, 12.0f * (i + 1)), nullptr) << "row " << i;
  }
  // The pattern rows are drawn all the same.
  EXPECT_EQ(RowText(items, 31), "1F: ---00 ---00 ---00 ---00");
}

TEST_F(Screen, LevelBarsRiseWithPlayedNotesAndFallTwoPixelsAnUpdate) {
  // The level bar rectangles of a frame, channels 1 to 4.
  const auto bars = [this] {
    std::vector<std::string> found;
    for (const ScreenItem& item : Frame()) {
      if (item.kind == ScreenItem::kRect && item.y == 348) found.push_back(Describe(item));
    }
    return found;
  };
  // One update of the bars, then a frame.
  const auto updated = [this, &bars] {
    screen.UpdateLevels(e.View());
    return bars();
  };
  t.WriteRow(1, 0, "q812");
  t.WriteRow(2, 0, "q912");
  t.WriteRow(3, 0, "qA12");  // a letter reads 0 as a decimal digit
  t.WriteRow(4, 0, "q812");
  e.player.channelEnabled[4] = 0.0f;  // muted: not raised

  // Not playing: every bar rests at 2 pixels, also before the first update.
  e.status.mode = MODE_EDITING;
  const std::vector<std::string> resting = {
      "rect 81,93,149 407,348,16,-2", "rect 81,93,149 429,348,16,-2",
      "rect 81,93,149 451,348,16,-2", "rect 81,93,149 473,348,16,-2"};
  EXPECT_EQ(bars(), resting);
  EXPECT_EQ(updated(), resting);

  e.status.mode = MODE_PLAYING;
  // Volume x 8, less 2 at once; colour (old + 77, 97 - old, 153 - old).
  const std::vector<std::string> raised = {
      "rect 141,33,89 407,348,16,-62", "rect 149,25,81 429,348,16,-70",
      "rect 81,93,149 451,348,16,-2", "rect 81,93,149 473,348,16,-2"};
  // Channel 1 with volume 8 rises to 64 and at once falls 2 to 62; its colour uses 64: (141, 33,
  // 89); channel 2 with volume 9 gives 72, stored as 70; channel 3 reads 0 and channel 4 is muted,
  // so both rest.
  EXPECT_EQ(updated(), raised);
  EXPECT_EQ(screen.vuLevel[1], 62);
  // Drawing changes nothing: more frames without an update show the same bars.
  EXPECT_EQ(bars(), raised);
  EXPECT_EQ(screen.vuLevel[1], 62);

  // Rows without a note: 2 pixels less every update, down to the resting height.
  t.WriteRow(1, 0, ".000");
  // The next update falls 2 to 60, and the colour uses the old 62: (139, 35, 91).
  EXPECT_EQ(updated()[0], "rect 139,35,91 407,348,16,-60");
  // 28 more updates take 56 pixels, from 60 down to 4.
  for (int update = 0; update < 28; ++update) screen.UpdateLevels(e.View());
  EXPECT_EQ(screen.vuLevel[1], 4);
  // With old 4 the colour formula gives (81, 93, 149), the resting colour, and the height settles
  // at 2.
  EXPECT_EQ(updated()[0], "rect 81,93,149 407,348,16,-2");  // old 4: the formula meets the rest
  EXPECT_EQ(updated()[0], "rect 81,93,149 407,348,16,-2");
  EXPECT_EQ(screen.vuLevel[1], 2);
  // Channel 2 still plays its note: it stays up.
  EXPECT_EQ(bars()[1], "rect 149,25,81 429,348,16,-70");
}

}  // namespace
