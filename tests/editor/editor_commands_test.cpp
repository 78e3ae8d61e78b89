// The editor's commands: track copy and paste, inserting and deleting positions, undo, the song
// name and description entries, home, and saving and loading through scripted dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/editor/editor_test_util.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tracker_setup.h"

namespace {

using EditorCommands = EditorTest;

// Fills channel 1 of pattern 0 with a different cell on every row, and row 0 of pattern 1.
void FillChannel1(FakeTracker& t) {
  // The 32 characters give each of rows 0 to 31 its own note character, so a copied or pasted row
  // can be told apart from any other.
  const std::string keys = "ysxdcvgbhnjmq2w3er5t6z7ui9o0p<+#";
  const std::string hex = "0123456789ABCDEF";
  for (int row = 0; row < 32; ++row) {
    // Each row's volume digit is row % 16, its instrument digit is (row + 3) % 16 and its octave
    // is row % 4. Row 5, for example, gets volume 5, instrument 8 and octave 1.
    t.WriteRow(
        1, row,
        std::string{keys[static_cast<size_t>(row)], hex[static_cast<size_t>(row % 16)],
                    hex[static_cast<size_t>((row + 3) % 16)], static_cast<char>('0' + row % 4)});
  }
  // Index 32 is row 0 of pattern 1, because patterns are 32 rows long. This cell checks that a
  // paste stays within the shown pattern.
  t.WriteRow(1, 32, "q812");
}

// Columns come in pairs per channel, so column 2 belongs to channel 1 and column 7 to channel 4. A
// copy or paste can start from either column of the pair.
TEST_F(EditorCommands, CopyFromColumn2AndPasteInColumn7CopiesChannel1IntoChannel4) {
  FillChannel1(t);
  const Columns before = Song();
  TrackerSetup::Editor(e).PutCursorColumn(2);
  t.TapKey(KEY_F9);
  // F9 only fills the clipboard, so the song must compare equal to the snapshot.
  EXPECT_EQ(Song(), before) << "copying changes nothing";
  TrackerSetup::Editor(e).PutCursorColumn(7);
  t.TapKey(KEY_F10);
  for (int row = 0; row < 32; ++row) EXPECT_EQ(Row(4, row), Row(1, row)) << "row " << row;
  EXPECT_EQ(Row(4, 32), ".000") << "only the shown pattern";
  // Pasting leaves the source channel as it was.
  EXPECT_EQ(TrackerSetup::Song(e).notes[1], before.notes[1]);
  // The paste overwrites cells in place, so no note column grows or shrinks.
  for (int c = 1; c <= 4; ++c)
    EXPECT_EQ(TrackerSetup::Song(e).notes[c].size(), size_t(COLUMN_CELLS));

  // Into another pattern: move to a position that plays pattern 2, paste into channel 2.
  TrackerSetup::Song(e).orderList[1] = 2;
  // Position 1 now plays pattern 2, whose rows start at 2 * 32 = 64. That is where the paste must
  // land.
  t.TapKey(KEY_PAGEDOWN);
  // Column 3 is channel 2's note column.
  TrackerSetup::Editor(e).PutCursorColumn(3);
  t.TapKey(KEY_F10);
  for (int row = 0; row < 32; ++row) EXPECT_EQ(Row(2, 64 + row), Row(1, row)) << "row " << row;
  // Pattern 0 of channel 2 is left untouched by the second paste.
  EXPECT_EQ(Row(2, 0), ".000");
}

TEST(EditorCaptions, BothHalvesOfTheCaptionsCopyAndPaste) {
  struct Case {
    float copyX, pasteX;
    bool pasted;
  };
  // Copy and paste succeed at the ends 517 and 623 and at 540 and 600 inside each half. They fail
  // at 570 between the halves and at 516 and 624 just outside.
  const std::vector<Case> cases = {{540, 540, true},  {600, 600, true},  {517, 623, true},
                                   {570, 600, false}, {600, 570, false}, {516, 600, false},
                                   {600, 624, false}};
  for (const Case& c : cases) {
    // Each case uses a new tracker, so a copy from an earlier case cannot leave something on the
    // clipboard for a later paste.
    FakeTracker f;
    f.Update();
    f.WriteRow(1, 7, "e9A3");
    // Column 1 copies channel 1, and column 8, where the paste goes, is channel 4.
    TrackerSetup::Editor(*f.engine).PutCursorColumn(1);
    f.ClickAndUpdate(c.copyX, 369);  // "copytrack": 361 < y < 377
    TrackerSetup::Editor(*f.engine).PutCursorColumn(8);
    f.ClickAndUpdate(c.pasteX, 389);  // "pastetrck": 381 < y < 397
    EXPECT_EQ(CellAt(TrackerSetup::Song(*f.engine).notes[4], 7), c.pasted ? u"e" : u".")
        << "copy at x " << c.copyX << ", paste at x " << c.pasteX;
  }
}

TEST_F(EditorCommands, PasteWithNothingCopiedChangesNothing) {
  FillChannel1(t);
  const Columns before = Song();
  for (int column = 1; column <= 8; ++column) {
    TrackerSetup::Editor(e).PutCursorColumn(column);
    // With nothing copied, F10 must be a no-op in all eight columns.
    t.TapKey(KEY_F10);
  }
  EXPECT_EQ(Song(), before);
}

TEST_F(EditorCommands, InsertAndDeleteAtPosition3) {
  // Because 7 and 256 share no factor, (k * 7) % 256 gives 256 different entries, so every shifted
  // entry can be traced; original[3] is 21, for example.
  for (int k = 0; k < 256; ++k) TrackerSetup::Song(e).orderList[k] = (k * 7) % 256;
  const std::array<int, 256> original = TrackerSetup::Song(e).orderList;
  for (int k = 0; k < 3; ++k) t.TapKey(KEY_PAGEDOWN);
  ASSERT_EQ(TrackerSetup::Player(e).SongPosition(), 3);

  // Insert at position 3 moves entries 3 to 254 up one place, writes 0 at position 3 and drops the
  // old entry 255.
  t.TapKey(KEY_INSERT);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[2], original[2]);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[3], 0);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[4], original[3]);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[255], original[254]) << "the old last entry is lost";
  // The shown pattern stays 21 * 32 until the next update rereads position 3.
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), original[3] * 32)
      << "the shown pattern follows at the next update";
  t.Update();
  EXPECT_EQ(TrackerSetup::Player(e).PatternBase(), 0);

  // Backspace removes position 3 and moves the later entries down one place. This restores entries
  // 0 to 254, while entry 255, already lost by the insert, becomes 0.
  t.TapKey(KEY_BACKSPACE);
  for (int k = 0; k < 255; ++k) EXPECT_EQ(TrackerSetup::Song(e).orderList[k], original[k]) << k;
  EXPECT_EQ(TrackerSetup::Song(e).orderList[255], 0) << "the freed last entry";
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 3);

  // At the last position.
  TrackerSetup::Player(e).MoveTo(255, 0);
  // At the last position there is nothing to shift, so both Insert and Backspace just clear entry
  // 255.
  TrackerSetup::Song(e).orderList[255] = 9;
  t.TapKey(KEY_INSERT);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[255], 0);
  TrackerSetup::Song(e).orderList[255] = 9;
  t.TapKey(KEY_BACKSPACE);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[255], 0);
}

TEST_F(EditorCommands, EveryEditIsUndoneByUndoAndRedoneByRedo) {
  // What an edit can change: the columns and the order list.
  struct Edited {
    Columns columns;
    std::array<int, ORDER_LIST_SIZE> orderList;
    bool operator==(const Edited& o) const {
      return columns == o.columns && orderList == o.orderList;
    }
  };
  // An undo step may restore the columns or the order list, so both are snapshotted.
  const auto state = [this] { return Edited{Song(), TrackerSetup::Song(e).orderList}; };
  const auto undoClick = [this] { t.ClickAndUpdate(590, 346); };  // the "undo" caption
  // Control, and Shift when asked, are held around the tapped key and released in reverse order.
  const auto control = [this](int key, bool shift) {
    t.PressKey(KEY_CONTROL);
    if (shift) t.PressKey(KEY_SHIFT);
    t.TapKey(key);
    if (shift) t.ReleaseKey(KEY_SHIFT);
    t.ReleaseKey(KEY_CONTROL);
  };
  struct Case {
    const char* edit;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"note", [&] { Type('q'); }},
      {"volume digit",
       [&] {
         TrackerSetup::Editor(e).PutCursorColumn(2);
         Type('7');
       }},
      {"clear", [&] { Type('.'); }},
      {"note-off", [&] { Type('-'); }},
      {"Delete", [&] { t.TapKey(KEY_DELETE); }},
      {"track paste",
       [&] {
         TrackerSetup::Editor(e).PutCursorColumn(3);
         t.TapKey(KEY_F10);
       }},
      {"inserted position", [&] { t.TapKey(KEY_INSERT); }},
      {"deleted position", [&] { t.TapKey(KEY_BACKSPACE); }},
      {"pattern number", [&] { t.ClickAndUpdate(409, 20); }},  // the pattern spinner's "+"
  };
  // The entries 0 and 3 at positions 0 and 1 make an inserted or deleted position 0 visible. With
  // both entries 0, inserting a 0 at the front would change nothing.
  FillChannel1(t);
  TrackerSetup::Song(e).orderList[0] = 0;
  TrackerSetup::Song(e).orderList[1] = 3;
  TrackerSetup::Editor(e).PutCursorColumn(1);
  // Channel 1 differs from channel 2, so pasting it into column 3 is a real change.
  t.TapKey(KEY_F9);  // channel 1 is on the clipboard
  EnterEditing();
  for (const Case& c : cases) {
    // Row 3 holds a cell written by FillChannel1, which gives "clear" and Delete something to
    // remove.
    TrackerSetup::Editor(e).PutCursorColumn(1);
    TrackerSetup::Editor(e).PutCursorRow(3);
    t.Update();
    const Edited before = state();
    c.make();
    const Edited after = state();
    // A case whose edit changed nothing would pass every check below without testing undo, so it
    // stops the test.
    ASSERT_FALSE(after == before) << c.edit << " changed nothing";
    undoClick();
    EXPECT_TRUE(state() == before) << c.edit << ": undo";
    control('Y', false);
    EXPECT_TRUE(state() == after) << c.edit << ": Ctrl+Y";
    control('Z', false);
    EXPECT_TRUE(state() == before) << c.edit << ": Ctrl+Z";
    control('Z', true);
    EXPECT_TRUE(state() == after) << c.edit << ": Ctrl+Shift+Z";
    // Every key up again before the update looks: Shift counts as it was at the press.
    control('Z', false);
    for (int key : {int{KEY_CONTROL}, int{KEY_SHIFT}, int{'Z'}}) t.PressKey(key);
    for (int key : {int{'Z'}, int{KEY_SHIFT}, int{KEY_CONTROL}}) t.ReleaseKey(key);
    t.Update();
    EXPECT_TRUE(state() == after) << c.edit << ": a quick Ctrl+Shift+Z";
  }
}

TEST_F(EditorCommands, FortyNotesThirtyTwoUndosThenThirtyTwoRedos) {
  EnterEditing();
  std::vector<Columns> states = {Song()};
  for (int n = 0; n < 40; ++n) {
    // The first 32 notes fill column 1, rows 1 to 32. The last 8 go to column 3, so every note
    // changes a cell that is still empty.
    TrackerSetup::Editor(e).PutCursor(n % 32 + 1, n < 32 ? 1 : 3);
    Type('q');
    states.push_back(Song());
  }
  const auto undoClick = [this] { t.ClickAndUpdate(590, 346); };
  // Undo holds 32 steps: 32 undos go from 40 notes back to 8.
  for (int n = 39; n >= 8; --n) {
    undoClick();
    ASSERT_EQ(Song(), states[static_cast<size_t>(n)]) << "undo back to " << n << " notes";
  }
  // A 33rd undo finds no older step, so the song keeps the first 8 notes.
  undoClick();  // the oldest edits are gone: the first 8 notes stay
  EXPECT_EQ(Song(), states[8]);
  // Control stays held across all the redo taps.
  t.PressKey(KEY_CONTROL);
  for (int n = 9; n <= 40; ++n) {
    t.TapKey('Y');
    ASSERT_EQ(Song(), states[static_cast<size_t>(n)]) << "redo to " << n << " notes";
  }
  t.TapKey('Y');
  EXPECT_EQ(Song(), states[40]) << "nothing more to redo";

  // A new edit after undos drops what could have been redone.
  t.TapKey('Z');
  t.ReleaseKey(KEY_CONTROL);
  Type('w');
  const Columns edited = Song();
  t.PressKey(KEY_CONTROL);
  t.TapKey('Y');
  t.ReleaseKey(KEY_CONTROL);
  EXPECT_EQ(Song(), edited);
}

TEST_F(EditorCommands, SongNameEntry) {
  // These entries make a deleted or inserted position visible. They also make position 0 show
  // pattern 5, whose first row is 5 * 32.
  TrackerSetup::Song(e).orderList[0] = 5;
  TrackerSetup::Song(e).orderList[1] = 6;
  TrackerSetup::Song(e).name = u"old";
  EnterEditing();
  // The recorded calls are cleared so that only those made by opening the entry are checked.
  t.voices.Clear();
  t.ClickAndUpdate(100, 450);
  EXPECT_TRUE(TrackerSetup::Editor(e).NameEntry());
  EXPECT_EQ(TrackerSetup::Status(e).mode, MODE_STANDBY);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Editing...") << "the status line is not changed";
  // Opening the name entry stops every voice.
  EXPECT_EQ(t.voices.Only(VoiceOp::Stop), StopAll());

  // Typing continues the name; capitals become small letters; what a name cannot hold is
  // refused and said.
  struct Step {
    std::string typed;
    const char16_t* name;
    const char16_t* status;  // nullptr: unchanged
  };
  const std::vector<Step> steps = {
      {" My Song_2.dat!", u"old my song_2.dat!", nullptr},
      {"\xfc", u"old my song_2.dat!\u00fc", nullptr},
      {"*", u"old my song_2.dat!\u00fc", u"Not Allowed: *"},
      {"?", u"old my song_2.dat!\u00fc", u"Not Allowed: ?"},
      {std::string(20, 'x'), u"old my song_2.dat!\u00fcxxxxxxxxxxxxx", u"Max 32 Letters!"},
  };
  for (const Step& step : steps) {
    const String before = TrackerSetup::Status(e).text;
    // Casting to unsigned char passes 0xfc as 252, not as a negative char.
    for (char ch : step.typed) Type(static_cast<unsigned char>(ch));
    EXPECT_EQ(TrackerSetup::Song(e).name, step.name) << step.typed;
    // A step without a status expects the status text from before the step.
    EXPECT_EQ(TrackerSetup::Status(e).text, step.status ? String(step.status) : before)
        << step.typed;
  }

  // Backspace and Delete remove the last character only, and delete no position.
  t.TapKey(KEY_BACKSPACE);
  // Backspace and Delete each remove one trailing character, taking the 13 x's down to 11.
  t.TapKey(KEY_DELETE);
  EXPECT_EQ(TrackerSetup::Song(e).name, u"old my song_2.dat!\u00fcxxxxxxxxxxx");
  EXPECT_EQ(TrackerSetup::Song(e).orderList[0], 5);
  t.TapKey(KEY_INSERT);
  EXPECT_EQ(TrackerSetup::Song(e).orderList[0], 5) << "Insert inserts no position during the entry";

  // Enter keeps the name and returns to editing: characters are notes again.
  t.TapKey(KEY_ENTER);
  EXPECT_FALSE(TrackerSetup::Editor(e).NameEntry());
  EXPECT_EQ(TrackerSetup::Status(e).mode, MODE_EDITING);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Editing...");
  const String name = TrackerSetup::Song(e).name;
  // After Enter, 'q' is a note again. It lands in pattern 5's first row, row 160, and the name
  // does not change.
  Type('q');
  EXPECT_EQ(TrackerSetup::Song(e).name, name);
  EXPECT_EQ(Row(1, 5 * 32), "q812");

  // Escape puts the name back as it was, and the mode.
  t.ClickAndUpdate(2, 444);
  ASSERT_TRUE(TrackerSetup::Editor(e).NameEntry());
  // Forty Backspaces exceed the 32-character limit, so the name is surely empty before "new" is
  // typed.
  for (int k = 0; k < 40; ++k) t.TapKey(KEY_BACKSPACE);
  TypeEach("new");
  EXPECT_EQ(TrackerSetup::Song(e).name, u"new");
  // Escape restores the name as it was when the entry opened, not the empty text typed in between.
  t.TapKey(KEY_ESCAPE);
  EXPECT_EQ(TrackerSetup::Song(e).name, name);
  EXPECT_EQ(TrackerSetup::Status(e).mode, MODE_EDITING);

  // Outside the box: 0 < x < 380 and 443 < y < 457.
  for (auto [x, y] :
       {std::pair{0.0f, 450.0f}, {380.0f, 450.0f}, {100.0f, 443.0f}, {100.0f, 457.0f}}) {
    // Each point lies on a bound, and the bounds are exclusive, so no click opens the entry.
    t.ClickAndUpdate(x, y);
    EXPECT_FALSE(TrackerSetup::Editor(e).NameEntry()) << x << ", " << y;
  }
}

TEST_F(EditorCommands, DescriptionEntry) {
  TrackerSetup::Editor(e).ChooseInstrument(3);
  // The trailing spaces are dropped when the entry opens, so typing continues right after
  // "description".
  TrackerSetup::Song(e).descriptions[3] = u"old description      ";
  t.ClickAndUpdate(400, 130);
  EXPECT_TRUE(TrackerSetup::Editor(e).DescriptionEntry());
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[3], u"old description")
      << "typing continues after the text";
  EXPECT_EQ(TrackerSetup::Status(e).mode, MODE_STANDBY);

  // Capitals, digits and signs the font draws are kept; Backspace removes one character.
  TypeEach(" #1");
  t.TapKey(KEY_BACKSPACE);
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[3], u"old description #");
  t.TapKey(KEY_ENTER);
  EXPECT_FALSE(TrackerSetup::Editor(e).DescriptionEntry());
  // Enter pads the 17 characters to the 21-character width with four spaces.
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[3], u"old description #    ");

  // Escape restores the description as it was.
  t.ClickAndUpdate(700, 124);  // the click area reaches past the window's edge
  ASSERT_TRUE(TrackerSetup::Editor(e).DescriptionEntry());
  // Thirty Deletes exceed the 21-character limit and empty the description.
  for (int k = 0; k < 30; ++k) t.TapKey(KEY_DELETE);
  EXPECT_TRUE(TrackerSetup::Song(e).descriptions[3].empty());
  t.TapKey(KEY_ESCAPE);
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[3], u"old description #    ");

  t.ClickAndUpdate(500, 130);
  for (int k = 0; k < 30; ++k) t.TapKey(KEY_BACKSPACE);
  // The 22 typed characters are cut to 21, and the status names the limit.
  TypeEach("Lead Synth #1 and more");
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[3], u"Lead Synth #1 and mor");
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Max 21 Letters!");
  // A character the entry cannot hold is refused with its own status.
  Type(0x263A);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Not Allowed!");
  t.TapKey(KEY_ENTER);
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[3], u"Lead Synth #1 and mor");
  // Instrument 3 is the chosen one, so instrument 1's description is left alone.
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[1], u"") << "only the current instrument's";
  // The entry was opened in standby, so closing it returns there.
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Standby...");

  // The box's edges.
  for (auto [x, y] : {std::pair{396.0f, 130.0f}, {500.0f, 122.0f}, {500.0f, 136.0f}}) {
    t.ClickAndUpdate(x, y);
    EXPECT_FALSE(TrackerSetup::Editor(e).DescriptionEntry()) << x << ", " << y;
  }
}

TEST_F(EditorCommands, TextEntriesKeepStandbyAndSilenceAndTakeEveryCharacter) {
  EnterEditing();
  t.ClickAndUpdate(100, 450);
  // A click in the other box closes the name entry and opens the description entry.
  t.ClickAndUpdate(400, 130);  // the name is kept, the description is typed now
  ASSERT_FALSE(TrackerSetup::Editor(e).NameEntry());
  ASSERT_TRUE(TrackerSetup::Editor(e).DescriptionEntry());

  // Every character of a pass goes into the box, in order; nothing sounds.
  t.TypeChar('a');
  t.TypeChar('b');
  t.TypeChar('c');
  // Clearing after the characters are queued keeps only the update's own voice calls.
  t.voices.Clear();
  t.Update();
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[1], u"abc");
  EXPECT_EQ(t.voices.Only(VoiceOp::Stop), StopAll());
  EXPECT_TRUE(t.voices.Only(VoiceOp::Play).empty());

  // Space is a letter here, not the edit toggle.
  t.PressKey(KEY_SPACE);
  t.TypeChar(' ');
  t.Update();
  t.ReleaseKey(KEY_SPACE);
  EXPECT_EQ(TrackerSetup::Status(e).mode, MODE_STANDBY);
  EXPECT_EQ(TrackerSetup::Song(e).descriptions[1], u"abc ");
  EXPECT_EQ(Row(1, 0), ".000");

  // Enter and a note in one pass: the mode the user was in before the first box, then the note.
  t.TypeChar(13);
  t.TypeChar('q');
  t.Update();
  EXPECT_EQ(TrackerSetup::Status(e).mode, MODE_EDITING);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Editing...");
  EXPECT_EQ(Row(1, 0), "q812");
}

TEST_F(EditorCommands, HomeReturnsToTheStartExceptWhilePlaying) {
  t.TapKey(KEY_PAGEDOWN);
  t.TapKey(KEY_PAGEDOWN);
  ASSERT_EQ(TrackerSetup::Player(e).SongPosition(), 2);
  // This moves to row 0 of the current position, so only the position is left for "home" to
  // change.
  TrackerSetup::Player(e).MoveTo(TrackerSetup::Player(e).SongPosition(), 0);
  t.ClickAndUpdate(600, 328);  // "home": 570 < x < 624, 320 < y < 336
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 0);

  // With speed 16, playback started by F2 is still at position 2 when the click arrives, and
  // "home" ignores it.
  TrackerSetup::Song(e).speed = 16;
  TrackerSetup::Player(e).MoveTo(2, 0);
  t.TapKey(KEY_F2);
  ASSERT_EQ(TrackerSetup::Status(e).mode, MODE_PLAYING);
  t.ClickAndUpdate(600, 328);
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 2);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened reads as empty.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The data folder of a tracker that saves into its songs folder.
std::string DataFolder(const TempFolder& folder) {
  return folder.Path() + "/data";
}

class EditorFiles : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so the tracker already exists when the songs
  // folder is made.
  EditorFiles() { folder.MakeFolder("data/songs"); }
  // The folder is declared before the tracker, so its path exists when the tracker is constructed
  // from it.
  TempFolder folder;
  FakeTracker t{DataFolder(folder)};
  Tracker& e = *t.engine;
  FakeSongDialogs& requester = t.dialogs;

  std::string SongPath(const std::string& name) { return folder.Path() + "/data/songs/" + name; }
  // Each call's comparison adds 0 or 1, counting only confirm dialogs.
  size_t ConfirmCalls() const {
    size_t n = 0;
    for (const auto& call : requester.calls)
      n += call.kind == FakeSongDialogs::Call::kConfirmDialog;
    return n;
  }
};

TEST_F(EditorFiles, SaveWithF11OrTheSaveCaption) {
  t.Update();
  // With the name a new song has, F11 asks for a name and opens no dialog.
  t.TapKey(KEY_F11);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Enter a Name...");
  EXPECT_TRUE(requester.calls.empty());

  TrackerSetup::Song(e).name = u"tune.dat";
  // Each queued answer serves one confirm dialog, in order.
  requester.AnswerConfirm(true);
  t.TapKey(KEY_F11);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"File Saved...");
  EXPECT_EQ(std::filesystem::file_size(SongPath("tune.dat")), 1675u);

  // A declined confirmation reports the save as failed.
  requester.AnswerConfirm(false);
  t.ClickAndUpdate(460, 450);  // "save": 441 < x < 495, 442 < y < 458
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Save Failed...");

  // Key and caption in one update: one save.
  requester.AnswerConfirm(true);
  requester.AnswerConfirm(true);
  t.PressKey(KEY_F11);
  t.ClickAndUpdate(460, 450);
  t.ReleaseKey(KEY_F11);
  EXPECT_EQ(ConfirmCalls(), 3u);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"File Saved...");
}

TEST_F(EditorFiles, LoadWithF12OrTheLoadCaptionReturnsToTheStartWithANewHistory) {
  t.Update();
  t.WriteRow(1, 0, "q812");
  TrackerSetup::Song(e).name = u"tune.dat";
  requester.AnswerConfirm(true);
  t.TapKey(KEY_F11);
  ASSERT_EQ(TrackerSetup::Status(e).text, u"File Saved...");
  // A successful save leaves no unsaved changes.
  EXPECT_FALSE(TrackerSetup::Changes(e).Unsaved());

  // The name and position are changed so the load's reset of both can be seen.
  TrackerSetup::Song(e).name = u"other";
  t.TapKey(KEY_PAGEDOWN);
  requester.AnswerFile(FromLatin1(SongPath("tune.dat")));
  t.TapKey(KEY_F12);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"File Loaded...");
  EXPECT_EQ(TrackerSetup::Song(e).name, u"tune.dat");
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 0);
  EXPECT_EQ(TrackerSetup::Player(e).RowOffset(), 0);
  EXPECT_EQ(CellAt(TrackerSetup::Song(e).notes[1], 0), u"q");

  // Undo right after the load: nothing from before it comes back, and the status says so.
  t.ClickAndUpdate(590, 346);
  EXPECT_EQ(CellAt(TrackerSetup::Song(e).notes[1], 0), u"q");
  EXPECT_FALSE(TrackerSetup::Changes(e).Unsaved());
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Nothing to Undo");

  // A cancelled chooser changes nothing: name, position and status stay.
  t.TapKey(KEY_PAGEDOWN);
  // No file answer is queued, so the chooser returns as cancelled.
  t.ClickAndUpdate(400, 450);  // "load", cancelled: no answer left
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Nothing to Undo");
  EXPECT_EQ(TrackerSetup::Song(e).name, u"tune.dat");
  EXPECT_EQ(TrackerSetup::Player(e).SongPosition(), 1);
  ASSERT_FALSE(requester.calls.empty());
  EXPECT_EQ(requester.calls.back().title, u"Select a File from DATA/SONGS/ to Load!");
}

TEST_F(EditorFiles, LoadingOverUnsavedWorkAsksFirst) {
  using Answer = SongDialogs::SaveChoice;
  struct Case {
    Answer answer;
    bool loads;
    bool saved;  // the changed song was written to its file first
  };
  const std::vector<Case> cases = {
      {Answer::CANCEL, false, false}, {Answer::DISCARD, true, false}, {Answer::SAVE, true, true}};
  t.Update();
  // Both files hold the empty song, so loading "empty.dat" gives an empty cell at row 0.
  for (const char16_t* name : {u"empty.dat", u"tune.dat"}) {
    TrackerSetup::Song(e).name = name;
    requester.AnswerConfirm(true);
    t.TapKey(KEY_F11);
    ASSERT_EQ(TrackerSetup::Status(e).text, u"File Saved...");
  }
  // This snapshot lets a later SAVE answer be detected as a changed file.
  const std::string emptyFile = ReadFile(SongPath("tune.dat"));
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    TrackerSetup::Song(e).name = u"tune.dat";
    // Space enters editing so the queued 'q' writes row 0. The second Space returns to standby.
    t.TapKey(KEY_SPACE);
    TrackerSetup::Editor(e).PutCursorRow(1);
    t.TypeChar('q');  // an unsaved edit
    t.Update();
    t.TapKey(KEY_SPACE);
    ASSERT_TRUE(TrackerSetup::Changes(e).Unsaved());
    const size_t before = requester.calls.size();
    requester.AnswerSaveQuestion(c.answer);
    // A file answer is queued only for cases that go on to the chooser.
    if (c.loads) requester.AnswerFile(FromLatin1(SongPath("empty.dat")));
    t.TapKey(KEY_F12);
    ASSERT_GT(requester.calls.size(), before);
    EXPECT_EQ(requester.calls[before].kind, FakeSongDialogs::Call::kAskToSave);
    EXPECT_EQ(TrackerSetup::Song(e).name, c.loads ? u"empty.dat" : u"tune.dat");
    EXPECT_EQ(CellAt(TrackerSetup::Song(e).notes[1], 0), c.loads ? u"." : u"q");
    EXPECT_EQ(TrackerSetup::Changes(e).Unsaved(), !c.loads);
    // The file differs from the empty song only when the answer saved the edit first.
    EXPECT_EQ(ReadFile(SongPath("tune.dat")) != emptyFile, c.saved);
    // Back to the empty song, saved, for the next case.
    t.WriteRow(1, 0, ".000");
    TrackerSetup::Song(e).name = u"tune.dat";
    requester.AnswerConfirm(true);
    t.TapKey(KEY_F11);
    ASSERT_FALSE(TrackerSetup::Changes(e).Unsaved());
  }
}

}  // namespace
