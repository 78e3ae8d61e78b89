// Unsaved work: the close request asks before anything is lost, and the recovery copy keeps the
// song until it is saved, and is offered at the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "app/recovery_copy.h"
#include "runtime/key_codes.h"
#include "tests/support/scripted_requester.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tracker_fixture.h"
#include "tests/support/tracker_setup.h"
#include "tracker/song/song_text.h"

namespace {

// A start whose recovery copy is written with the first update after an edit.
TrackerStart CopiesAtOnce() {
  TrackerStart start;
  start.keepAfterQuietMs = 0;
  return start;
}

using Answer = Requester::SaveAnswer;

class UnsavedWork : public ::testing::Test {
 protected:
  // The font is the one file the tracker cannot start without.
  UnsavedWork() {
    folder.MakeFolder("data/songs");
    folder.LinkDataFiles({"tracker_font.png"});
  }

  std::string SongPath(const std::string& name) const {
    return folder.Path() + "/data/songs/" + name;
  }
  // This run's copy, and one left by a tracker that ended.
  std::string RecoveryPath() const {
    return folder.Path() + "/state/vexa-tracker/recovery-run.dat";
  }
  std::string LeftPath(const std::string& id = "left") const {
    return folder.Path() + "/state/vexa-tracker/recovery-" + id + ".dat";
  }
  void LeaveCopy(const std::string& id, const String& name, char16_t note, std::time_t written) {
    Song song;
    song.ClearPatterns();
    song.name = name;
    WriteCell(song.notes[1], 0, note);
    RecoveryCopy(LeftPath(id)).KeepNow(song);
    const utimbuf times{written, written};
    utime(LeftPath(id).c_str(), &times);
  }
  // One note typed in editing mode: an unsaved edit.
  static void TypeNote(TrackerFixture& t, int ch = 'q') {
    t.TapKey(KEY_SPACE);
    t.TypeChar(ch);
    t.Update();
    t.TapKey(KEY_SPACE);
  }
  // The application's own update (the recovery copy and the title follow the tracker's).
  static void AppUpdate(TrackerFixture& t) {
    t.app->OnUpdate();
    t.input.EndUpdate();
  }

  TempFolder folder;
  ScriptedRequester requester;
};

TEST_F(UnsavedWork, CloseEndsAtOnceOnlyWithoutUnsavedWork) {
  TrackerFixture t(folder.PathText(), {}, std::string(), &requester);
  t.Update();
  EXPECT_TRUE(t.app->OnClose());
  TypeNote(t);
  EXPECT_TRUE(TrackerSetup::Changes(*t.engine).Unsaved());
  EXPECT_FALSE(t.app->OnClose()) << "the tracker asks in its next update";
  // Undoing back to the saved song leaves nothing to lose.
  t.ClickAndUpdate(590, 346);
  EXPECT_FALSE(TrackerSetup::Changes(*t.engine).Unsaved());
  EXPECT_TRUE(t.app->OnClose());
}

TEST_F(UnsavedWork, CloseRequestAsksSaveDiscardOrCancel) {
  struct Case {
    const char* what;
    std::vector<Answer> answers;  // for the close requests made one after the other
    const char16_t* name;
    bool quits;
    bool saved;
    const char16_t* status;
  };
  const std::vector<Case> cases = {
      {"cancel", {Answer::CANCEL}, u"tune", false, false, u"Standby..."},
      {"discard", {Answer::DISCARD}, u"tune", true, false, u"Standby..."},
      {"save", {Answer::SAVE}, u"tune", true, true, u"File Saved..."},
      {"save without a name", {Answer::SAVE}, u"", false, false, u"Enter a Name..."},
      // Without the desktop's dialogs the status line asks and a second close discards.
      {"no dialog", {Answer::UNAVAILABLE}, u"tune", false, false, u"Unsaved! Close?"},
      {"no dialog twice",
       {Answer::UNAVAILABLE, Answer::UNAVAILABLE},
       u"tune",
       true,
       false,
       u"Unsaved! Close?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(SongPath("tune"));
    TrackerFixture t(folder.PathText(), {}, std::string(), &requester);
    Tracker& e = *t.engine;
    t.Update();
    TypeNote(t);
    TrackerSetup::Song(e).name = c.name;
    for (Answer answer : c.answers) {
      requester.AnswerSaveQuestion(answer);
      t.TapKey(KEY_CLOSE);
    }
    EXPECT_EQ(e.QuitRequested(), c.quits);
    EXPECT_EQ(std::filesystem::exists(SongPath("tune")), c.saved);
    EXPECT_EQ(TrackerSetup::Status(e).text, c.status);
    ASSERT_EQ(requester.calls.back().kind, ScriptedRequester::Call::kAskToSave);
    EXPECT_EQ(CellAt(TrackerSetup::Song(e).notes[1], 0), u"q") << "the song is as it was";
    requester.calls.clear();
  }
}

TEST(RecoveryCopyFile, KeepsTheSongWithItsNameAndRemovesIt) {
  TempFolder folder;
  Song song;
  song.ClearPatterns();
  song.name = u"m\u00fcsic";
  WriteCell(song.notes[2], 40, u'q');
  song.descriptions[1] = u"Lead Synth #1";
  for (bool background : {true, false}) {
    SCOPED_TRACE(background);
    RecoveryCopy copy(folder.Path() + "/a/b/recovery.dat");  // the folders are made
    if (background) {
      copy.Keep(song);
      copy.Wait();
    } else {
      copy.KeepNow(song);
    }
    const std::optional<RecoveryCopy::Recovered> read = copy.Read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, song.name);
    EXPECT_EQ(read->songText, BuildSongText(song));
    copy.Remove();
    EXPECT_FALSE(copy.Read());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/a/b/recovery.dat"));
  }
  // A file that is not a recovery copy is none.
  folder.Write("other.dat", {'Q', 'N', 'T', '1'});
  EXPECT_FALSE(RecoveryCopy(folder.Path() + "/other.dat").Read());
}

TEST_F(UnsavedWork, TheCopyFollowsTheEditsAndGoesWithTheSave) {
  TrackerFixture t(folder.PathText(), {}, RecoveryPath(), &requester, CopiesAtOnce());
  RecoveryCopy reader(RecoveryPath());
  AppUpdate(t);
  EXPECT_FALSE(reader.Read()) << "nothing unsaved, no copy";

  TrackerSetup::Song(*t.engine).name = u"tune";
  t.PressKey(KEY_SPACE);
  AppUpdate(t);
  t.ReleaseKey(KEY_SPACE);
  t.TypeChar('q');
  AppUpdate(t);
  t.app->Recovery()->Wait();
  std::optional<RecoveryCopy::Recovered> copy = reader.Read();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, u"tune");
  EXPECT_EQ(copy->songText, BuildSongText(TrackerSetup::Song(*t.engine)));

  requester.AnswerConfirm(true);
  t.PressKey(KEY_F11);
  AppUpdate(t);
  t.ReleaseKey(KEY_F11);
  ASSERT_EQ(TrackerSetup::Status(*t.engine).text, u"File Saved...");
  AppUpdate(t);
  EXPECT_FALSE(reader.Read()) << "the saved song needs no copy";
}

TEST_F(UnsavedWork, ACopyLeftBehindIsOfferedAtTheStart) {
  using Reply = Requester::Answer;
  struct Case {
    const char* what;
    bool dialogs;     // a dialog program is there
    Reply reply;      // the dialog's answer
    int key;          // without dialogs: the key pressed at the status line's question (0: none)
    bool savedSince;  // the song's file is newer than the copy
    bool asked;
    bool restored;
    bool copyStays;  // the left copy is still on disk
  };
  const std::vector<Case> cases = {
      {"accepted", true, Reply::YES, 0, false, true, true, false},
      {"declined", true, Reply::NO, 0, false, true, false, false},
      {"no answer", true, Reply::NONE, 0, false, true, false, true},
      // The file saved since (by another tracker, say) is named in the question.
      {"saved since", true, Reply::YES, 0, true, true, true, false},
      {"status line, Y", false, Reply::NONE, 'Y', false, true, true, false},
      {"status line, N", false, Reply::NONE, 'N', false, true, false, false},
      {"status line, Escape", false, Reply::NONE, KEY_ESCAPE, false, true, false, false},
      {"status line, other keys", false, Reply::NONE, 'Q', false, true, false, true},
      {"status line, no key", false, Reply::NONE, 0, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder.Path() + "/state");
    LeaveCopy("left", u"tune", u'w', std::time(nullptr) - 5);
    std::filesystem::remove(SongPath("tune"));
    if (c.savedSince) {
      std::ofstream(SongPath("tune")) << "QNT1";
      const std::time_t later = std::time(nullptr) + 60;
      const utimbuf times{later, later};
      utime(SongPath("tune").c_str(), &times);
    }
    requester.calls.clear();
    requester.canShow = c.dialogs;
    requester.AnswerQuestion(c.reply);
    testing::internal::CaptureStderr();
    TrackerFixture t(folder.PathText(), {}, RecoveryPath(), &requester);
    if (c.dialogs) {
      EXPECT_EQ(!requester.calls.empty(), c.asked);
      if (c.asked) {
        EXPECT_EQ(requester.calls[0].title, u"Restore Song");
        const std::string message = EncodeUtf8(requester.calls[0].message);
        EXPECT_NE(message.find("\"tune\""), std::string::npos);
        EXPECT_EQ(message.find("saved after this copy") != std::string::npos, c.savedSince);
      }
    } else {
      EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Restore? Y/N");
      EXPECT_TRUE(std::filesystem::exists(LeftPath())) << "nothing goes before the answer";
      AppUpdate(t);
      if (c.key != 0) {
        t.PressKey(c.key);
        AppUpdate(t);
        t.ReleaseKey(c.key);
      }
      AppUpdate(t);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    if (!c.dialogs) {
      EXPECT_NE(said.find("\"tune\""), std::string::npos) << said;
    }
    EXPECT_EQ(CellAt(TrackerSetup::Song(*t.engine).notes[1], 0), c.restored ? u"w" : u".");
    EXPECT_EQ(TrackerSetup::Song(*t.engine).name, c.restored ? u"tune" : u"");
    EXPECT_EQ(TrackerSetup::Changes(*t.engine).Unsaved(), c.restored);
    EXPECT_FALSE(TrackerSetup::Undo(*t.engine).CanUndo());
    EXPECT_EQ(std::filesystem::exists(LeftPath()), c.copyStays);
    if (c.restored) {
      EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"Song Restored!");
      // Adopted: this run's own copy holds the restored song before the old one goes.
      const std::optional<RecoveryCopy::Recovered> own = RecoveryCopy(RecoveryPath()).Read();
      ASSERT_TRUE(own);
      EXPECT_EQ(own->name, u"tune");
    }
  }
  requester.canShow = true;
}

TEST_F(UnsavedWork, OfSeveralCopiesOneIsRestoredAndTheOthersWait) {
  struct Case {
    const char* what;
    std::vector<bool> answers;  // for the questions asked, newest copy first
    size_t asked;
    const char16_t* restored;
    std::vector<bool> stays;  // newest, older, oldest
  };
  const std::vector<Case> cases = {
      {"the newest restored", {true}, 1, u"newest", {false, true, true}},
      {"one declined, the next restored", {false, true}, 2, u"older", {false, false, true}},
      {"all declined", {false, false, false}, 3, u"", {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder.Path() + "/state");
    const std::time_t now = std::time(nullptr);
    LeaveCopy("a", u"oldest", u'q', now - 300);
    LeaveCopy("b", u"newest", u'e', now - 10);
    LeaveCopy("c", u"older", u'w', now - 100);
    requester.calls.clear();
    for (bool answer : c.answers) requester.AnswerConfirm(answer);
    TrackerFixture t(folder.PathText(), {}, RecoveryPath(), &requester);
    EXPECT_EQ(requester.calls.size(), c.asked);
    EXPECT_EQ(TrackerSetup::Song(*t.engine).name, c.restored);
    EXPECT_EQ(std::vector<bool>({std::filesystem::exists(LeftPath("b")),
                                 std::filesystem::exists(LeftPath("c")),
                                 std::filesystem::exists(LeftPath("a"))}),
              c.stays);
  }
}

TEST_F(UnsavedWork, ACopyThatCannotBeWrittenIsSaidOnceAndTriedAgain) {
  // A file where the state folder should be.
  const std::string state = folder.Path() + "/state/vexa-tracker";
  std::filesystem::create_directories(folder.Path() + "/state");
  { std::ofstream(state) << "in the way"; }
  testing::internal::CaptureStderr();
  TrackerFixture t(folder.PathText(), {}, RecoveryPath(), &requester, CopiesAtOnce());
  TypeNote(t);
  for (int i = 0; i < 4; ++i) {
    AppUpdate(t);
    t.app->Recovery()->Wait();
  }
  AppUpdate(t);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(TrackerSetup::Status(*t.engine).text, u"No Backup!");
  const size_t first = said.find("recovery copy not written: " + state);
  EXPECT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find("recovery copy not written", first + 1), std::string::npos)
      << "said once per streak: " << said;
  // The folder can be made again: the next try keeps the song.
  std::filesystem::remove(state);
  for (int i = 0; i < 2; ++i) {
    AppUpdate(t);
    t.app->Recovery()->Wait();
  }
  EXPECT_TRUE(RecoveryCopy(RecoveryPath()).Read());
}

}  // namespace
