#include "tracker/screen/screen.h"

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

void Color(DrawingContext& draw, const Rgb& c) {
  draw.SetDrawColor(c.r, c.g, c.b);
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
    if (Plays(status.mode) && player.channelEnabled[c] != 0.0f &&
        CellAt(song.notes[c], top) != u".") {
      vuLevel[c] = DecimalCellValue(song.volumes[c], top) * 8;
    }
    vuLevel[c] -= 2;
    if (vuLevel[c] <= 1) vuLevel[c] = 2;
  }
}

void Screen::Draw(DrawingContext& draw, const TrackerView& tracker) {
  const Song& song = tracker.song;
  const Player& player = tracker.player;
  const Editor& editor = tracker.editor;
  const TrackerStatus& status = tracker.status;
  // Background, top bar, pattern area, separator and the current position's highlight.
  Color(draw, kBackground);
  draw.FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
  Color(draw, kTopBar);
  draw.FillRect(2, 0, SCREEN_WIDTH, 14);
  Color(draw, kBlack);
  draw.FillRect(2, 14, 380, 385);
  Color(draw, kBackground);
  draw.FillRect(layout::PATTERN_RIGHT, 14, 2, 387);
  Color(draw, kPositionHighlight);
  draw.FillRect(305, 14, 77, 12);

  // Button captions.
  Color(draw, kText);
  for (const Caption& caption :
       {layout::LOAD_SAVE_CAPTION,
        Plays(status.mode) ? layout::STOP_HOME_CAPTION : layout::PLAY_HOME_CAPTION,
        layout::EDIT_UNDO_CAPTION, layout::COPY_TRACK_CAPTION, layout::PASTE_TRACK_CAPTION}) {
    line.assign(caption.text);
    draw.DrawString(line, caption.x, caption.y);
  }

  for (int row = 0; row < 5; ++row) {
    line.assign(kLogo[row]);
    draw.DrawString(line, 425, 40 + 12 * row);
  }
  line.assign(u"Description:");
  draw.DrawString(line, 442, 106);

  // The description box and the song name box.
  Color(draw, kBlack);
  draw.FillRect(394, 122, 236, 18);
  draw.FillRect(4, 440, 385, 18);

  const bool instrumentShown =
      editor.currentInstrument >= 0 && editor.currentInstrument < INSTRUMENT_DESCRIPTION_COUNT;
  static const String kNoDescription;
  const String& description = instrumentShown
                                  ? song.descriptions[static_cast<size_t>(editor.currentInstrument)]
                                  : kNoDescription;
  Color(draw, kGreyText);
  draw.DrawString(description, 396, 123);
  line.assign(u"POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ");
  draw.DrawString(line, 0, -1);
  Color(draw, kStatusText);
  line.assign(43, u' ');
  line += status.text;
  draw.DrawString(line, 0, -1);

  // The instrument panel and the song values.
  const int i = editor.currentInstrument;
  Color(draw, kText);
  draw.DrawString(Labelled(line, u"  INSTRUMENT:", editor.currentInstrument), 385, 144);
  draw.DrawString(Labelled(line, u" OCT:", editor.editOctave), 385, 360);
  draw.DrawString(Labelled(line, u"         WAV:", song.Param(i, InstrumentParam::WAVEFORM)), 385,
                  168);
  draw.DrawString(Labelled(line, u"         PWM:", song.Param(i, InstrumentParam::DETUNE)), 385,
                  180);
  draw.DrawString(Labelled(line, u"         SWP:", song.Param(i, InstrumentParam::SWEEP) / 16), 385,
                  192);
  draw.DrawString(Labelled(line, u"         ENV:", song.Param(i, InstrumentParam::ENVELOPE)), 385,
                  204);
  draw.DrawString(Labelled(line, u"         E2P:", song.Param(i, InstrumentParam::PITCH_ENVELOPE)),
                  385, 216);
  draw.DrawString(Labelled(line, u"         ARP:",
                           song.Param(i, InstrumentParam::ARP_FIRST) * 16 +
                               song.Param(i, InstrumentParam::ARP_SECOND)),
                  385, 228);
  draw.DrawString(Labelled(line, u"         SPD:", song.Param(i, InstrumentParam::ARP_SPEED)), 385,
                  240);
  draw.DrawString(Labelled(line, u"         AMT:", song.Param(i, InstrumentParam::SWEEP) % 16), 385,
                  252);
  draw.DrawString(Labelled(line, u" SPD:", song.speed), 385, 372);
  draw.DrawString(Labelled(line, u" Len:", song.lengthRows / 32), 385, 384);
  draw.DrawString(Labelled(line, u" STP:", editor.editStep), 385, 396);
  line.assign(layout::LAYOUT_CAPTION.text);
  line += editor.keyboardLayout;
  draw.DrawString(line, layout::LAYOUT_CAPTION.x, layout::LAYOUT_CAPTION.y);

  // The bar behind the cursor row, only while editing or recording.
  Color(draw, kCursorBar);
  if (Writes(status.mode)) {
    draw.FillRect(0, layout::ROW_HEIGHT * editor.cursorRow + 2, layout::PATTERN_RIGHT,
                  layout::ROW_HEIGHT);
  }

  // The block, behind its cells (five characters a channel, six apart), while not playing.
  if (editor.blockShown && status.mode != MODE_PLAYING) {
    const CellBlock block = editor.SelectedBlock();
    Color(draw, kPositionHighlight);
    draw.FillRect(
        layout::PATTERN_LEFT + layout::CHANNEL_WIDTH * static_cast<float>(block.firstChannel - 1),
        layout::ROW_HEIGHT * static_cast<float>(block.firstRow + 1) + 2,
        layout::CHANNEL_WIDTH * static_cast<float>(block.Channels()) - layout::CHARACTER_WIDTH,
        layout::ROW_HEIGHT * static_cast<float>(block.Rows()));
  }

  // With follow off the row being heard is marked while its pattern is the one shown.
  const PlayMoment playing = player.Moment();
  if (editor.ViewHeld() && playing.rowHeard && playing.heard.position == editor.ShownPosition()) {
    const int shownRow = playing.heard.row - editor.ShownTopRow();
    if (shownRow >= 0 && shownRow < ROWS_PER_PATTERN) {
      Color(draw, kPositionHighlight);
      draw.FillRect(0, layout::PATTERN_TOP + layout::ROW_HEIGHT * shownRow + 2,
                    layout::PATTERN_RIGHT, layout::ROW_HEIGHT);
    }
  }

  // The cursor: after the song name, after the description, or over the pattern cell.
  Color(draw, kCursor);
  line.assign(u" [");
  if (editor.nameEntry) {
    draw.DrawString(line, 11.0f * song.name.size(), 441);
  } else if (editor.descriptionEntry) {
    draw.DrawString(line, 385 + 11.0f * description.size(), 123);
  } else {
    draw.DrawString(line, layout::CHANNEL_WIDTH / 2 * editor.cursorColumn,
                    layout::ROW_HEIGHT * editor.cursorRow);
  }

  // The 32 pattern rows and, beside them, the position list with the current position on top.
  for (int row = 0; row < ROWS_PER_PATTERN; ++row) {
    const float y = layout::PATTERN_TOP + layout::ROW_HEIGHT * row;
    const int r = editor.ShownBase() + editor.ShownTopRow() + row;
    Color(draw, (r % 32) % 4 == 0 ? kBeatText : kText);
    line.clear();
    AppendHex(line, r % 32);
    line += u": ";
    for (int c = 1; c <= 4; ++c) {
      if (c > 1) line += u' ';
      line += NoteCellName(song.notes[c], r, song.octaves[c]);
      line += CellAt(song.volumes[c], r);
      line += CellAt(song.instruments[c], r);
    }
    draw.DrawString(line, 0, y);

    // Positions past the end of the order list are left blank.
    Color(draw, kText);
    const int position = editor.ShownPosition() + row;
    if (position >= 0 && position < ORDER_LIST_SIZE) {
      line.clear();
      line += u' ';
      AppendHex(line, position);
      line += u": ";
      AppendHex(line, song.OrderAt(position));
      draw.DrawString(line, 297, y);
    }
  }

  // The spinner images beside the values they adjust.
  Color(draw, kWhite);
  if (buttonImage) {
    for (const Spinner& spinner : layout::DRAWN_SPINNERS) {
      draw.DrawImageFrame(*buttonImage, spinner.x, spinner.y, 0);
    }
  }

  // Channel switches under each channel's column, and the song name.
  Color(draw, kText);
  line.assign(u"    ");
  for (int c = 1; c <= 4; ++c) {
    if (c > 1) line += u"  ";
    // A channel sounding alone says so: the same solo key makes all four sound again.
    if (player.SoundsAlone(c)) {
      line += u"solo";
    } else {
      line += player.channelEnabled[c] == 1.0f ? u"on  " : u"off ";
    }
  }
  draw.DrawString(line, 0, 408);
  line.assign(u" ");
  line += song.name;
  draw.DrawString(line, 0, 441);

  // The play state and follow, right of the channel switches.
  line.assign(status.mode == MODE_RECORDING ? u"Recording"
              : status.mode == MODE_PLAYING ? u"Playing"
                                            : u"Stopped");
  if (Plays(status.mode) && player.Looping()) line += u" loop";
  line += editor.Follows() ? u"  Follow: on" : u"  Follow: off";
  draw.DrawString(line, layout::PLAY_STATE_X, layout::PLAY_STATE_Y);

  // Level bars standing on y = 348. A bar's colour follows its height: the height it had
  // before the update's fall of 2 pixels is h + 2, giving (h + 79, 95 - h, 151 - h), which at
  // the resting height of 2 is the resting colour.
  for (int c = 1; c <= 4; ++c) {
    const int h = vuLevel[c];
    if (h <= 2) {
      Color(draw, kRestingLevel);
    } else {
      draw.SetDrawColor(static_cast<float>(h + 79), static_cast<float>(95 - h),
                        static_cast<float>(151 - h));
    }
    draw.FillRect(407.0f + 22 * (c - 1), 348, 16, -static_cast<float>(h));
  }
}
