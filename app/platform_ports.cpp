/*
 * Adapts the program's input state and requester to the tracker's input and dialog interfaces.
 * PlatformInput splits each key's hits by modifier: plain reads give nothing for a keyboard key
 * while Control or Alt is held, Control reads give nothing while Alt is held, and Alt reads give
 * nothing while Control is held, so a key pressed with both counts for none of them. With no input
 * state, reads give zero or false. PlatformSongDialogs forwards to the requester's free functions,
 * asks the host for a whole frame after each dialog and remembers the folder of the last chosen
 * file.
 */
#include "app/platform_ports.h"

#include <GLFW/glfw3.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/dialogs/requester.h"
#include "platform/host.h"
#include "platform/input/input_device.h"
#include "runtime/key_codes.h"
#include "runtime/songs_folder.h"
#include "runtime/text_decoding.h"

namespace {

// Mouse buttons and the modifiers themselves are never taken for shortcuts.
bool KeyboardKey(int key) {
  return key > KEY_MMB && key != KEY_SHIFT && key != KEY_CONTROL && key != KEY_ALT;
}

}  // namespace

bool PlatformInput::Held(int key) const {
  // False with no input state, so AltHeld then depends only on the window's Alt keys.
  return device && device->KeyDown(key);
}

// Alt as the input device saw it, or as the window has it now.
bool PlatformInput::AltHeld() {
  if (Held(KEY_ALT)) return true;
  GLFWwindow* window = host.GetGLFWwindow();
  // A null window counts as Alt up.
  return window && (glfwGetKey(window, GLFW_KEY_LEFT_ALT) == GLFW_PRESS ||
                    glfwGetKey(window, GLFW_KEY_RIGHT_ALT) == GLFW_PRESS);
}

bool PlatformInput::ModifierHeld() {
  return Held(KEY_CONTROL) || AltHeld();
}

int PlatformInput::KeyHits(int key) {
  // Mouse buttons and the modifier keys are not filtered, so a click still counts with Control
  // held.
  if (KeyboardKey(key) && ModifierHeld()) return 0;
  // Presses made with Control held are shortcuts, even when Control is up by now.
  if (!device) return 0;
  const int control = KeyboardKey(key) ? device->ControlKeyHit(key) : 0;
  // Hits made with Control are taken off the total: 3 hits of a key, 1 of them with Control, read
  // as 2 plain hits.
  return device->KeyHit(key) - control;
}

bool PlatformInput::KeyDown(int key) {
  if (KeyboardKey(key) && ModifierHeld()) return false;
  return Held(key);
}

int PlatformInput::ShortcutHits(int key) {
  // Alt held cancels Control shortcuts, so Ctrl+Alt+key is not a shortcut either.
  if (!device || AltHeld()) return 0;
  return device->ControlKeyHit(key);
}

int PlatformInput::ShiftShortcutHits(int key) {
  if (!device || AltHeld()) return 0;
  return device->ControlShiftKeyHit(key);
}

int PlatformInput::AltHits(int key) {
  // Mirrors ShortcutHits: Control held cancels Alt combinations.
  if (!device || Held(KEY_CONTROL)) return 0;
  return device->AltKeyHit(key);
}

int PlatformInput::ShiftHits(int key) {
  if (KeyboardKey(key) && ModifierHeld()) return 0;
  return device ? device->ShiftKeyHit(key) : 0;
}

int PlatformInput::NextChar() {
  // Characters typed with Control or Alt held are left unread in the input state, and 0 is
  // returned.
  if (!device || ModifierHeld()) return 0;
  return device->GetChar();
}

bool PlatformInput::LoneCharacter() {
  return device && device->LoneCharacter() && !ModifierHeld();
}

int PlatformInput::Clicks() {
  // Button 0 of the input state; RightClicks reads button 1.
  return device ? device->MouseHit(0) : 0;
}

int PlatformInput::RightClicks() {
  return device ? device->MouseHit(1) : 0;
}

bool PlatformInput::Active() {
  return device && device->Active();
}

float PlatformInput::MouseX() {
  // With no input state, the pointer reads (0, 0) and the wheel reads 0.
  return device ? device->MouseX() : 0;
}

float PlatformInput::MouseY() {
  return device ? device->MouseY() : 0;
}

int PlatformInput::WheelSteps() {
  return device ? device->WheelSteps() : 0;
}

float PlatformInput::WheelX() {
  return device ? device->WheelX() : 0;
}

float PlatformInput::WheelY() {
  return device ? device->WheelY() : 0;
}

void PlatformSongDialogs::RedrawAfterDialog() {
  // AppDelegate::RenderProgram takes the request: it forgets the kept frame, clears the whole
  // framebuffer and presents all of it.
  host.RequestWholeFrame();
}

String PlatformSongDialogs::RequestFile(const String& title, const String& filter, bool save,
                                        const String& initialPath) {
  String start = initialPath;
  // The songs folder is where the host keeps songs: when that is not the data folder's (a
  // system install keeps them in the user's own folder), the chooser starts there.
  const String songsInData = SONGS_DATA_FOLDER;
  // A prefix test; a path shorter than SONGS_DATA_FOLDER never matches. The part after the prefix
  // is kept, so the prefix plus a name becomes UserSongsPath of SONGS_FOLDER plus that name; an
  // empty answer leaves the path as it was.
  if (start.compare(0, songsInData.size(), songsInData) == 0) {
    const String userSongs =
        host.Folders().UserSongsPath(SONGS_FOLDER + start.substr(songsInData.size()));
    if (!userSongs.empty()) start = userSongs;
  }
  struct stat info {};
  // The remembered folder wins over the path above whenever it is still a directory; a folder that
  // is gone is skipped but stays remembered.
  if (!chooserFolder.empty() && stat(chooserFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    // The proposed file name stays; the folder becomes the remembered one.
    const size_t slash = initialPath.rfind(u'/');
    // The name comes from initialPath, not the rewritten start: with chooserFolder "/music" and
    // initialPath "songs/tune.vxt", the chooser starts at "/music/tune.vxt".
    const String fileName = slash == String::npos ? initialPath : initialPath.substr(slash + 1);
    const std::string& folder = chooserFolder;
    // chooserFolder holds file-system bytes, so it is decoded into the String the requester takes.
    start =
        DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(folder.data()), folder.size()) +
        u"/" + fileName;
  }
  // The global RequestFile; the unqualified name would call this member again.
  const String chosen = ::RequestFile(requester, &host, title, filter, save, start);
  RedrawAfterDialog();
  const size_t slash = chosen.rfind(u'/');
  // An answer with no slash, an empty one included, or whose only slash is its first character
  // keeps the old folder. Otherwise the folder is stored back as UTF-8.
  if (slash != String::npos && slash > 0) chooserFolder = EncodeUtf8(chosen.substr(0, slash));
  return chosen;
}

bool PlatformSongDialogs::ConfirmDialog(const String& title, const String& message, bool serious) {
  const bool confirmed = ::ConfirmDialog(requester, &host, title, message, serious);
  RedrawAfterDialog();
  return confirmed;
}

Requester::Answer PlatformSongDialogs::Ask(const String& title, const String& message) {
  const Requester::Answer answer = ::Ask(requester, title, message);
  RedrawAfterDialog();
  return answer;
}

SongDialogs::SaveChoice PlatformSongDialogs::AskToSave(const String& title, const String& message) {
  const Requester::SaveAnswer answer = ::AskToSave(requester, &host, title, message);
  RedrawAfterDialog();
  // UNAVAILABLE, and any value outside the four names, falls through to NO_DIALOG.
  switch (answer) {
    case Requester::SaveAnswer::SAVE:
      return SaveChoice::SAVE;
    case Requester::SaveAnswer::DISCARD:
      return SaveChoice::DISCARD;
    case Requester::SaveAnswer::CANCEL:
      return SaveChoice::CANCEL;
    case Requester::SaveAnswer::UNAVAILABLE:
      break;
  }
  return SaveChoice::NO_DIALOG;
}

bool PlatformSongDialogs::HasDialogs() {
  // Asks about the requester now in use, so the answer follows UseRequester.
  return DialogsAvailable(requester);
}

std::string PlatformSongDialogs::FileSystemPath(const String& path) {
  return host.FileSystemPath(path);
}

void PlatformSongDialogs::Explain(const std::string& text) {
  // Writes straight to standard error; no dialog is shown.
  std::fprintf(stderr, "vexa-tracker: %s\n", text.c_str());
}
