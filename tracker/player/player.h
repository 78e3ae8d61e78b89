// The player: one tick per update, one row every speed ticks through the song's positions, the
// note trigger and the instrument effects, and the note preview of the editor. It reaches the
// sound only through Voices: tracker channel c plays voice A on audio channel c and voice B on
// audio channel c + 4.
#pragma once

#include <array>
#include <cmath>
#include <limits>

#include "runtime/text.h"
#include "tracker/player/voices.h"
#include "tracker/song/song.h"

// Single-precision constants of the note rate and the tick effects.
constexpr float SEMITONE_RATIO = 1.0594631f;  // the float nearest to the twelfth root of 2
constexpr float ENVELOPE_STEP = 0.1f;         // envelope growth per tick is ENVELOPE_STEP / ENV
constexpr float SLIDE_STEP = 0.005f;          // slide per tick is 8 * volume * SLIDE_STEP
constexpr float DETUNE_DIVISOR = 800.0f;      // voice B is detuned by PWM / DETUNE_DIVISOR

// Rates and gains handed to the sound device are always finite numbers: an infinite value (a
// pitch far beyond any audible range, from extreme instrument parameters of a loaded song)
// becomes the largest float of its sign, and NaN becomes 0.
inline float FiniteSoundValue(float value) {
  if (std::isnan(value)) return 0.0f;
  if (std::isinf(value)) {
    return value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
  }
  return value;
}

// The playback rate factor of a semitone relative to "C-2": 1.0594631f ^ s in double precision,
// rounded to single precision.
float SemitoneRate(double semitone);

// The player's state of one tracker channel.
struct VoiceState {
  float volume = 0;         // volume digit / 8 * the channel's enabled value
  float envelope = 0;       // decay amount, grows towards 1.0
  float pitchEnvelope = 0;  // copy of envelope used for envelope-to-pitch
  int sweepCounter = 0;
  int sweepDirection = 0;
  int arpStep = 0;
  float arpOffset = 0;
  float slide = 0;
  int note = 0;      // key code (0 to 28) of the sounding note
  int rowCode = 0;   // note cell code of the current row
  int lastCode = 0;  // note cell code of the previous row
  int rowInstrument = 0;
  int rowOctave = 0;
  int instrument = 0;
  // The instrument's parameters as they were at the last row naming it: a change of the
  // instrument while playing is heard from its next note. Until a row names one, the effects
  // read the table of instrument 0.
  std::array<int, INSTRUMENT_PARAMS> instrumentParams{};
  bool instrumentTaken = false;
  int octave = 0;
  float pwmDetune = 0;
  Waveform primarySound = Waveform::NONE;    // voice A's waveform; none until a row selects one
  Waveform secondarySound = Waveform::NONE;  // voice B's waveform
};

// The editor's note preview: the waveforms and detune of the current instrument, and one shared
// envelope, arpeggio and sweep for all eight voices.
struct PreviewState {
  Waveform primary = Waveform::NONE;
  Waveform secondary = Waveform::NONE;
  float detune = 0;
  float envelope = 0;
  float pitchEnvelope = 0;
  int arpStep = 0;
  float arpOffset = 0;
  int sweepCounter = 0;
  int sweepDirection = 0;
  // The tick of this update was made already, with a note started ahead of the update
  // (Player::TriggerNoteAhead): the update's own preview tick is left out once.
  bool tickedAhead = false;

  // A new previewed note starts its envelope, arpeggio and sweep from the beginning.
  void Restart() {
    arpStep = 0;
    sweepCounter = 0;
    envelope = 0;
  }
};

// A place in the song the player plays: a song position and a row of its pattern.
struct PlayPlace {
  int position = 0;
  int row = 0;
  bool operator==(const PlayPlace& other) const {
    return position == other.position && row == other.row;
  }
};

// What the player was playing at a moment between two ticks: the row heard (the last row
// processed) and the row due next, the ticks the row heard has run (1 to its length) and its
// length. Before the first row of a playback no row is heard yet.
struct PlayMoment {
  PlayPlace heard;
  PlayPlace next;
  int tick = 0;
  int rowTicks = 0;
  bool rowHeard = false;
};

// Whether a key pressed after the tick-th tick of a row of rowTicks ticks came in the row's last
// quarter. The key came somewhere between that tick and the next, taken as half a tick after it.
constexpr bool InLastQuarterOfRow(int tick, int rowTicks) {
  return rowTicks > 0 && 4LL * tick - 2 >= 3LL * rowTicks;
}

// The row a note played at a moment belongs to, as trackers quantise: the row heard, or the next
// row when the key came in the last quarter of the row heard (or before any row sounded).
constexpr PlayPlace QuantisedPlace(const PlayMoment& moment) {
  if (!moment.rowHeard || InLastQuarterOfRow(moment.tick, moment.rowTicks)) return moment.next;
  return moment.heard;
}

// One tick of an arpeggio: base note, first offset, second offset, SPD ticks each, the offsets
// scaled by AMT / 15. Shared by the channels' effects and the preview.
void StepArpeggio(int& step, float& offset, int spd, int arp1, int arp2, int amt);
// One tick of the pulse-width sweep: direction +1 for SWP ticks, then -1 for SWP ticks.
void StepSweep(int& counter, int& direction, int swp);

class Player {
 public:
  Player(const Song& song, Voices& voices) : song(song), sound(voices) {}

  // The playing position: the song position, the first cell of its pattern and the row in it;
  // the ticks counted in the row and the ticks it lasts. Only the player's own operations
  // change them.
  int SongPosition() const { return songPosition; }
  int PatternBase() const { return patternBase; }
  int RowOffset() const { return rowOffset; }
  int TickCounter() const { return tickCounter; }
  int RowTicks() const { return rowTicks; }
  // Per channel: 1 audible, 0 muted (its next row with a volume digit sounds at 0).
  std::array<float, 5> channelEnabled{{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
  // Solos channel c (1 to 4): it is audible and the other three are muted at once, their
  // volumes dropped to 0 as their next volume digit would, so their voices are silent from the
  // next tick. When c already sounds alone, all four become audible again (each from its next
  // row with a volume digit, as an unmuted channel).
  void SoloChannel(int c);
  // Whether channel c is the one audible channel (on, exactly 1) and the other three are off
  // (exactly 0): a solo, or three channels muted by hand.
  bool SoundsAlone(int c) const;
  std::array<VoiceState, 5> voices;
  PreviewState preview;

  // One tick: a row when the row's ticks have passed since the last one, then the effects. A
  // tick counter of 0 starts playing afresh: its first row comes at the song's speed.
  void Tick();
  void ProcessRow();
  void NextPosition();
  // The effects of one tick on the channels (1 to 4) marked to run, by default all four.
  void TickEffects(const std::array<bool, 5>& runs = {false, true, true, true, true});
  // The pattern base of the current position.
  void FollowPosition() { patternBase = song.PatternBaseAt(songPosition); }

  // The moves of the position the user makes; the player's position changes nowhere else.
  // Back to the first row of the first position (home, a load).
  void ToStart() {
    songPosition = 0;
    rowOffset = 0;
  }
  // Back to the top row of the position (the edit toggle).
  void ToTopRow() { rowOffset = 0; }
  // Playing starts afresh from the top row of the position, or of the first one.
  void StartPlaying(bool fromStart) {
    tickCounter = 0;
    if (fromStart) songPosition = 0;
    rowOffset = 0;
    looping = false;
  }
  // Loops the current position's pattern from a row (0 to 31): after its last row, or a
  // pattern end, it starts again at row 0 and the position never advances.
  void StartLooping(int fromRow) {
    tickCounter = 0;
    rowOffset = fromRow < 0 || fromRow >= ROWS_PER_PATTERN ? 0 : fromRow;
    looping = true;
  }
  // Playback ended: the next one plays the song on unless it loops again.
  void EndLoop() { looping = false; }
  bool Looping() const { return looping; }
  // The moment the keys pressed since the last update belong to: the player as it was before
  // this update's tick (a key is pressed between two updates).
  const PlayMoment& KeyMoment() const { return keyMoment; }
  // The place the player plays now: the row heard and the row due next.
  PlayMoment Moment() const;
  // The cell index of a place's row.
  int CellOf(const PlayPlace& place) const {
    return song.PatternBaseAt(place.position) + place.row;
  }
  // While not playing the ticks wait at 0, and the row is kept within the song's length.
  void HoldTicks() { tickCounter = 0; }
  void KeepRowInRange() {
    if (rowOffset >= song.lengthRows) rowOffset = 0;
    if (rowOffset < 0) rowOffset = song.lengthRows - ROWS_PER_PATTERN;
  }
  // One position back or on (Page Up and Page Down), within the order list.
  void StepPositionBack() {
    if (songPosition > 0) songPosition -= 1;
    FollowPosition();
  }
  void StepPositionOn() {
    if (songPosition < ORDER_LIST_SIZE - 1) songPosition += 1;
    FollowPosition();
  }
  // The row due after the row's ticks comes with the next tick instead.
  void PlayRowOnNextTick() { tickCounter = rowTicks > 0 ? rowTicks : song.speed; }
  // Puts the position at a song position and row, whatever they are (a tool's or a test's
  // starting point; a loaded song may hold any position).
  void MoveTo(int position, int row) {
    songPosition = position;
    rowOffset = row;
    FollowPosition();
  }

  // The one operation that starts, re-pitches or silences a tracker channel's two voices.
  void TriggerNote(Waveform primary, int semitone, int channel, int loop, Waveform secondary,
                   float detune, int volumeDigit, float arpOffset, int octave);
  // While the song plays: starts a note on a tracker channel at once, as a row holding the note
  // (key code, or a note off), the volume digit, the instrument and the octave digit would; the
  // channel's own rows take it over from its next note. When the note was written into the
  // cell of the row due next (writtenCell), that row does not start it a second time. Played
  // notes and notes recorded into the song sound through here alone.
  void PlayNoteNow(int channel, int code, int volumeDigit, int instrument, int octave,
                   int writtenCell = -1);
  // While the song plays: PlayNoteNow as soon as a note key (key, one character) is typed, ahead
  // of the update that reads it, with the channel's first effects tick made at once so that the
  // note is heard at its volume. The update's song tick then leaves the channel out once (its
  // row, if one is due, does not start over the note) and the update takes the start
  // (TakeAheadStart) instead of starting the note again: the channel's voices get the calls
  // they would get from the update, only earlier.
  void PlayNoteAhead(int channel, char16_t key, int code, int volumeDigit, int instrument,
                     int octave, int writtenCell = -1);
  // Stops audio channels 1, 2, 3, 4, 6, 5, 8, 7.
  void StopAllChannels();

  // The preview's tick while the song is not playing: every voice still sounding is shaped with
  // the instrument's envelope, arpeggio and sweep, tuned to the key at the edit octave.
  void PreviewTick(int instrument, int editOctave, const String& lastKey);

  // A note key sounded as soon as it is typed, ahead of the update that reads it: what that
  // update would do for the key (key, one character) on the channel (1 to 4) while the song
  // is not playing, now: the preview restarted, the note started and the preview's tick made.
  // The update that then reads the key takes the start (TakeAheadStart) instead of starting
  // the note again, and its preview tick is left out once, so the note's envelope, arpeggio
  // and sweep step exactly as for a key the update alone sounds.
  void TriggerNoteAhead(int channel, const String& key, int instrument, int editOctave);
  // Whether the key's note was started ahead on the channel and not yet taken: true once per
  // start.
  bool TakeAheadStart(int channel, char16_t key);
  // Drops what was started ahead and not taken by the update (it did not read the key as a
  // note: the mode changed or the cursor moved first); called at the end of every update.
  void ForgetAheadStarts();

 private:
  const Song& song;
  Voices& sound;
  int songPosition = 0;
  int patternBase = 0;
  int rowOffset = 0;
  int tickCounter = 0;
  // The ticks the current row lasts: the speed as the row started, so that a change of the
  // speed while playing applies from the next row; 0 until a row has started.
  int rowTicks = 0;
  // Per channel 1 to 4, the key whose note was started ahead of the update and not yet taken
  // by it; 0: none.
  std::array<char16_t, 5> aheadKeys{};
  // Per channel 1 to 4, whether a note started ahead had its first effects tick already: the
  // next song tick leaves the channel out.
  std::array<bool, 5> tickedAhead{};
  bool looping = false;
  // The row processed last, and the moment before the last tick.
  PlayPlace heard;
  PlayMoment keyMoment;
  // Per channel, the cell whose note already sounded when it was written (-1: none); the row due
  // next leaves that note as it is.
  std::array<int, 5> soundedCell{{-1, -1, -1, -1, -1}};
};
