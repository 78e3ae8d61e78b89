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

bool PlatformSongDialogs::HasDialogs() {
  return DialogsAvailable();
}

std::string PlatformSongDialogs::FileSystemPath(const String& path) {
  Host* game = Host::Current();
  return game ? game->FileSystemPath(path) : std::string();
}
