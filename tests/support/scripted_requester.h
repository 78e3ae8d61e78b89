// A requester for tests: answers from a script instead of showing dialogs, and records every
// call so a test can check what the application asked.
#pragma once

#include <deque>
#include <vector>

#include "app/platform_ports.h"
#include "platform/dialogs/requester.h"

class ScriptedRequester : public Requester {
 public:
  struct Call {
    enum Kind { kRequestFile, kConfirmDialog, kAskToSave, kAsk } kind;
    String title;
    String filter;         // RequestFile only
    bool save = false;     // RequestFile only
    String initialPath;    // RequestFile only
    String message;        // ConfirmDialog, AskToSave and Ask only
    bool serious = false;  // ConfirmDialog only
  };

  // Answers the calls handed to it. Given the application's dialogs, they use it until it is
  // destroyed, then the requester they used before.
  ScriptedRequester();
  explicit ScriptedRequester(PlatformSongDialogs& dialogs);
  ~ScriptedRequester() override;
  ScriptedRequester(const ScriptedRequester&) = delete;
  ScriptedRequester& operator=(const ScriptedRequester&) = delete;

  // Answers for the coming calls, used in order. A call with no answer left is cancelled
  // (empty text, false, SaveAnswer::CANCEL).
  void AnswerFile(const String& path) { fileAnswers.push_back(path); }
  void AnswerConfirm(bool ok) { confirmAnswers.push_back(ok); }
  void AnswerSaveQuestion(SaveAnswer answer) { saveAnswers.push_back(answer); }
  // Answers for Ask; with none left it is answered from the confirmation answers (OK is yes).
  void AnswerQuestion(Answer answer) { questionAnswers.push_back(answer); }

  String RequestFile(const String& title, const String& filter, bool save,
                     const String& initialPath) override;
  bool ConfirmDialog(const String& title, const String& message, bool serious) override;
  // With no answer left the question is cancelled.
  SaveAnswer AskToSave(const String& title, const String& message) override;
  Answer Ask(const String& title, const String& message) override;
  bool CanShow() override { return canShow; }

  std::vector<Call> calls;
  // False: behaves as a desktop without any dialog program.
  bool canShow = true;

 private:
  PlatformSongDialogs* dialogs = nullptr;
  Requester* previous = nullptr;
  std::deque<String> fileAnswers;
  std::deque<bool> confirmAnswers;
  std::deque<SaveAnswer> saveAnswers;
  std::deque<Answer> questionAnswers;
};
