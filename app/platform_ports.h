// The tracker's ports on the platform: its input is the process-wide input device, its dialogs
// are the installed requester, its runtime paths and text files those of the host.
#pragma once

#include <string>

#include "platform/dialogs/requester.h"
#include "tracker/input/tracker_input.h"
#include "tracker/store/song_dialogs.h"

class PlatformInput : public TrackerInput {
 public:
  int KeyHits(int key) override;
  bool KeyDown(int key) override;
  int ShortcutHits(int key) override;
  int ShiftShortcutHits(int key) override;
  int AltHits(int key) override;
  int ShiftHits(int key) override;
  int NextChar() override;
  int Clicks() override;
  bool Active() override;
  float MouseX() override;
  float MouseY() override;
  int WheelSteps() override;
  float WheelX() override;
  float WheelY() override;
};

class PlatformSongDialogs : public SongDialogs {
 public:
  // The file chooser opens in the folder of the file last chosen, when it still exists; empty:
  // in the folder the tracker asks for. Kept in the remembered settings.
  std::string chooserFolder;

  String RequestFile(const String& title, const String& filter, bool save,
                     const String& initialPath) override;
  bool ConfirmDialog(const String& title, const String& message, bool serious) override;
  SaveChoice AskToSave(const String& title, const String& message) override;
  // A yes/no question that may go unanswered (no dialog program, or the dialog was ended).
  Requester::Answer Ask(const String& title, const String& message);
  bool HasDialogs() override;
  std::string FileSystemPath(const String& path) override;
};
