// The tracker's ports on the platform: its input is the input state the program hands in, its
// dialogs are the requester the program hands in, its runtime paths and text files those of the
// host.
#pragma once

#include <string>

#include "platform/dialogs/requester.h"
#include "tracker/input/tracker_input.h"
#include "tracker/store/song_dialogs.h"

class GlfwHost;
class InputState;

class PlatformInput : public TrackerInput {
 public:
  // Reads the input state (none: nothing held, hit or typed, the pointer at (0, 0)) and the
  // host's window (for Alt as the window has it now).
  PlatformInput(InputState* input, GlfwHost& host) : device(input), host(host) {}

  int KeyHits(int key) override;
  bool KeyDown(int key) override;
  int ShortcutHits(int key) override;
  int ShiftShortcutHits(int key) override;
  int AltHits(int key) override;
  int ShiftHits(int key) override;
  int NextChar() override;
  int Clicks() override;
  int RightClicks() override;
  bool Active() override;
  float MouseX() override;
  float MouseY() override;
  int WheelSteps() override;
  float WheelX() override;
  float WheelY() override;
  // Whether the character just typed is all the input since the last update (no other
  // character, no key press but its own, no click or wheel turn) and was typed without Ctrl or
  // Alt.
  bool LoneCharacter();

 private:
  bool AltHeld();
  bool ModifierHeld();
  bool Held(int key) const;

  InputState* device;
  Requester* requester;
  GlfwHost& host;
};

class PlatformSongDialogs : public SongDialogs {
 public:
  // Shows its dialogs with the requester (none: every dialog is cancelled) over the host's
  // window.
  PlatformSongDialogs(Requester* requester, GlfwHost& host) : requester(requester), host(host) {}
  // For tests that answer the dialogs from a script.
  void UseRequester(Requester* other) { requester = other; }
  Requester* UsedRequester() const { return requester; }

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
  // A line on standard error, "vexa-tracker: " and the text.
  void Explain(const std::string& text) override;

 private:
  // A dialog covered the window: show it whole again.
  void RedrawAfterDialog();

  Requester* requester;
  GlfwHost& host;
};
