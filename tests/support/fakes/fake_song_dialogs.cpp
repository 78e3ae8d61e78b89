/*
 * Each question first appends a Call with that question's arguments. It then takes the front of
 * its own answer queue, or the cancel value when the queue is empty. Cancelled questions therefore
 * stay in calls too.
 */
#include "tests/support/fakes/fake_song_dialogs.h"

String FakeSongDialogs::RequestFile(const String& title, const String& filter, bool save,
                                    const String& initialPath) {
  calls.push_back({Call::kRequestFile, title, filter, save, initialPath, String(), false});
  if (fileAnswers.empty()) return String();
  const String answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

bool FakeSongDialogs::ConfirmDialog(const String& title, const String& message, bool serious) {
  calls.push_back({Call::kConfirmDialog, title, String(), false, String(), message, serious});
  if (confirmAnswers.empty()) return false;
  const bool answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  return answer;
}

SongDialogs::SaveChoice FakeSongDialogs::AskToSave(const String& title, const String& message) {
  calls.push_back({Call::kAskToSave, title, String(), false, String(), message, false});
  // With canShow false the question is still recorded, but no scripted answer is used up.
  if (!canShow) return SaveChoice::NO_DIALOG;
  if (saveAnswers.empty()) return SaveChoice::CANCEL;
  const SaveChoice answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

std::string FakeSongDialogs::FileSystemPath(const String& path) {
  static const String kData = u"taliscor://data/";
  // Only paths that begin with kData map. With dataFolder /tmp/t, the rest "songs/a.dat" becomes
  // /tmp/t/songs/a.dat.
  if (dataFolder.empty() || path.compare(0, kData.size(), kData) != 0) return std::string();
  return dataFolder + "/" + EncodeUtf8(path.substr(kData.size()));
}
