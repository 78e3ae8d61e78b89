// The tracker's ports on the platform: its input is the process-wide input device, its dialogs
// are the installed requester, its runtime paths and text files those of the host.
#pragma once

#include "tracker/song_dialogs.h"
#include "tracker/tracker_input.h"

class PlatformInput : public TrackerInput {
 public:
  int KeyHits(int key) override;
  bool KeyDown(int key) override;
  int NextChar() override;
  int Clicks() override;
  float MouseX() override;
  float MouseY() override;
};

class PlatformSongDialogs : public SongDialogs {
 public:
  String RequestFile(const String& title, const String& filter, bool save,
                     const String& initialPath) override;
  bool ConfirmDialog(const String& title, const String& message, bool serious) override;
  bool HasDialogs() override;
  std::string FileSystemPath(const String& path) override;
};
