#include "tracker/screen/screen.h"

#include "graphics/drawing.h"
#include "graphics/font.h"
#include "tracker/input/layout.h"

namespace {

// Colours of the screen, red, green and blue on a 0-255 scale.
struct Rgb {
  float r, g, b;
};
constexpr Rgb kBackground{86, 60, 106};
constexpr Rgb kTopBar{38, 38, 38};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kPositionHighlight{71, 53, 85};
constexpr Rgb kText{148, 144, 164};
constexpr Rgb kGreyText{128, 128, 128};
constexpr Rgb kStatusText{171.6f, 37.2f, 104.4f};  // the cursor colour times 1.2
constexpr Rgb kCursorBar{82, 72, 74};
constexpr Rgb kCursor{143, 31, 87};
constexpr Rgb kBeatText{113.846f, 110.769f, 126.154f};  // the text colour divided by 1.3
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRestingLevel{81, 93, 149};

void Color(const Rgb& c) {
  SetDrawColor(c.r, c.g, c.b);
}

// The note name of index n: letter, "#" or "-", octave digit ("C-0", "C#0", … "E-5").
String NoteIndexName(int n) {
  static const char16_t* const kNames[12] = {u"C-", u"C#", u"D-", u"D#", u"E-", u"F-",
                                             u"F#", u"G-", u"G#", u"A-", u"A#", u"B-"};
  String name = kNames[n % 12];
  name += static_cast<char16_t>(u'0' + n / 12);
  return name;
}

// The five lines of the logo, block letters of "[" that spell the program's name.
const char16_t* const kLogo[5] = {u"[ [ [[[ [ [  [ ", u"[ [ [   [ [ [ [", u"[ [ [[[  [  [ [",
                                  u"[ [ [   [ [ [[[", u" [  [[[ [ [ [ ["};

}  // namespace

namespace {

void AppendHex(String& text, int value) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  const int low = value & 0xFF;
  text += kDigits[low >> 4];
  text += kDigits[low & 15];
}

// The text of a labelled value: label + HexByte (value).
const String& Labelled(String& text, const char16_t* label, int value) {
  text.assign(label);
  AppendHex(text, value);
  return text;
}

}  // namespace

String HexByte(int value) {
  String text;
  AppendHex(text, value);
  return text;
}

String NoteCellName(const String& notes, int index, const String& octaves) {
  const String octave = CellAt(octaves, index);
  if (octave.empty() || octave[0] < u'0' || octave[0] > u'3') return String();
  const int o = octave[0] - u'0';
  String name;
  if (index < static_cast<int>(notes.size())) name = u"???";
  const String cell = CellAt(notes, index);
  if (cell.empty()) return name;
  const char16_t k = cell[0];
  if (k == u'<') return u"{|}";
  if (k == u'.') return u"---";
  if (IsNoteKey(k)) return NoteIndexName(NoteKeyCode(k) + 12 * o);
  if (k == u'+') return u"-dn";
  if (k == u'#') return u"-up";
  if (k == u'-') return u"End";
  return name;
}

Screen::Screen() {
  // Longer than any line of the screen: the status line is 43 spaces and the status text.
  line.reserve(256);
}

void Screen::UpdateLevels(const TrackerView& tracker) {
  const Song& song = tracker.song;
  const Player& player = tracker.player;
  const TrackerStatus& status = tracker.status;
  const int top = player.PatternBase() + player.RowOffset();
  for (int c = 1; c <= 4; ++c) {
    if (status.mode == MODE_PLAYING && player.channelEnabled[c] != 0.0f &&
        CellAt(song.notes[c], top) != u".") {
      vuLevel[c] = DecimalCellValue(song.volumes[c], top) * 8;
    }
    vuLevel[c] -= 2;
    if (vuLevel[c] <= 1) vuLevel[c] = 2;
  }
}

void Screen::Draw(const TrackerView& tracker) {
  const Song& song = tracker.song;
  const Player& player = tracker.player;
  const Editor& editor = tracker.editor;
  const TrackerStatus& status = tracker.status;
  // Background, top bar, pattern area, separator and the current position's highlight.
  Color(kBackground);
  FillRect(0, 0, 640, 475);
  Color(kTopBar);
  FillRect(2, 0, 640, 14);
  Color(kBlack);
  FillRect(2, 14, 380, 385);
  Color(kBackground);
  FillRect(303, 14, 2, 387);
  Color(kPositionHighlight);
  FillRect(305, 14, 77, 12);

  // Button captions.
  Color(kText);
  line.assign(u"load save");
  DrawString(line, 391, 441);
  line.assign(status.mode == MODE_PLAYING ? u"stop home" : u"play home");
  DrawString(line, 520, 323);
  line.assign(u"edit undo");
  DrawString(line, 520, 343);
  line.assign(u"copytrack");
  DrawString(line, 520, 363);
  line.assign(u"pastetrck");
  DrawString(line, 520, 383);

  for (int row = 0; row < 5; ++row) {
    line.assign(kLogo[row]);
    DrawString(line, 425, 40 + 12 * row);
  }
  line.assign(u"Description:");
  DrawString(line, 442, 106);

  // The description box and the song name box.
  Color(kBlack);
  FillRect(394, 122, 236, 18);
  FillRect(4, 440, 385, 18);

  const bool instrumentShown =
      editor.currentInstrument >= 0 && editor.currentInstrument < INSTRUMENT_DESCRIPTION_COUNT;
  static const String kNoDescription;
  const String& description = instrumentShown
                                  ? song.descriptions[static_cast<size_t>(editor.currentInstrument)]
                                  : kNoDescription;
  Color(kGreyText);
  DrawString(description, 396, 123);
  line.assign(u"POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ");
  DrawString(line, 0, -1);
  Color(kStatusText);
  line.assign(43, u' ');
  line += status.text;
  DrawString(line, 0, -1);

  // The instrument panel and the song values.
  const int i = editor.currentInstrument;
  Color(kText);
  DrawString(Labelled(line, u"  INSTRUMENT:", editor.currentInstrument), 385, 144);
  DrawString(Labelled(line, u" OCT:", editor.editOctave), 385, 360);
  DrawString(Labelled(line, u"         WAV:", song.Param(i, InstrumentParam::WAVEFORM)), 385, 168);
  DrawString(Labelled(line, u"         PWM:", song.Param(i, InstrumentParam::DETUNE)), 385, 180);
  DrawString(Labelled(line, u"         SWP:", song.Param(i, InstrumentParam::SWEEP) / 16), 385,
             192);
  DrawString(Labelled(line, u"         ENV:", song.Param(i, InstrumentParam::ENVELOPE)), 385, 204);
  DrawString(Labelled(line, u"         E2P:", song.Param(i, InstrumentParam::PITCH_ENVELOPE)), 385,
             216);
  DrawString(Labelled(line, u"         ARP:",
                      song.Param(i, InstrumentParam::ARP_FIRST) * 16 +
                          song.Param(i, InstrumentParam::ARP_SECOND)),
             385, 228);
  DrawString(Labelled(line, u"         SPD:", song.Param(i, InstrumentParam::ARP_SPEED)), 385, 240);
  DrawString(Labelled(line, u"         AMT:", song.Param(i, InstrumentParam::SWEEP) % 16), 385,
             252);
  DrawString(Labelled(line, u" SPD:", song.speed), 385, 372);
  DrawString(Labelled(line, u" Len:", song.lengthRows / 32), 385, 384);
  DrawString(Labelled(line, u" STP:", editor.editStep), 385, 396);
  line.assign(u"Layout ");
  line += editor.keyboardLayout;
  DrawString(line, 520, 440);

  // The bar behind the cursor row, only while editing.
  Color(kCursorBar);
  if (status.mode == MODE_EDITING) FillRect(0, 12.0f * editor.cursorRow + 2, 303, 12);

  // The block, behind its cells (five characters a channel, six apart), while not playing.
  if (editor.blockShown && status.mode != MODE_PLAYING) {
    const CellBlock block = editor.SelectedBlock();
    Color(kPositionHighlight);
    FillRect(44.0f + 66.0f * static_cast<float>(block.firstChannel - 1),
             12.0f * static_cast<float>(block.firstRow + 1) + 2,
             66.0f * static_cast<float>(block.Channels()) - 11,
             12.0f * static_cast<float>(block.Rows()));
  }

  // The cursor: after the song name, after the description, or over the pattern cell.
  Color(kCursor);
  line.assign(u" [");
  if (editor.nameEntry) {
    DrawString(line, 11.0f * song.name.size(), 441);
  } else if (editor.descriptionEntry) {
    DrawString(line, 385 + 11.0f * description.size(), 123);
  } else {
    DrawString(line, 33.0f * editor.cursorColumn, 12.0f * editor.cursorRow);
  }

  // The 32 pattern rows and, beside them, the position list with the current position on top.
  for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
    const float y = 12.0f * (row + 1);
    const int r = player.PatternBase() + player.RowOffset() + row;
    Color((r % 32) % 4 == 0 ? kBeatText : kText);
    line.clear();
    AppendHex(line, r % 32);
    line += u": ";
    for (int c = 1; c <= 4; ++c) {
      if (c > 1) line += u' ';
      line += NoteCellName(song.notes[c], r, song.octaves[c]);
      line += CellAt(song.volumes[c], r);
      line += CellAt(song.instruments[c], r);
    }
    DrawString(line, 0, y);

    // Positions past the end of the order list are left blank.
    Color(kText);
    const int position = player.SongPosition() + row;
    if (position >= 0 && position < ORDER_LIST_SIZE) {
      line.clear();
      line += u' ';
      AppendHex(line, position);
      line += u": ";
      AppendHex(line, song.OrderAt(position));
      DrawString(line, 297, y);
    }
  }

  // The spinner images beside the values they adjust.
  Color(kWhite);
  if (buttonImage) {
    for (const Spinner& spinner : layout::DRAWN_SPINNERS) {
      DrawImageFrame(*buttonImage, spinner.x, spinner.y, 0);
    }
  }

  // Channel switches under each channel's column, and the song name.
  Color(kText);
  line.assign(u"    ");
  for (int c = 1; c <= 4; ++c) {
    if (c > 1) line += u"  ";
    line += player.channelEnabled[c] == 1.0f ? u"on  " : u"off ";
  }
  DrawString(line, 0, 408);
  line.assign(u" ");
  line += song.name;
  DrawString(line, 0, 441);

  // Level bars standing on y = 348. A bar's colour follows its height: the height it had
  // before the update's fall of 2 pixels is h + 2, giving (h + 79, 95 - h, 151 - h), which at
  // the resting height of 2 is the resting colour.
  for (int c = 1; c <= 4; ++c) {
    const int h = vuLevel[c];
    if (h <= 2) {
      Color(kRestingLevel);
    } else {
      SetDrawColor(static_cast<float>(h + 79), static_cast<float>(95 - h),
                   static_cast<float>(151 - h));
    }
    FillRect(407.0f + 22 * (c - 1), 348, 16, -static_cast<float>(h));
  }
}
