#include "app/platform_ports.h"

#include "platform/dialogs/requester.h"
#include "platform/host.h"
#include "platform/input/input_device.h"

int PlatformInput::KeyHits(int key) {
  return KeyHitCount(key);
}

bool PlatformInput::KeyDown(int key) {
  return IsKeyDown(key);
}

int PlatformInput::NextChar() {
  return ::NextChar();
}

int PlatformInput::Clicks() {
  return MouseHitCount(0);
}

bool PlatformInput::Active() {
  InputState* device = InputDevice();
  return device && device->Active();
}

float PlatformInput::MouseX() {
  return ::MouseX();
}

float PlatformInput::MouseY() {
  return ::MouseY();
}

String PlatformSongDialogs::RequestFile(const String& title, const String& filter, bool save,
                                        const String& initialPath) {
  return ::RequestFile(title, filter, save, initialPath);
}

bool PlatformSongDialogs::ConfirmDialog(const String& title, const String& message, bool serious) {
  return ::ConfirmDialog(title, message, serious);
}

SongDialogs::SaveChoice PlatformSongDialogs::AskToSave(const String& title, const String& message) {
  switch (::AskToSave(title, message)) {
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

std::string PlatformSongDialogs::FileSystemPath(const String& path) {
  Host* game = Host::Current();
  const String mapped = game ? game->MapRuntimePath(path) : String();
  return mapped.empty() ? std::string() : EncodeUtf8(mapped);
}

String PlatformSongDialogs::LoadTextFile(const String& path) {
  Host* game = Host::Current();
  return game ? game->LoadTextFile(path) : String();
}
