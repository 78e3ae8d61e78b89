// The screen's geometry in one place: its size, the pattern's grid, and the buttons with their
// captions, click areas and spinners, which the screen draws and the update tests clicks
// against. Coordinates are screen pixels; an area contains the points strictly inside its edges.
#pragma once

// The screen, drawn at this size and zoomed as a whole.
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 475;

struct Area {
  float left, right, top, bottom;
  constexpr bool Contains(float x, float y) const {
    return left < x && x < right && top < y && y < bottom;
  }
};

// A caption button at (x, y): 54 pixels wide, hit from 2 to 18 pixels below y.
constexpr Area ButtonAt(float x, float y) {
  return {x, x + 54, y + 2, y + 18};
}

// A pair of "-" and "+" boxes drawn from the button picture at (x, y), each 16 pixels wide and
// hit from 2 to 14 pixels below y.
struct Spinner {
  float x, y;
  constexpr Area Minus() const { return {x, x + 16, y + 2, y + 14}; }
  constexpr Area Plus() const { return {x + 16, x + 32, y + 2, y + 14}; }
  // Both boxes, where the mouse wheel steps the value too.
  constexpr Area Boxes() const { return {x, x + 32, y, y + 12}; }
};

// The two digits of a value shown left of its spinner on the 11-pixel font grid, where the
// mouse wheel steps the value.
constexpr Area DigitsLeftOf(const Spinner& spinner) {
  return {spinner.x - 33, spinner.x, spinner.y, spinner.y + 12};
}

// A caption the screen draws over buttons, its text's top left corner at (x, y).
struct Caption {
  const char16_t* text;
  float x, y;
};

namespace layout {

// The pattern's grid: 32 rows of 12 pixels, row 1 at y = 12; after the four characters of the
// row number, 66 pixels (six characters) a channel: the note's three characters, the volume
// and instrument digits and a gap, the volume column starting halfway. Its cells end at x = 303
// where the position list begins.
constexpr float PATTERN_LEFT = 44;
constexpr float PATTERN_RIGHT = 303;
constexpr float PATTERN_TOP = 12;
constexpr float ROW_HEIGHT = 12;
constexpr float CHANNEL_WIDTH = 66;
// The width of one character of the font, the step of a cursor column (half a channel is three).
constexpr float CHARACTER_WIDTH = 11;

// Buttons under the level bars and beside the name box.
constexpr Area PLAY = ButtonAt(516, 318);
constexpr Area HOME = ButtonAt(570, 318);
constexpr Caption PLAY_HOME_CAPTION = {u"play home", 520, 323};
constexpr Caption STOP_HOME_CAPTION = {u"stop home", 520, 323};  // while playing
constexpr Area EDIT = {516, 570, 338, 354};
constexpr Area UNDO = {570, 624, 338, 354};
constexpr Caption EDIT_UNDO_CAPTION = {u"edit undo", 520, 343};
// Copying and pasting a track: both halves of each caption.
constexpr Area COPY_TRACK[2] = {ButtonAt(516, 359), ButtonAt(570, 359)};
constexpr Caption COPY_TRACK_CAPTION = {u"copytrack", 520, 363};
constexpr Area PASTE_TRACK[2] = {ButtonAt(516, 379), ButtonAt(570, 379)};
constexpr Caption PASTE_TRACK_CAPTION = {u"pastetrck", 520, 383};
constexpr Area LOAD = ButtonAt(387, 440);
constexpr Area SAVE = ButtonAt(441, 440);
constexpr Caption LOAD_SAVE_CAPTION = {u"load save", 391, 441};
// The "Layout" caption, in two halves that meet at x = 570 (a click exactly there is neither);
// the keyboard layout's name follows the caption.
constexpr Area LAYOUT[2] = {{516, 570, 442, 458}, {570, 624, 442, 458}};
constexpr Caption LAYOUT_CAPTION = {u"Layout ", 520, 440};
// The play state ("Playing", "Recording", with " loop") and follow, right of the channel
// switches.
constexpr float PLAY_STATE_X = 308;
constexpr float PLAY_STATE_Y = 408;

// The text boxes, where a click starts typing.
constexpr Area NAME_BOX = {0, 380, 443, 457};
// Its click area reaches past the window's right edge.
constexpr Area DESCRIPTION_BOX = {396, 776, 122, 136};

// The "on"/"off" switch under channel c (1 to 4).
constexpr Area CHANNEL_SWITCH[5] = {{0, 0, 0, 0},
                                    {44, 98, 410, 426},
                                    {110, 164, 410, 426},
                                    {176, 230, 410, 426},
                                    {242, 296, 410, 426}};

// The spinners beside the values they change.
constexpr Spinner INSTRUMENT = {561, 144};
constexpr Spinner WAVEFORM = {561, 168};
constexpr Spinner DETUNE = {561, 180};
constexpr Spinner SWEEP = {561, 192};
constexpr Spinner ENVELOPE = {561, 204};
constexpr Spinner PITCH_ENVELOPE = {561, 216};
constexpr Spinner ARP_FIRST = {561, 228};
constexpr Spinner ARP_SECOND = {593, 228};
constexpr Spinner ARP_SPEED = {561, 240};
constexpr Spinner AMOUNT = {561, 252};
constexpr Spinner OCTAVE = {473, 360};
constexpr Spinner SPEED = {473, 372};
constexpr Spinner LENGTH = {473, 384};
constexpr Spinner PATTERN = {385, 12};

// Where the wheel steps the arpeggio's offsets: their display shows them as one digit each.
constexpr Area ARP_FIRST_DIGIT = {528, 539, 228, 240};
constexpr Area ARP_SECOND_DIGIT = {539, 550, 228, 240};

// The spinners in the order the screen draws them.
constexpr Spinner DRAWN_SPINNERS[14] = {INSTRUMENT,     OCTAVE,    WAVEFORM,   DETUNE,    SWEEP,
                                        ENVELOPE,       ARP_FIRST, ARP_SECOND, ARP_SPEED, AMOUNT,
                                        PITCH_ENVELOPE, SPEED,     LENGTH,     PATTERN};

}  // namespace layout
