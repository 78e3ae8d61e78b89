/*
 * Base host behaviour: it stores the delegate and the started and suspended flags, and gives
 * window, joystick, image and audio defaults that report nothing. File reads chain MapRuntimePath,
 * FileSystemPath, OpenFile, LoadFileData and LoadTextFile, so a subclass that overrides the
 * mapping changes all of them. Each event entry point checks started and suspended, calls the
 * delegate inside a ThrowableObject handler that calls Die, and then calls CollectGarbage.
 */
#include "platform/host.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/files/file_contents.h"
#include "runtime/text_decoding.h"

Host::Host() = default;

Host::~Host() = default;

void Host::SetDelegate(HostDelegate* newDelegate) {
  delegate = newDelegate;
}
HostDelegate* Host::Delegate() {
  return delegate;
}
void Host::SetKeyboardEnabled(bool enabled) {
  keyboardEnabled = enabled;
}
bool Host::KeyboardEnabled() {
  return keyboardEnabled;
}
void Host::SetUpdateRate(int hz) {
  updateRate = hz;
}
int Host::UpdateRate() {
  return updateRate;
}
bool Host::Started() {
  return started;
}
bool Host::Suspended() {
  return suspended;
}
int Host::Milliseconds() {
  // There is no clock here; GlfwHost overrides this.
  return 0;
}

void Host::CurrentDate(std::vector<int>& date) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 gives {2024, 3, 5, ...}. The
  // seventh entry is always 0.
  const int values[7] = {local.tm_year + 1900,
                         local.tm_mon + 1,
                         local.tm_mday,
                         local.tm_hour,
                         local.tm_min,
                         local.tm_sec,
                         0};
  // A shorter vector receives only the leading values; entries past the seventh are left
  // untouched.
  for (size_t i = 0; i < date.size() && i < 7; ++i) date[i] = values[i];
}

String Host::LoadTextFile(const String& path) {
  const std::optional<std::vector<unsigned char>> bytes = LoadFileData(path);
  // A file that cannot be opened yields the same empty String as an empty file.
  if (!bytes) return String();
  return DecodeTextFileBytes(bytes->data(), bytes->size());
}

int Host::CountJoysticks(bool /*rescan*/) {
  return 0;
}
bool Host::PollJoystick(int, float[2], float[2], float[2], bool[32]) {
  return false;
}
void Host::SetMouseVisible(bool /*visible*/) {}
int Host::WindowWidth() {
  return 0;
}
int Host::WindowHeight() {
  return 0;
}
void Host::OpenWindow(int, int, int) {}
std::vector<DisplayMode> Host::DisplayModes() {
  return {};
}
std::optional<DisplayMode> Host::DesktopMode() {
  return std::nullopt;
}
void Host::SetSwapInterval(int /*interval*/) {}
String Host::MapRuntimePath(const String& path) {
  // The base mapping is the identity.
  return path;
}

std::string Host::FileSystemPath(const String& path) {
  const String mapped = MapRuntimePath(path);
  // An empty mapping stays empty, so OpenFile returns nullptr instead of opening "".
  return mapped.empty() ? std::string() : EncodeUtf8CodePoints(mapped);
}

std::FILE* Host::OpenFile(const String& path, const String& mode) {
  const std::string mapped = FileSystemPath(path);
  if (mapped.empty()) return nullptr;
  // The mode is plain ASCII.
  return std::fopen(mapped.c_str(), ToLatin1(mode).c_str());
}

std::optional<std::vector<unsigned char>> Host::LoadFileData(const String& path) {
  std::FILE* file = OpenFile(path, u"rb");
  if (!file) return std::nullopt;
  std::vector<unsigned char> bytes;
  ReadAll(file, bytes);
  std::fclose(file);
  return bytes;
}

std::optional<ImageFileData> Host::LoadImageFile(const String& /*path*/) {
  return std::nullopt;
}
std::optional<AudioFileData> Host::LoadAudioFile(const String& /*path*/) {
  return std::nullopt;
}

void Host::Die(ThrowableObject* /*throwable*/) {
  ReportUncaughtThrowable();
}

// Objects are owned explicitly (the application and the framework pointers keep what is alive),
// so there is nothing to reclaim after an event.
void Host::CollectGarbage() {}

// Every entry point runs the delegate inside a handler for throwables, then reclaims memory.
#define VEXA_DISPATCH(call)                 \
  do {                                      \
    try {                                   \
      delegate->call;                       \
    } catch (ThrowableObject & throwable) { \
      Die(&throwable);                      \
    }                                       \
    CollectGarbage();                       \
  } while (0)

void Host::StartProgram() {
  // Runs at most once, and only with a delegate. Later entry points call the delegate without
  // checking it, relying on started having been reached here.
  if (started || !delegate) return;
  // started is set before the call, so it stays true even if the delegate throws.
  started = true;
  VEXA_DISPATCH(StartProgram());
}

void Host::SuspendProgram() {
  if (!started || suspended) return;
  // The flag flips before the delegate runs, so repeated suspend or resume calls reach the
  // delegate once each.
  suspended = true;
  VEXA_DISPATCH(SuspendProgram());
}

void Host::ResumeProgram() {
  if (!started || !suspended) return;
  suspended = false;
  VEXA_DISPATCH(ResumeProgram());
}

void Host::UpdateProgram() {
  // Updates stop while suspended; rendering, input and DiscardGraphics still reach the delegate.
  if (!started || suspended) return;
  VEXA_DISPATCH(UpdateProgram());
}

void Host::RenderProgram() {
  if (!started) return;
  VEXA_DISPATCH(RenderProgram());
}

void Host::KeyEvent(int event, int data) {
  if (!started) return;
  VEXA_DISPATCH(KeyEvent(event, data));
}

void Host::MouseEvent(int event, int data, float x, float y, float z) {
  if (!started) return;
  VEXA_DISPATCH(MouseEvent(event, data, x, y, z));
}

void Host::DiscardGraphics() {
  if (!started) return;
  VEXA_DISPATCH(DiscardGraphics());
}

void Host::TerminateProgram(int signal) {
  if (started) {
    try {
      // A throw from the delegate is swallowed here instead of going to Die, so the exit below
      // still happens.
      if (delegate) delegate->TerminateProgram(signal);
    } catch (ThrowableObject&) {
      // Ending anyway.
    }
  }
  std::fflush(stdout);
  // For example, SIGTERM (15) ends the process with status 143.
  std::exit(128 + signal);
}

#undef VEXA_DISPATCH

TrackerHost::~TrackerHost() = default;

String WindowTitle() {
  return u"Vexa Tracker " + FromLatin1(VEXA_VERSION) + u" - by " + FromLatin1(VEXA_AUTHOR);
}
