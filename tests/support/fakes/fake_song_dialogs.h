// SongDialogs for tests: answers from a script instead of showing dialogs, records every
// question so a test can check what the tracker asked, and places runtime paths
// ("taliscor://data/…") in a folder of the test's.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tracker/store/song_dialogs.h"

class FakeSongDialogs : public SongDialogs {
 public:
  struct Call {
    enum Kind { kRequestFile, kConfirmDialog, kAskToSave } kind;
    String title;
    String filter;         // RequestFile only
    bool save = false;     // RequestFile only
    String initialPath;    // RequestFile only
    String message;        // ConfirmDialog and AskToSave only
    bool serious = false;  // ConfirmDialog only
  };

  // Answers for the coming questions, used in order. A question with no answer left is
  // cancelled (empty text, false, SaveChoice::CANCEL).
  void AnswerFile(const String& path) { fileAnswers.push_back(path); }
  void AnswerConfirm(bool ok) { confirmAnswers.push_back(ok); }
  void AnswerSaveQuestion(SaveChoice choice) { saveAnswers.push_back(choice); }

  String RequestFile(const String& title, const String& filter, bool save,
                     const String& initialPath) override;
  bool ConfirmDialog(const String& title, const String& message, bool serious) override;
  SaveChoice AskToSave(const String& title, const String& message) override;
  bool HasDialogs() override { return canShow; }
  // "taliscor://data/x" is dataFolder + "/x"; empty for other paths or without a data folder.
  std::string FileSystemPath(const String& path) override;
  void Explain(const std::string& text) override { explained.push_back(text); }

  std::vector<Call> calls;
  // What the tracker explained for the terminal, in order.
  std::vector<std::string> explained;
  // False: a desktop without any dialog program (the questions go to the status line).
  bool canShow = true;
  // The folder runtime data paths are in; empty: none.
  std::string dataFolder;

 private:
  std::deque<String> fileAnswers;
  std::deque<bool> confirmAnswers;
  std::deque<SaveChoice> saveAnswers;
};
