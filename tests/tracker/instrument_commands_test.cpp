// The instrument keys on the tracker: Ctrl+Shift+S saves the current instrument to a file,
// Ctrl+Shift+O loads one into the current instrument as one undo step of unsaved work, and
// Ctrl+Shift+I takes the fifteen instruments of another song file while the patterns stay; the
// desktop's dialogs choose the files, and without them the status line stands in. What cannot
// be loaded changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "runtime/key_codes.h"
#include "tests/support/fakes/fake_tracker.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tracker_setup.h"
#include "tracker/input/layout.h"
#include "tracker/song/instrument_text.h"
#include "tracker/song/song_text.h"

namespace {

// Gives TempFolder::Write the bytes of a string, one byte per char, so the files on disk are
// exactly the text built in the test.
std::vector<unsigned char> BytesOf(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

// Reads in binary mode so the comparison sees the bytes as written, with any line endings
// unchanged.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fourth value packs two nibbles as high*16+low: 3*16+15 = 63 holds SWP 3 and AMT 15.
const InstrumentValues kLead{{4, 2, 0, 3 * 16 + 15, 90, 2, 4, 7}, u"Bright Lead"};

// Each fixture owns a temporary folder whose "data" folder is the tracker's root. Saves and loads
// therefore stay inside it, and fixtures never see each other's files.
struct InstrumentFixture {
  TempFolder folder;
  // Members are built in declaration order, so folder exists and folder.Path() is valid when the
  // tracker is built here.
  FakeTracker t{folder.Path() + "/data"};
  Tracker& e = t.tracker;

  // The two folders must exist before a dialog proposes a path in them or a file is written there.
  InstrumentFixture() {
    folder.MakeFolder("data/instruments");
    folder.MakeFolder("data/songs");
    // One update first, as a running program has had: the spinners bring the values in range.
    t.Update();
  }
  // Absolute path for checking files on disk; the dialogs propose paths relative to the root, such
  // as "data/instruments/".
  std::string InstrumentPath(const std::string& name) const {
    return folder.Path() + "/data/instruments/" + name;
  }
  // The chord as the window delivers it: Ctrl and Shift down, the key pressed, one update.
  void CtrlShift(int key) {
    // Keys are released in reverse order and then one more update runs, so the next command starts
    // with no key held.
    t.PressKey(KEY_CONTROL);
    t.PressKey(KEY_SHIFT);
    t.PressKey(key);
    t.Update();
    t.ReleaseKey(key);
    t.ReleaseKey(KEY_SHIFT);
    t.ReleaseKey(KEY_CONTROL);
    t.Update();
  }
  // Used for Ctrl+Z (undo) and Ctrl+Y (redo).
  void CtrlKey(int key) {
    t.PressKey(KEY_CONTROL);
    t.PressKey(key);
    t.Update();
    t.ReleaseKey(key);
    t.ReleaseKey(KEY_CONTROL);
    t.Update();
  }
  // Types a description for the current instrument into its box, after what it holds.
  void Describe(const std::string& text) {
    // The click puts the focus in the box; Enter after the typed characters commits them, and the
    // update lets the tracker take them in.
    t.ClickAndUpdate(500, 129);
    for (char c : text) t.TypeChar(c);
    t.TypeChar(CHAR_ENTER);
    t.Update();
  }
};

TEST(InstrumentCommands, LoadingIntoTheCurrentInstrumentIsOneUndoStepOfUnsavedWork) {
  InstrumentFixture f;
  f.folder.Write("data/instruments/lead.vxi", BytesOf(InstrumentFileText(kLead)));
  // Slot 4 is given values unlike kLead and marked saved, so a load is seen to change it, to make
  // the song unsaved, and to undo back to the saved state.
  f.t.SetInstrument(4, {1, 0, 0, 0, 10, 0, 0, 0});
  TrackerSetup::Editor(f.e).ChooseInstrument(4);
  f.t.Update();
  TrackerSetup::Changes(f.e).MarkSaved(TrackerSetup::Song(f.e));
  const Song before = TrackerSetup::Song(f.e);

  // The fake answers the next file chooser with this absolute path.
  f.t.dialogs.AnswerFile(FromLatin1(f.InstrumentPath("lead.vxi")));
  f.CtrlShift('O');
  ASSERT_EQ(f.t.dialogs.calls.size(), 1u);
  const FakeSongDialogs::Call& chooser = f.t.dialogs.calls[0];
  EXPECT_FALSE(chooser.save);
  EXPECT_EQ(chooser.initialPath, u"data/instruments/");
  EXPECT_EQ(chooser.filter, u"Instruments:vxi");
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Instr. Loaded");
  EXPECT_EQ(InstrumentOf(TrackerSetup::Song(f.e), 4), kLead);
  // "Bright Lead" has 11 characters and is stored padded to 21. InstrumentOf still equals kLead,
  // so reading it back drops the padding.
  EXPECT_EQ(TrackerSetup::Song(f.e).descriptions[4].size(), 21u)
      << "padded as the description box pads";
  EXPECT_TRUE(f.e.Unsaved());
  // Only the current instrument changed.
  for (int i = 0; i <= 31; ++i) {
    if (i != 4) {
      EXPECT_EQ(InstrumentOf(TrackerSetup::Song(f.e), i), InstrumentOf(before, i)) << i;
    }
  }

  // Undo restores the values and the description. Because the song then matches what was marked
  // saved, Unsaved turns false again, and redo reapplies the whole load.
  f.CtrlKey('Z');
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Edit Undone");
  EXPECT_EQ(InstrumentOf(TrackerSetup::Song(f.e), 4), InstrumentOf(before, 4));
  EXPECT_EQ(TrackerSetup::Song(f.e).descriptions[4], before.descriptions[4]);
  EXPECT_FALSE(f.e.Unsaved()) << "undone, the song is its file again";
  f.CtrlKey('Y');
  EXPECT_EQ(InstrumentOf(TrackerSetup::Song(f.e), 4), kLead);
}

TEST(InstrumentCommands, WhatCannotBeLoadedChangesNothing) {
  InstrumentFixture f;
  f.folder.Write("data/instruments/bad.vxi", BytesOf("VEXA INSTRUMENT 1\nwav = 9\n"));
  f.folder.Write("data/instruments/song.vxi", BytesOf("QNT1\x01\x04\x01"));
  // A folder with an instrument file's name, for the "Not a File!" case.
  f.folder.MakeFolder("data/instruments/folder.vxi");
  const struct {
    const char* file;  // nullptr: the chooser is cancelled
    const char16_t* status;
    const char* explained;  // a part of what the terminal is told; nullptr: nothing
  } kCases[] = {
      {nullptr, u"Standby...", nullptr},
      {"bad.vxi", u"Bad Instrument!", "line 2: wav = 9 is not a number from 1 to 7"},
      {"song.vxi", u"Not Instrument!", "not an instrument file"},
      {"missing.vxi", u"Loading Failed!", nullptr},
      {"folder.vxi", u"Not a File!", nullptr},
  };
  for (const auto& c : kCases) {
    const std::string what = c.file ? c.file : "cancelled";
    // The status is reset before each case; a cancelled chooser must leave it unchanged, so the
    // cancelled row expects "Standby...".
    TrackerSetup::Status(f.e).text = u"Standby...";
    // Messages for the terminal pile up across cases, so they are cleared to count only this
    // case's.
    f.t.dialogs.explained.clear();
    const Song before = TrackerSetup::Song(f.e);
    // An equal undo depth afterwards shows that a refused load recorded no step.
    const size_t steps = TrackerSetup::Undo(f.e).UndoSteps();
    if (c.file) f.t.dialogs.AnswerFile(FromLatin1(f.InstrumentPath(c.file)));
    f.CtrlShift('O');
    EXPECT_EQ(TrackerSetup::Status(f.e).text, c.status) << what;
    EXPECT_TRUE(SameMusic(TrackerSetup::Song(f.e), before)) << what;
    EXPECT_FALSE(f.e.Unsaved()) << what;
    EXPECT_EQ(TrackerSetup::Undo(f.e).UndoSteps(), steps) << what;
    // Only the rows with a reason check the terminal: exactly one message, containing that
    // fragment.
    if (c.explained) {
      ASSERT_EQ(f.t.dialogs.explained.size(), 1u) << what;
      EXPECT_NE(f.t.dialogs.explained[0].find(c.explained), std::string::npos)
          << f.t.dialogs.explained[0];
    }
  }
}

TEST(InstrumentCommands, SavingWritesTheCurrentInstrumentWhereTheSaveBoxSays) {
  InstrumentFixture f;
  // Slot 2 is made current first, because Describe types into the box of the current instrument.
  TrackerSetup::Editor(f.e).ChooseInstrument(2);
  f.t.SetInstrument(2, kLead.params);
  f.Describe("Bright Lead");
  // Marked saved after describing, so a false Unsaved afterwards shows that saving an instrument
  // leaves the song as saved.
  TrackerSetup::Changes(f.e).MarkSaved(TrackerSetup::Song(f.e));
  // The answer has no extension; the file lands as "mine.vxi".
  f.t.dialogs.AnswerFile(FromLatin1(f.InstrumentPath("mine")));
  f.CtrlShift('S');
  ASSERT_EQ(f.t.dialogs.calls.size(), 1u);
  EXPECT_TRUE(f.t.dialogs.calls[0].save);
  EXPECT_EQ(f.t.dialogs.calls[0].initialPath, u"data/instruments/Bright Lead.vxi")
      << "the description proposed as the name";
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Instr. Saved");
  EXPECT_EQ(ReadFile(f.InstrumentPath("mine.vxi")), InstrumentFileText(kLead))
      << "the extension added";
  EXPECT_FALSE(f.e.Unsaved()) << "saving an instrument changes nothing of the song";

  // No answer is queued, so the save box counts as cancelled and nothing is written.
  f.CtrlShift('S');  // cancelled
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Not Saved...");
}

TEST(InstrumentCommands, WithoutDialogsTheDescriptionNamesTheFile) {
  InstrumentFixture f;
  // With no dialogs, the description of the current instrument (slot 1 here) names the file in
  // data/instruments.
  f.t.dialogs.canShow = false;
  f.t.SetInstrument(1, kLead.params);
  // Slot 1 has no description yet, so saving asks for one and writes nothing.
  f.CtrlShift('S');
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Describe It...");
  // A name that climbs out of the folder, starts with a dot or contains a slash is refused, for
  // both saving and loading.
  for (const char* odd : {"../up", ".hidden", "a/b"}) {
    TrackerSetup::Song(f.e).descriptions[1] = FromLatin1(odd);
    f.CtrlShift('S');
    EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Invalid Name!") << odd;
    f.CtrlShift('O');
    EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Invalid Name!") << odd;
  }
  // Cleared because Describe appends to what the box holds; this way the name is exactly "Bright
  // Lead".
  TrackerSetup::Song(f.e).descriptions[1].clear();
  f.Describe("Bright Lead");
  f.CtrlShift('S');
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Instr. Saved");
  EXPECT_EQ(ReadFile(f.InstrumentPath("Bright Lead.vxi")), InstrumentFileText(kLead));

  // An existing file is replaced only when the key comes again.
  f.t.SetInstrument(1, {5, 0, 0, 0, 1, 0, 0, 0});
  // The file exists now, so the first press only warns and leaves it untouched; the press right
  // after overwrites it.
  f.CtrlShift('S');
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Exists! Again?");
  EXPECT_EQ(ReadFile(f.InstrumentPath("Bright Lead.vxi")), InstrumentFileText(kLead));
  f.CtrlShift('S');
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Instr. Saved");
  // The file is compared with the instrument as the song now holds it.
  const InstrumentValues changed = InstrumentOf(TrackerSetup::Song(f.e), 1);
  EXPECT_EQ(ReadFile(f.InstrumentPath("Bright Lead.vxi")), InstrumentFileText(changed));

  // Loading takes the file the description names into the current instrument.
  f.folder.Write("data/instruments/Bright Lead.vxi", BytesOf(InstrumentFileText(kLead)));
  // The file was rewritten with kLead, so the load is seen to replace the changed values in slot
  // 1.
  f.CtrlShift('O');
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Instr. Loaded");
  EXPECT_EQ(InstrumentOf(TrackerSetup::Song(f.e), 1), kLead);
}

TEST(InstrumentCommands, TakingAnotherSongsInstrumentsKeepsThePatternsAndIsOneStep) {
  InstrumentFixture f;
  // A separate tracker whose song file supplies the instruments to take.
  FakeTracker other;
  for (int i = 0; i <= 15; ++i) {
    // The values vary with i so every slot differs; i = 3 gives {4, 3, 0, 49, 13, 1, 3, 9}. Slot 0
    // is set too but must not be taken.
    other.SetInstrument(i, {1 + i % 7, i, 0, i * 16 + 1, 10 + i, 1, i % 13, 12 - i % 13});
    TrackerSetup::Song(other.tracker).descriptions[static_cast<size_t>(i)] =
        u"other " + IntToText(i);
  }
  f.folder.Write("data/songs/other.dat",
                 BytesOf(EncodeUtf8(BuildSongText(TrackerSetup::Song(other.tracker)))));
  // The song text cut to its first 600 characters: it starts like a song but is incomplete.
  f.folder.Write(
      "data/songs/short.dat",
      BytesOf(EncodeUtf8(BuildSongText(TrackerSetup::Song(other.tracker)).substr(0, 600))));
  f.folder.Write("data/songs/text.dat", BytesOf("Hello, this is not a song at all..."));
  // A note in the pattern and the values of slot 0, both of which the import must leave alone.
  f.t.WriteRow(1, 0, "q812");
  f.t.SetInstrument(0, {2, 2, 2, 2, 2, 2, 2, 2});
  TrackerSetup::Changes(f.e).MarkSaved(TrackerSetup::Song(f.e));
  const Song before = TrackerSetup::Song(f.e);

  // Each refusal reports "Not a Song!" and changes no music.
  for (const char* refused : {"short.dat", "text.dat"}) {
    f.t.dialogs.AnswerFile(FromLatin1(f.folder.Path() + "/data/songs/" + refused));
    f.CtrlShift('I');
    EXPECT_EQ(TrackerSetup::Status(f.e).text, u"Not a Song!") << refused;
    EXPECT_TRUE(SameMusic(TrackerSetup::Song(f.e), before)) << refused;
  }

  f.t.dialogs.AnswerFile(FromLatin1(f.folder.Path() + "/data/songs/other.dat"));
  f.CtrlShift('I');
  // The chooser for a song to take from opens in the songs folder.
  EXPECT_EQ(f.t.dialogs.calls.back().initialPath, u"data/songs/");
  EXPECT_EQ(TrackerSetup::Status(f.e).text, u"15 Instr. Taken");
  for (int i = 1; i <= 15; ++i) {
    EXPECT_EQ(InstrumentOf(TrackerSetup::Song(f.e), i),
              InstrumentOf(TrackerSetup::Song(other.tracker), i))
        << i;
  }
  EXPECT_EQ(InstrumentOf(TrackerSetup::Song(f.e), 0), InstrumentOf(before, 0))
      << "instrument 0 stays";
  EXPECT_EQ(TrackerSetup::Song(f.e).notes, before.notes);
  EXPECT_TRUE(f.e.Unsaved());
  f.CtrlKey('Z');
  EXPECT_TRUE(SameMusic(TrackerSetup::Song(f.e), before)) << "one step undoes all fifteen";
}

// An instrument saved, loaded into another slot and saved in a song gives the same song file as
// the same values set by hand in that slot.
TEST(InstrumentCommands, ALoadedInstrumentSavesTheSameSongAsOneSetByHand) {
  // The fourth value is 4*16+12 = 76, packing SWP 4 and AMT 12.
  const std::array<int, 8> params = {2, 5, 0, 4 * 16 + 12, 60, 3, 3, 10};
  // Three fixtures, each with its own folder; loaded reads the file from source's folder through
  // its absolute path.
  InstrumentFixture source;
  source.t.SetInstrument(1, params);
  source.Describe("Travelling");
  source.t.dialogs.AnswerFile(FromLatin1(source.InstrumentPath("travelling.vxi")));
  source.CtrlShift('S');
  ASSERT_EQ(TrackerSetup::Status(source.e).text, u"Instr. Saved");

  // Gives both songs the same note and name, queues a yes for the confirmation F11 asks, saves,
  // and returns the bytes of the file.
  auto saveSong = [](InstrumentFixture& f) {
    f.t.WriteRow(1, 0, "q852");
    TrackerSetup::Song(f.e).name = u"song.dat";
    f.t.dialogs.AnswerConfirm(true);
    f.t.TapKey(KEY_F11);
    EXPECT_EQ(TrackerSetup::Status(f.e).text, u"File Saved...");
    return ReadFile(f.folder.Path() + "/data/songs/song.dat");
  };

  InstrumentFixture loaded;
  // Slot 5 is not the slot 1 the file was saved from, so the file is shown to carry no slot
  // number.
  TrackerSetup::Editor(loaded.e).ChooseInstrument(5);
  loaded.t.dialogs.AnswerFile(FromLatin1(source.InstrumentPath("travelling.vxi")));
  loaded.CtrlShift('O');
  ASSERT_EQ(TrackerSetup::Status(loaded.e).text, u"Instr. Loaded");

  InstrumentFixture byHand;
  TrackerSetup::Editor(byHand.e).ChooseInstrument(5);
  byHand.t.SetInstrument(5, params);
  byHand.Describe("Travelling");

  const std::string a = saveSong(loaded);
  const std::string b = saveSong(byHand);
  // A floor on the size, so that two near-empty files cannot pass the equality check.
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
}

}  // namespace
