/*
 * Answers dialog calls from queues a test fills beforehand and records each call in calls before
 * answering. The constructor that takes the application's dialogs installs this requester there,
 * and the destructor hands the dialogs back the requester they had before. Every method takes its
 * answer from the front of its own queue, and an empty queue gives the cancelling answer. Ask also
 * draws on the confirmation queue once its own queue is empty.
 */
#include "tests/support/scripted_requester.h"

ScriptedRequester::ScriptedRequester() = default;

ScriptedRequester::ScriptedRequester(PlatformSongDialogs& dialogs)
    : dialogs(&dialogs), previous(dialogs.UsedRequester()) {
  dialogs.UseRequester(this);
}

ScriptedRequester::~ScriptedRequester() {
  // A default-constructed requester has dialogs null and restores nothing.
  if (dialogs) dialogs->UseRequester(previous);
}

String ScriptedRequester::RequestFile(const String& title, const String& filter, bool save,
                                      const String& initialPath) {
  // The call is recorded before its answer is looked up, so calls also lists calls that found no
  // answer left.
  Call call{Call::kRequestFile, title, filter, save, initialPath, String(), false};
  calls.push_back(call);
  if (fileAnswers.empty()) return String();
  const String answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

bool ScriptedRequester::ConfirmDialog(const String& title, const String& message, bool serious) {
  calls.push_back(Call{Call::kConfirmDialog, title, String(), false, String(), message, serious});
  if (confirmAnswers.empty()) return false;
  const bool answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  return answer;
}

Requester::SaveAnswer ScriptedRequester::AskToSave(const String& title, const String& message) {
  calls.push_back(Call{Call::kAskToSave, title, String(), false, String(), message, false});
  if (saveAnswers.empty()) return SaveAnswer::CANCEL;
  const SaveAnswer answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

Requester::Answer ScriptedRequester::Ask(const String& title, const String& message) {
  calls.push_back(Call{Call::kAsk, title, String(), false, String(), message, false});
  // While canShow is false, the call is still recorded but no queue is consumed.
  if (!canShow) return Answer::NONE;
  if (!questionAnswers.empty()) {
    const Answer answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
  }
  // This shares the queue with ConfirmDialog: a test that mixes both calls must queue their
  // answers in the order the calls come, with true giving YES.
  if (confirmAnswers.empty()) return Answer::NO;
  const bool ok = confirmAnswers.front();
  confirmAnswers.pop_front();
  return ok ? Answer::YES : Answer::NO;
}
