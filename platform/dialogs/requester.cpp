#include "platform/dialogs/requester.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "runtime/termination_signals.h"

namespace {

Requester* currentRequester = nullptr;

// A dialog open when a termination signal came was closed by it (or never shown): that is no
// answer, and the caller must not act on it as on a cancel (decline a recovery copy, discard
// work). The program ends here instead, as the main loop ends it on the signal: the host hands
// the signal to the application, which keeps the unsaved work, and exits with 128 + signal.
void EndIfInterrupted() {
  const int signal = TerminationSignal();
  if (signal == 0) return;
  if (Host* host = Host::Current()) host->TerminateProgram(signal);
  std::fflush(stdout);
  std::exit(128 + signal);
}

}  // namespace

void SetRequester(Requester* requester) {
  currentRequester = requester;
}
Requester* CurrentRequester() {
  return currentRequester;
}

String RequestFile(const String& title, const String& filter, bool save,
                   const String& initialPath) {
  if (!currentRequester) return String();
  String chosen = currentRequester->RequestFile(title, filter, save, initialPath);
  EndIfInterrupted();
  return chosen;
}

bool ConfirmDialog(const String& title, const String& message, bool serious) {
  if (!currentRequester) return false;
  const bool confirmed = currentRequester->ConfirmDialog(title, message, serious);
  EndIfInterrupted();
  return confirmed;
}

Requester::SaveAnswer AskToSave(const String& title, const String& message) {
  if (!currentRequester) return Requester::SaveAnswer::UNAVAILABLE;
  const Requester::SaveAnswer answer = currentRequester->AskToSave(title, message);
  EndIfInterrupted();
  return answer;
}

Requester::Answer Ask(const String& title, const String& message) {
  if (!currentRequester) return Requester::Answer::NONE;
  return currentRequester->Ask(title, message);
}

bool DialogsAvailable() {
  return currentRequester && currentRequester->CanShow();
}
