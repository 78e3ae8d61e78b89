#include "platform/dialogs/requester.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "runtime/termination_signals.h"

namespace {

// A dialog open when a termination signal came was closed by it (or never shown): that is no
// answer, and the caller must not act on it as on a cancel (decline a recovery copy, discard
// work). The program ends here instead, as the main loop ends it on the signal: the host hands
// the signal to the application, which keeps the unsaved work, and exits with 128 + signal.
void EndIfInterrupted(Host* host) {
  const int signal = TerminationSignal();
  if (signal == 0) return;
  if (host) host->TerminateProgram(signal);
  std::fflush(stdout);
  std::exit(128 + signal);
}

}  // namespace

String RequestFile(Requester* requester, Host* host, const String& title, const String& filter,
                   bool save, const String& initialPath) {
  if (!requester) return String();
  String chosen = requester->RequestFile(title, filter, save, initialPath);
  EndIfInterrupted(host);
  return chosen;
}

bool ConfirmDialog(Requester* requester, Host* host, const String& title, const String& message,
                   bool serious) {
  if (!requester) return false;
  const bool confirmed = requester->ConfirmDialog(title, message, serious);
  EndIfInterrupted(host);
  return confirmed;
}

Requester::SaveAnswer AskToSave(Requester* requester, Host* host, const String& title,
                                const String& message) {
  if (!requester) return Requester::SaveAnswer::UNAVAILABLE;
  const Requester::SaveAnswer answer = requester->AskToSave(title, message);
  EndIfInterrupted(host);
  return answer;
}

Requester::Answer Ask(Requester* requester, const String& title, const String& message) {
  if (!requester) return Requester::Answer::NONE;
  return requester->Ask(title, message);
}

bool DialogsAvailable(Requester* requester) {
  return requester && requester->CanShow();
}
