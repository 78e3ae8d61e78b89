/*
 * Runs the tracker on the program folder's data folder, and saves or loads by queuing the dialog
 * answers before calling the store.
 */
#include "tests/songfiles/song_folder.h"

#include "tests/support/tracker_setup.h"

SongFolder::SongFolder() : t(folder.Path() + "/data") {}

String SongFolder::Save(const std::string& name) {
  requester.AnswerConfirm(true);
  return TrackerSetup::Store(Engine()).Save(FromLatin1(name));
}

String SongFolder::LoadPath(const std::string& path) {
  requester.AnswerFile(FromLatin1(path));
  return TrackerSetup::Store(Engine()).Load();
}
