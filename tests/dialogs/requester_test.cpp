// The application's dialog calls reach the requester they are handed; without one they are
// cancelled.
#include "platform/dialogs/requester.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_requester.h"

namespace {

// Without a requester each call returns its cancel value: empty text, false, UNAVAILABLE or NONE,
// and dialogs count as unavailable.
TEST(Requester, CallsGoToTheRequesterAndAreCancelledWithoutOne) {
  EXPECT_EQ(RequestFile(nullptr, nullptr, u"t", u"SongData:dat", false, u"data/songs/"), u"");
  EXPECT_FALSE(ConfirmDialog(nullptr, nullptr, u"t", u"m", false));
  EXPECT_EQ(AskToSave(nullptr, nullptr, u"t", u"m"), Requester::SaveAnswer::UNAVAILABLE);
  EXPECT_EQ(Ask(nullptr, u"t", u"m"), Requester::Answer::NONE);
  EXPECT_FALSE(DialogsAvailable(nullptr));
  {
    ScriptedRequester scripted;
    EXPECT_TRUE(DialogsAvailable(&scripted));
    // Scripted answers are queued and used up in call order, one per call.
    scripted.AnswerFile(u"/songs/a.dat");
    scripted.AnswerConfirm(true);
    EXPECT_EQ(RequestFile(&scripted, nullptr, u"Load", u"SongData:dat", false, u"data/songs/"),
              u"/songs/a.dat");
    EXPECT_TRUE(ConfirmDialog(&scripted, nullptr, u"File Operation", u"Sure?", true));
    // Out of answers: cancelled.
    EXPECT_EQ(RequestFile(&scripted, nullptr, u"Load", u"", true, u"x"), u"");
    EXPECT_FALSE(ConfirmDialog(&scripted, nullptr, u"File Operation", u"Again?", false));

    ASSERT_EQ(scripted.calls.size(), 4u);
    const ScriptedRequester::Call& file = scripted.calls[0];
    EXPECT_EQ(file.kind, ScriptedRequester::Call::kRequestFile);
    EXPECT_EQ(file.title, u"Load");
    EXPECT_EQ(file.filter, u"SongData:dat");
    EXPECT_FALSE(file.save);
    EXPECT_EQ(file.initialPath, u"data/songs/");
    const ScriptedRequester::Call& confirm = scripted.calls[1];
    EXPECT_EQ(confirm.kind, ScriptedRequester::Call::kConfirmDialog);
    EXPECT_EQ(confirm.message, u"Sure?");
    EXPECT_TRUE(confirm.serious);
    // The third call was the save request, and its save flag is recorded.
    EXPECT_TRUE(scripted.calls[2].save);
  }
}

}  // namespace
