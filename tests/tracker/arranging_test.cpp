// Inserting and deleting rows of a pattern, and inserting, deleting and cloning song positions,
// on the song alone.
#include <gtest/gtest.h>

#include <string>

#include "tracker/song/pattern_rows.h"
#include "tracker/song/song.h"
#include "tracker/song/song_positions.h"

namespace {

// Rows 0 to 31 of a pattern as written into a channel's notes and volumes below.
const std::string kNotes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
const std::string kVolumes = "123456789ABCDEF123456789ABCDEF12";

// The empty song with pattern 1 filled in every channel: the notes and volumes above, the
// channel's number as instrument and octave. Patterns 0 and 2 around it hold "x" and "9".
Song FilledSong() {
  Song song;
  song.ClearPatterns();
  for (size_t c = 1; c <= 4; ++c) {
    for (int r = 0; r < ROWS_PER_PATTERN; ++r) {
      const size_t at = static_cast<size_t>(r);
      WriteCell(song.notes[c], ROWS_PER_PATTERN + r, static_cast<char16_t>(kNotes[at]));
      WriteCell(song.volumes[c], ROWS_PER_PATTERN + r, static_cast<char16_t>(kVolumes[at]));
      WriteCell(song.instruments[c], ROWS_PER_PATTERN + r, static_cast<char16_t>(u'0' + c));
      WriteCell(song.octaves[c], ROWS_PER_PATTERN + r, static_cast<char16_t>(u'0' + c));
      WriteCell(song.notes[c], r, u'x');
      WriteCell(song.volumes[c], 2 * ROWS_PER_PATTERN + r, u'9');
    }
  }
  return song;
}

// 32 cells of a column from a cell on, as text.
std::string Cells(const String& column, int first) {
  std::string text;
  for (int i = first; i < first + ROWS_PER_PATTERN; ++i) text += static_cast<char>(column[i]);
  return text;
}

TEST(PatternRows, InsertAndDeleteMoveWholeCellsOfTheChosenChannelsWithinThePattern) {
  struct Case {
    const char* name;
    bool insert;
    int row;
    int firstChannel, lastChannel;
    std::string notes, volumes;  // pattern 1 of the channels acted on afterwards
    std::string instrument;      // the channel's digit moved like the rest, empty filled with 0
  };
  const Case cases[] = {
      {"insert at the first row", true, 0, 2, 2, ".ABCDEFGHIJKLMNOPQRSTUVWXYZ01234",
       "0123456789ABCDEF123456789ABCDEF1", "0"},
      {"insert in the middle", true, 5, 3, 3, "ABCDE.FGHIJKLMNOPQRSTUVWXYZ01234",
       "1234506789ABCDEF123456789ABCDEF1", "5"},
      {"insert at the last row", true, 31, 1, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234.",
       "123456789ABCDEF123456789ABCDEF10", "31"},
      {"insert in all four channels", true, 10, 1, 4, "ABCDEFGHIJ.KLMNOPQRSTUVWXYZ01234",
       "123456789A0BCDEF123456789ABCDEF1", "10"},
      {"delete the first row", false, 0, 4, 4, "BCDEFGHIJKLMNOPQRSTUVWXYZ012345.",
       "23456789ABCDEF123456789ABCDEF120", "31"},
      {"delete in the middle", false, 5, 2, 2, "ABCDEGHIJKLMNOPQRSTUVWXYZ012345.",
       "12345789ABCDEF123456789ABCDEF120", "31"},
      {"delete the last row", false, 31, 1, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234.",
       "123456789ABCDEF123456789ABCDEF10", "31"},
      {"delete in all four channels", false, 20, 1, 4, "ABCDEFGHIJKLMNOPQRSTVWXYZ012345.",
       "123456789ABCDEF12345789ABCDEF120", "31"},
      {"a row below the pattern", true, 32, 1, 4, kNotes, kVolumes, ""},
      {"a row above the pattern", false, -1, 1, 4, kNotes, kVolumes, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Song song = FilledSong();
    if (c.insert) {
      InsertPatternRow(song, ROWS_PER_PATTERN, c.row, c.firstChannel, c.lastChannel);
    } else {
      DeletePatternRow(song, ROWS_PER_PATTERN, c.row, c.firstChannel, c.lastChannel);
    }
    for (int ch = 1; ch <= 4; ++ch) {
      SCOPED_TRACE(testing::Message() << "channel " << ch);
      const size_t k = static_cast<size_t>(ch);
      const bool acted = ch >= c.firstChannel && ch <= c.lastChannel;
      EXPECT_EQ(Cells(song.notes[k], ROWS_PER_PATTERN), acted ? c.notes : kNotes);
      EXPECT_EQ(Cells(song.volumes[k], ROWS_PER_PATTERN), acted ? c.volumes : kVolumes);
      // The emptied row's instrument and octave are "0", the others keep the channel's digit.
      const std::string digits = Cells(song.instruments[k], ROWS_PER_PATTERN);
      EXPECT_EQ(digits, Cells(song.octaves[k], ROWS_PER_PATTERN));
      if (acted && !c.instrument.empty()) {
        const size_t empty = static_cast<size_t>(std::stoi(c.instrument));
        EXPECT_EQ(digits, std::string(empty, char('0' + ch)) + "0" +
                              std::string(ROWS_PER_PATTERN - 1 - empty, char('0' + ch)));
      } else {
        EXPECT_EQ(digits, std::string(ROWS_PER_PATTERN, char('0' + ch)));
      }
      // The patterns before and after are untouched.
      EXPECT_EQ(Cells(song.notes[k], 0), std::string(ROWS_PER_PATTERN, 'x'));
      EXPECT_EQ(Cells(song.volumes[k], 2 * ROWS_PER_PATTERN), std::string(ROWS_PER_PATTERN, '9'));
      EXPECT_EQ(song.notes[k].size(), static_cast<size_t>(COLUMN_CELLS));
    }
  }
}

TEST(PatternRows, AShortColumnKeepsItsLength) {
  Song song;
  song.ClearPatterns();
  song.notes[1] = u"ABCDEFGHIJ";  // a column of an old file, ending inside pattern 0
  InsertPatternRow(song, 0, 2, 1, 1);
  EXPECT_EQ(song.notes[1], u"AB.CDEFGHI");
  DeletePatternRow(song, 0, 0, 1, 1);
  EXPECT_EQ(song.notes[1], u"B.CDEFGHI.");
  DeletePatternRow(song, 0, 12, 1, 1);  // past the column's end
  EXPECT_EQ(song.notes[1], u"B.CDEFGHI.");
}

// An order list as text: the first entries, "3 1 4".
std::string Order(const Song& song, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    if (k > 0) text += ' ';
    text += std::to_string(song.orderList[static_cast<size_t>(k)]);
  }
  return text;
}

TEST(SongPositions, InsertAndDeleteKeepTheSongsLengthInStepInsideTheSong) {
  struct Case {
    const char* name;
    bool insert;
    int position;
    int positionsBefore;
    std::string order;  // the first six entries afterwards (before: 3 1 4 1 5 9)
    int positionsAfter;
  };
  const Case cases[] = {
      {"insert at the first position", true, 0, 3, "0 3 1 4 1 5", 4},
      {"insert at the last position of the song", true, 2, 3, "3 1 0 4 1 5", 4},
      {"insert at the song's end", true, 3, 3, "3 1 4 0 1 5", 3},
      {"insert past the song's end", true, 5, 3, "3 1 4 1 5 0", 3},
      {"insert into the longest song", true, 1, MAX_SONG_POSITIONS, "3 0 1 4 1 5",
       MAX_SONG_POSITIONS},
      {"delete the first position", false, 0, 3, "1 4 1 5 9 0", 2},
      {"delete the song's last position", false, 2, 3, "3 1 1 5 9 0", 2},
      {"delete at the song's end", false, 3, 3, "3 1 4 5 9 0", 3},
      {"delete the only position", false, 0, 1, "1 4 1 5 9 0", 1},
      {"a position outside the order list", false, ORDER_LIST_SIZE, 3, "3 1 4 1 5 9", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Song song;
    song.ClearPatterns();
    const int start[] = {3, 1, 4, 1, 5, 9};
    for (size_t k = 0; k < 6; ++k) song.orderList[k] = start[k];
    song.orderList[ORDER_LIST_SIZE - 1] = 7;
    song.lengthRows = c.positionsBefore * ROWS_PER_PATTERN;
    if (c.insert) {
      InsertPosition(song, c.position);
    } else {
      DeletePosition(song, c.position);
    }
    EXPECT_EQ(Order(song, 6), c.order);
    EXPECT_EQ(SongPositions(song), c.positionsAfter);
    // The list keeps its size: an insert loses the last entry, a delete frees it as 0.
    const bool moved = c.position < ORDER_LIST_SIZE;
    EXPECT_EQ(song.orderList[ORDER_LIST_SIZE - 1], moved ? 0 : 7);
  }
}

TEST(SongPositions, AClonePlacesACopyInTheLowestFreeEmptyPatternAfterThePosition) {
  Song song;
  song.ClearPatterns();
  song.orderList[0] = 0;
  song.orderList[1] = 2;
  song.orderList[2] = 0;
  song.orderList[40] = 3;  // a pattern parked past the song's end is not free
  song.lengthRows = 3 * ROWS_PER_PATTERN;
  WriteCell(song.notes[3], 2 * ROWS_PER_PATTERN + 7, u'q');
  WriteCell(song.volumes[3], 2 * ROWS_PER_PATTERN + 7, u'A');
  WriteCell(song.instruments[4], 2 * ROWS_PER_PATTERN + 31, u'5');
  WriteCell(song.octaves[1], 2 * ROWS_PER_PATTERN, u'2');
  WriteCell(song.volumes[2], 4 * ROWS_PER_PATTERN + 3, u'9');  // pattern 4 holds a cell
  // Pattern 1 is named by no position and empty: the first free one.
  EXPECT_EQ(FreePattern(song), 1);
  EXPECT_EQ(ClonePosition(song, 1), 1);
  EXPECT_EQ(Order(song, 5), "0 2 1 0 0");
  EXPECT_EQ(SongPositions(song), 4);
  for (size_t c = 1; c <= 4; ++c) {
    EXPECT_EQ(Cells(song.notes[c], ROWS_PER_PATTERN), Cells(song.notes[c], 2 * ROWS_PER_PATTERN));
    EXPECT_EQ(Cells(song.volumes[c], ROWS_PER_PATTERN),
              Cells(song.volumes[c], 2 * ROWS_PER_PATTERN));
    EXPECT_EQ(Cells(song.instruments[c], ROWS_PER_PATTERN),
              Cells(song.instruments[c], 2 * ROWS_PER_PATTERN));
    EXPECT_EQ(Cells(song.octaves[c], ROWS_PER_PATTERN),
              Cells(song.octaves[c], 2 * ROWS_PER_PATTERN));
  }
  // 0 to 3 are named now and 4 holds a cell: the next clone goes to 5. Cloning the song's last
  // position makes the song one longer too.
  EXPECT_EQ(ClonePosition(song, 3), 5);
  EXPECT_EQ(Order(song, 6), "0 2 1 0 5 0");
  EXPECT_EQ(SongPositions(song), 5);
  EXPECT_EQ(song.notes[1][5 * ROWS_PER_PATTERN], u'.');

  // Every pattern named or written: none is free, and nothing changes.
  for (int p = 0; p < PATTERN_COUNT; ++p) WriteCell(song.notes[2], p * ROWS_PER_PATTERN, u'y');
  const Song before = song;
  EXPECT_EQ(FreePattern(song), -1);
  EXPECT_EQ(ClonePosition(song, 0), -1);
  EXPECT_EQ(song.orderList, before.orderList);
  EXPECT_EQ(song.notes, before.notes);
  EXPECT_EQ(song.lengthRows, before.lengthRows);
}

}  // namespace
