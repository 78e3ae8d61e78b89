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

namespace {

// A dialog covered the window: show it whole again.
void RedrawAfterDialog() {
  if (GlfwHost* host = GlfwHost::Current()) host->RequestWholeFrame();
}

}  // namespace

String PlatformSongDialogs::RequestFile(const String& title, const String& filter, bool save,
                                        const String& initialPath) {
  String chosen = ::RequestFile(title, filter, save, initialPath);
  RedrawAfterDialog();
  return chosen;
}

bool PlatformSongDialogs::ConfirmDialog(const String& title, const String& message, bool serious) {
  const bool confirmed = ::ConfirmDialog(title, message, serious);
  RedrawAfterDialog();
  return confirmed;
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
