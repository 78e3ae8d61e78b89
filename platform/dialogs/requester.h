// Modal system dialogs: a file chooser, an OK/Cancel confirmation box and the Save/Discard/Cancel
// question about unsaved work. All block the main loop until the user answers; a dialog that
// cannot be shown behaves as cancelled, except the save question, which says so.
#pragma once

#include "runtime/text.h"

class Requester {
 public:
  virtual ~Requester() = default;
  // The chosen file's full path, or empty text when cancelled. filter is "Description:ext,ext;…".
  virtual String RequestFile(const String& title, const String& filter, bool save,
                             const String& initialPath) = 0;
  // True exactly when the user pressed OK.
  virtual bool ConfirmDialog(const String& title, const String& message, bool serious) = 0;
  // The answer to "save the changes first?"; UNAVAILABLE when no dialog can be shown.
  enum class SaveAnswer { SAVE, DISCARD, CANCEL, UNAVAILABLE };
  virtual SaveAnswer AskToSave(const String& title, const String& message) {
    (void)title;
    (void)message;
    return SaveAnswer::UNAVAILABLE;
  }
  // A yes/no question that may go unanswered: NONE when no dialog could be shown or it closed
  // without an answer (its program was ended, failed or timed out). By default the
  // confirmation box, whose Cancel is a no.
  enum class Answer { YES, NO, NONE };
  virtual Answer Ask(const String& title, const String& message) {
    if (!CanShow()) return Answer::NONE;
    return ConfirmDialog(title, message, false) ? Answer::YES : Answer::NO;
  }
  // Whether the dialogs can be shown at all (the desktop's dialog program is installed).
  virtual bool CanShow() { return true; }
};

class Host;

// The application's calls on the requester it was handed; with none they behave as cancelled.
// A dialog closed by a termination signal (SIGTERM, SIGINT, SIGHUP) returns no answer: the call
// ends the program through the host's TerminateProgram (the application keeps its work; without
// a host the process just ends), the status is 128 + the signal, so no caller takes it for a
// cancel.
String RequestFile(Requester* requester, Host* host, const String& title, const String& filter,
                   bool save, const String& initialPath);
bool ConfirmDialog(Requester* requester, Host* host, const String& title, const String& message,
                   bool serious);
Requester::SaveAnswer AskToSave(Requester* requester, Host* host, const String& title,
                                const String& message);
Requester::Answer Ask(Requester* requester, const String& title, const String& message);
// Whether there is a requester and it can show its dialogs.
bool DialogsAvailable(Requester* requester);
