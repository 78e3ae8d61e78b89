// Instrument files on their own: what the writer writes reads back as the same instrument, and
// the reader refuses whole what is not an instrument file, saying why. And an instrument change
// recorded in the undo history is one step that undoes only what it changed.
#include <gtest/gtest.h>

#include <string>

#include "tracker/song/instrument_text.h"
#include "tracker/song/undo_history.h"

namespace {

// Passes the string's bytes with their exact length, so the reader sees embedded zero bytes and no
// terminator.
InstrumentRead Read(const std::string& text) {
  return ReadInstrumentText(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// A pad: every value away from 0, SWP and AMT packed into one element.
InstrumentValues Pad() {
  InstrumentValues values;
  // 5*16+15 = 95 holds SWP 5 and AMT 15; the writer puts them on two lines, "swp = 5" and "amt =
  // 15".
  values.params = {3, 6, 1, 5 * 16 + 15, 200, 2, 4, 7};
  values.description = u"Warm Pad äöü #1 = x";
  return values;
}

// A complete file: the magic line, a description, and nine named values, with SWP and AMT apart.
// Every refusal case changes one part of it.
const char kValid[] =
    "VEXA INSTRUMENT 1\n"
    "description = Soft Lead\n"
    "wav = 4\npwm = 0\ne2p = 0\nswp = 2\namt = 9\nenv = 120\nspd = 0\narp1 = 0\narp2 = 12\n";

TEST(InstrumentFile, WhatIsWrittenReadsBackAsTheSameInstrument) {
  // The three values cover a description with non-ASCII letters and '=' signs, the lowest values
  // with no description, and the highest values with leading spaces that must be kept.
  for (InstrumentValues values : {Pad(), InstrumentValues{{1, 0, 0, 0, 1, 0, 0, 0}, u""},
                                  InstrumentValues{{7, 15, 15, 255, 255, 15, 12, 12}, u"  Lead"}}) {
    const std::string text = InstrumentFileText(values);
    const InstrumentRead read = Read(text);
    ASSERT_TRUE(read.ok) << read.reason << "\n" << text;
    EXPECT_EQ(read.values, values) << text;
  }
  // The named values as written, one a line, the two nibbles of SWP and AMT apart.
  const std::string text = InstrumentFileText(Pad());
  EXPECT_EQ(text.substr(0, 18), "VEXA INSTRUMENT 1\n");
  EXPECT_NE(text.find("\nswp = 5\namt = 15\nenv = 200\n"), std::string::npos) << text;
  // The description is written as UTF-8 after the first " = ", and the '=' inside it stays.
  EXPECT_NE(text.find("\ndescription = Warm Pad \xC3\xA4\xC3\xB6\xC3\xBC #1 = x\n"),
            std::string::npos)
      << text;
}

TEST(InstrumentFile, HandWrittenFilesMayCommentReorderEndLinesWithCrLfAndStartWithAMark) {
  // Lines ending in CR LF, in any order, with blanks, '#' comments and spaces around '=' and the
  // value, and a last line with no line end, must all read.
  const InstrumentRead read = Read(
      "VEXA INSTRUMENT 1\r\n# a kick\r\n\r\narp2=0\r\n  env =  3 \r\nwav = 6\r\npwm = 0\r\n"
      "e2p = 15\r\nswp = 0\r\namt = 0\r\nspd = 0\r\narp1 = 0");
  ASSERT_TRUE(read.ok) << read.reason;
  // The fields are in file order (wav, pwm, e2p, swp and amt packed, env, spd, arp1, arp2), so e2p
  // 15 and env 3 land at indices 2 and 4.
  EXPECT_EQ(read.values.params, (std::array<int, 8>{6, 0, 15, 0, 3, 0, 0, 0}));
  EXPECT_EQ(read.values.description, u"") << "no description: an empty one";
  // Three bytes placed before the magic line must not stop the read.
  const InstrumentRead lead = Read(std::string("\xEF\xBB\xBF") + kValid);
  ASSERT_TRUE(lead.ok) << lead.reason;
  // swp 2 and amt 9 pack into 2*16+9 = 41.
  EXPECT_EQ(lead.values.params, (std::array<int, 8>{4, 0, 0, 2 * 16 + 9, 120, 0, 0, 12}));
  EXPECT_EQ(lead.values.description, u"Soft Lead");
}

TEST(InstrumentFile, RefusesWhatIsNotAnInstrumentFileAndSaysWhy) {
  const std::string valid = kValid;
  // Replaces the first match only; every call below uses text found in kValid.
  auto replaced = [&valid](const std::string& from, const std::string& to) {
    std::string text = valid;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    const char* what;
    std::string text;
    const char16_t* status;
    const char* reason;  // a part of the reason given
  } kCases[] = {
      {"empty", "", u"Not Instrument!", "first line"},
      {"a song file", "QNT1\x01\x04\x01....", u"Not Instrument!", "first line"},
      {"another version", replaced("INSTRUMENT 1", "INSTRUMENT 2"), u"Not Instrument!",
       "first line"},
      {"the magic indented", " " + valid, u"Not Instrument!", "first line"},
      {"Latin-1",
       replaced("Soft",
                "S\xF6"
                "ft"),
       u"Not Instrument!", "UTF-8"},
      {"an overlong slash", replaced("Soft", "\xC0\xAF"), u"Not Instrument!", "UTF-8"},
      {"a surrogate", replaced("Soft", "\xED\xA0\x80"), u"Not Instrument!", "UTF-8"},
      {"cut inside a character", valid + "# \xE2\x82", u"Not Instrument!", "UTF-8"},
      {"too large", valid + "#" + std::string(MAX_INSTRUMENT_FILE_BYTES, 'x'), u"File Too Large!",
       "larger"},
      {"a value missing", replaced("spd = 0\n", ""), u"Bad Instrument!", "spd is missing"},
      {"a value twice", valid + "wav = 4\n", u"Bad Instrument!", "line 12: wav is given twice"},
      {"a description twice", valid + "description = x\n", u"Bad Instrument!", "second"},
      {"an unknown name", valid + "volume = 3\n", u"Bad Instrument!", "unknown name \"volume\""},
      {"a line without =", valid + "wav 4\n", u"Bad Instrument!", "line 12"},
      {"WAV 0", replaced("wav = 4", "wav = 0"), u"Bad Instrument!",
       "wav = 0 is not a number "
       "from 1 to 7"},
      {"ENV 256", replaced("env = 120", "env = 256"), u"Bad Instrument!", "1 to 255"},
      {"ARP 13", replaced("arp2 = 12", "arp2 = 13"), u"Bad Instrument!", "0 to 12"},
      {"AMT 16", replaced("amt = 9", "amt = 16"), u"Bad Instrument!", "0 to 15"},
      {"a sign", replaced("pwm = 0", "pwm = -0"), u"Bad Instrument!", "pwm"},
      {"not a number", replaced("env = 120", "env = 1e2"), u"Bad Instrument!", "env"},
      {"no value", replaced("env = 120", "env ="), u"Bad Instrument!", "env"},
      {"a long number", replaced("env = 120", "env = 0000120"), u"Bad Instrument!", "env"},
      {"a long description", replaced("Soft Lead", "A description too long"), u"Bad Instrument!",
       "longer than 21"},
      {"a character the box refuses", replaced("Soft", "So\tft"), u"Bad Instrument!", "character"},
      {"a character the font lacks", replaced("Soft", "S\xC3\x9F"), u"Bad Instrument!",
       "character"},
  };
  // Every case must fail whole, with its status and a reason that contains the fragment.
  for (const auto& c : kCases) {
    const InstrumentRead read = Read(c.text);
    EXPECT_FALSE(read.ok) << c.what;
    EXPECT_EQ(read.status, c.status) << c.what;
    EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.what << ": " << read.reason;
    // Each status must fit the 15 characters of the status line.
    EXPECT_LE(read.status.size(), 15u) << "the status line shows 15 characters";
  }
}

TEST(InstrumentFile, PutAndTakeFromTheSongPadTheDescriptionLikeTheBox) {
  Song song;
  // PutInstrument pads the description to 21 characters, and InstrumentOf drops the padding again,
  // so the round trip equals Pad().
  PutInstrument(song, 3, Pad());
  EXPECT_EQ(song.descriptions[3].size(), 21u);
  // Param returns the packed element, 95, not the separate nibbles.
  EXPECT_EQ(song.Param(3, InstrumentParam::SWEEP), 5 * 16 + 15);
  EXPECT_EQ(InstrumentOf(song, 3), Pad());
  PutInstrument(song, 3, InstrumentValues{{1, 0, 0, 0, 1, 0, 0, 0}, u""});
  EXPECT_EQ(song.descriptions[3], u"") << "an empty description stays empty";
  // Slots 0, 16 and -1 lie outside 1 to 15; putting an instrument there leaves the table as it
  // was.
  for (int outside : {0, 16, -1}) {
    const Song before = song;
    PutInstrument(song, outside, Pad());
    EXPECT_EQ(song.instrumentTable, before.instrumentTable) << outside;
  }
}

TEST(UndoHistoryInstruments, AnInstrumentChangeIsOneStepThatUndoesOnlyWhatItChanged) {
  Song song;
  song.ClearPatterns();
  UndoHistory undo;
  // Reset takes the song as the base state before any step.
  undo.Reset(song);
  // A note typed but not recorded yet goes with the instrument change into the same step.
  WriteCell(song.notes[1], 0, u'q');
  // A snapshot of the instruments before the change; RecordInstruments compares it with the song
  // to decide whether there is a step.
  const UndoHistory::Instruments before = UndoHistory::Instruments::Of(song);
  PutInstrument(song, 2, Pad());
  ASSERT_TRUE(undo.RecordInstruments(before, song));
  // Recording with nothing changed returns false and adds no step.
  EXPECT_FALSE(undo.RecordInstruments(UndoHistory::Instruments::Of(song), song)) << "no change";
  EXPECT_EQ(undo.UndoSteps(), 1u);

  // A spinner changes another instrument afterwards: the undo leaves that alone.
  song.instrumentTable[8 * 5] = 4;
  // Undo restores slot 2 and the typed note, but element 40 keeps the 4 written after the step.
  ASSERT_TRUE(undo.Undo(song));
  EXPECT_EQ(InstrumentOf(song, 2), InstrumentValues());
  EXPECT_EQ(song.descriptions[2], u"");
  EXPECT_EQ(song.notes[1][0], u'.');
  EXPECT_EQ(song.instrumentTable[8 * 5], 4);
  ASSERT_TRUE(undo.Redo(song));
  EXPECT_EQ(InstrumentOf(song, 2), Pad());
  EXPECT_EQ(song.notes[1][0], u'q');
  // A pattern edit after it is a step of its own.
  WriteCell(song.notes[1], 1, u'w');
  // Record makes the pattern edit a step of its own, so undoing it leaves slot 2 as Pad().
  ASSERT_TRUE(undo.Record(song));
  ASSERT_TRUE(undo.Undo(song));
  EXPECT_EQ(InstrumentOf(song, 2), Pad());
}

}  // namespace
