#include "platform/dialogs/requester.h"

namespace {
Requester* currentRequester = nullptr;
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
  return currentRequester->RequestFile(title, filter, save, initialPath);
}

bool ConfirmDialog(const String& title, const String& message, bool serious) {
  if (!currentRequester) return false;
  return currentRequester->ConfirmDialog(title, message, serious);
}

Requester::SaveAnswer AskToSave(const String& title, const String& message) {
  if (!currentRequester) return Requester::SaveAnswer::UNAVAILABLE;
  return currentRequester->AskToSave(title, message);
}

Requester::Answer Ask(const String& title, const String& message) {
  if (!currentRequester) return Requester::Answer::NONE;
  return currentRequester->Ask(title, message);
}

bool DialogsAvailable() {
  return currentRequester && currentRequester->CanShow();
}
