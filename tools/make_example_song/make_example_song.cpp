// Writes the example song: four positions (patterns 0, 1, 0, 2) in A minor over the chords
// Am F C G, with a triangle lead, a swept ramp-and-saw bass, arpeggiated chords and a drum
// channel of a pitch-dropping kick and a noise snare. It is written with the tracker's own song
// text, so it is exactly what the tracker saves.
//
//   make_example_song OUT
#include <cstdio>
#include <initializer_list>
#include <string>

#include "runtime/text.h"
#include "tracker/song/song.h"
#include "tracker/song/song_text.h"

namespace {

// A note of a channel: the row in its pattern, the note's key on the German piano layout ("y"
// is C, "s" C#, … "m" B), its octave digit, volume digit and instrument.
struct Note {
  int row;
  char key;
  int octave;
  int volume;
  int instrument;
};

char HexDigit(int value) {
  return "0123456789abcdef"[value & 15];
}

void Put(Song& song, int channel, int pattern, const Note& note) {
  const int cell = pattern * ROWS_PER_PATTERN + note.row;
  WriteCell(song.notes[channel], cell, static_cast<char16_t>(note.key));
  WriteCell(song.volumes[channel], cell, static_cast<char16_t>(HexDigit(note.volume)));
  WriteCell(song.instruments[channel], cell, static_cast<char16_t>(HexDigit(note.instrument)));
  WriteCell(song.octaves[channel], cell, static_cast<char16_t>('0' + note.octave));
}

void PutAll(Song& song, int channel, int pattern, std::initializer_list<Note> notes) {
  for (const Note& note : notes) Put(song, channel, pattern, note);
}

// The eight table elements of an instrument, in the order of InstrumentParam.
void SetInstrument(Song& song, int instrument, std::initializer_list<int> params,
                   const char* description) {
  int k = 0;
  for (int value : params) song.instrumentTable[INSTRUMENT_PARAMS * instrument + k++] = value;
  song.descriptions[instrument] = FromLatin1(description);
}

enum Instrument { LEAD = 1, BASS, MINOR_CHORD, MAJOR_CHORD, KICK, SNARE };

// The chords of a pattern, eight rows each: an arpeggio from the root on channel 3, the root
// twice on the bass of channel 2.
struct Chord {
  char key;
  int octave;
  bool minor;
};

void PutChords(Song& song, int pattern, const Chord (&chords)[4]) {
  for (int k = 0; k < 4; ++k) {
    const Chord& c = chords[k];
    Put(song, 3, pattern, {8 * k, c.key, c.octave, 4, c.minor ? MINOR_CHORD : MAJOR_CHORD});
    Put(song, 2, pattern, {8 * k, c.key, c.octave - 1, 7, BASS});
    Put(song, 2, pattern, {8 * k + 4, c.key, c.octave - 1, 5, BASS});
  }
}

// Kick on the beats, snare between them.
void PutDrums(Song& song, int pattern) {
  for (int beat = 0; beat < 4; ++beat) {
    Put(song, 4, pattern, {8 * beat, 'y', 1, 8, KICK});
    Put(song, 4, pattern, {8 * beat + 4, 'y', 2, 5, SNARE});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_song OUT\n");
    return 1;
  }
  Song song;
  song.ClearPatterns();
  song.name = u"example.dat";
  song.speed = 4;
  song.lengthRows = 4 * ROWS_PER_PATTERN;
  song.orderList[0] = 0;
  song.orderList[1] = 1;
  song.orderList[2] = 0;
  song.orderList[3] = 2;

  //                          WAV PWM E2P SWP*16+AMT ENV SPD ARP ARP
  SetInstrument(song, LEAD, {4, 0, 0, 0, 5, 0, 0, 0}, "lead triangle");
  SetInstrument(song, BASS, {3, 5, 0, 3 * 16, 6, 0, 0, 0}, "bass swept saw");
  SetInstrument(song, MINOR_CHORD, {1, 3, 0, 15, 8, 1, 3, 7}, "minor arpeggio");
  SetInstrument(song, MAJOR_CHORD, {1, 3, 0, 15, 8, 1, 4, 7}, "major arpeggio");
  SetInstrument(song, KICK, {4, 0, 1, 0, 2, 0, 0, 0}, "kick");
  SetInstrument(song, SNARE, {7, 0, 0, 0, 1, 0, 0, 0}, "snare");

  const Chord verse[4] = {{'n', 1, true}, {'v', 1, false}, {'y', 2, false}, {'b', 1, false}};
  const Chord ending[4] = {{'n', 1, true}, {'v', 1, false}, {'b', 1, false}, {'n', 1, true}};
  PutChords(song, 0, verse);
  PutChords(song, 1, verse);
  PutChords(song, 2, ending);
  for (int pattern = 0; pattern < 3; ++pattern) PutDrums(song, pattern);

  PutAll(song, 1, 0,
         {{0, 'n', 2, 6, LEAD},
          {2, 'y', 3, 6, LEAD},
          {4, 'c', 3, 6, LEAD},
          {6, 'x', 3, 5, LEAD},
          {8, 'y', 3, 6, LEAD},
          {11, 'n', 2, 5, LEAD},
          {14, 'v', 2, 6, LEAD},
          {16, 'b', 2, 6, LEAD},
          {18, 'y', 3, 6, LEAD},
          {20, 'c', 3, 6, LEAD},
          {24, 'x', 3, 6, LEAD},
          {26, 'm', 2, 5, LEAD},
          {28, 'b', 2, 6, LEAD}});
  PutAll(song, 1, 1,
         {{0, 'c', 3, 6, LEAD},
          {2, 'x', 3, 5, LEAD},
          {4, 'y', 3, 6, LEAD},
          {6, 'm', 2, 5, LEAD},
          {8, 'n', 2, 6, LEAD},
          {12, 'y', 3, 6, LEAD},
          {16, 'c', 3, 6, LEAD},
          {18, 'b', 3, 6, LEAD},
          {20, 'c', 3, 6, LEAD},
          {24, 'x', 3, 6, LEAD},
          {28, 'm', 2, 6, LEAD}});
  PutAll(song, 1, 2,
         {{0, 'n', 2, 6, LEAD},
          {4, 'y', 3, 6, LEAD},
          {8, 'c', 3, 6, LEAD},
          {12, 'n', 3, 5, LEAD},
          {16, 'b', 3, 6, LEAD},
          {20, 'c', 3, 6, LEAD},
          {24, 'n', 2, 8, LEAD}});

  const std::string bytes = EncodeUtf8(BuildSongText(song));
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "make_example_song: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
