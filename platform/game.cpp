/*
 * Holds the process-wide game object, which file streams and callers reach through one static
 * pointer. It supplies default answers for host services: no window, joysticks, state saving or
 * decoders, and files opened through a path mapping that returns paths unchanged. Each event entry
 * point checks the started and suspended flags, then calls the delegate inside a handler that
 * reports uncaught throwables. The delegate must be set before StartGame, and no other event
 * reaches the delegate until StartGame has run.
 */
#include "platform/game.h"

#include <ctime>
#include <string>

#include "platform/files/text_file.h"
#include "runtime/file_stream.h"

namespace {

// Points to the most recently constructed game and is cleared only by that same game's destructor.
BBGame* theGame = nullptr;

// File streams open runtime paths through the game object of the process.
std::FILE* OpenThroughGame(const String& path, const String& mode) {
  // Before any game exists, or after it is gone, opening gives null.
  return theGame ? theGame->OpenFile(path, mode) : nullptr;
}

}  // namespace

BBGame::BBGame() {
  theGame = this;
  // From here on, file streams open through whichever game theGame names.
  SetFileOpener(OpenThroughGame);
}

BBGame::~BBGame() {
  // A game that a newer one has replaced leaves the newer one's pointer alone.
  if (theGame == this) theGame = nullptr;
}

BBGame* BBGame::Game() {
  return theGame;
}

void BBGame::SetDelegate(BBGameDelegate* newDelegate) {
  delegate = newDelegate;
}
BBGameDelegate* BBGame::Delegate() {
  return delegate;
}
void BBGame::SetKeyboardEnabled(bool enabled) {
  keyboardEnabled = enabled;
}
bool BBGame::KeyboardEnabled() {
  return keyboardEnabled;
}
void BBGame::SetUpdateRate(int hz) {
  updateRate = hz;
}
int BBGame::UpdateRate() {
  return updateRate;
}
bool BBGame::Started() {
  return started;
}
bool BBGame::Suspended() {
  return suspended;
}
int BBGame::Milliseconds() {
  return 0;
}

void BBGame::CurrentDate(std::vector<int>& date) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets. The seventh field is always 0.
  const int values[7] = {local.tm_year + 1900,
                         local.tm_mon + 1,
                         local.tm_mday,
                         local.tm_hour,
                         local.tm_min,
                         local.tm_sec,
                         0};
  // Fills only as many fields as the caller sized date for, up to seven; a shorter vector gets
  // only the first ones.
  for (size_t i = 0; i < date.size() && i < 7; ++i) date[i] = values[i];
}

int BBGame::SaveStateText(const String& /*text*/) {
  return -1;
}
String BBGame::LoadStateText() {
  return String();
}

String BBGame::LoadTextFile(const String& path) {
  const std::optional<std::vector<unsigned char>> bytes = LoadFileData(path);
  // A file that cannot be opened gives empty text, the same as an empty file.
  if (!bytes) return String();
  return DecodeTextFileBytes(bytes->data(), bytes->size());
}

int BBGame::CountJoysticks(bool /*rescan*/) {
  return 0;
}
bool BBGame::PollJoystick(int, float[2], float[2], float[2], bool[32]) {
  return false;
}
void BBGame::OpenUrl(const String& /*url*/) {}
void BBGame::SetMouseVisible(bool /*visible*/) {}
int BBGame::WindowWidth() {
  return 0;
}
int BBGame::WindowHeight() {
  return 0;
}
void BBGame::OpenWindow(int, int, int) {}
std::vector<BBDisplayMode> BBGame::DisplayModes() {
  return {};
}
std::optional<BBDisplayMode> BBGame::DesktopMode() {
  return std::nullopt;
}
void BBGame::SetSwapInterval(int /*interval*/) {}
String BBGame::MapRuntimePath(const String& path) {
  return path;
}

std::FILE* BBGame::OpenFile(const String& path, const String& mode) {
  const String mapped = MapRuntimePath(path);
  // An empty mapped path opens nothing instead of passing an empty name to fopen.
  if (mapped.empty()) return nullptr;
  // File names are UTF-8 on Linux; the mode is plain ASCII.
  return std::fopen(EncodeUtf8(mapped).c_str(), ToLatin1(mode).c_str());
}

std::optional<std::vector<unsigned char>> BBGame::LoadFileData(const String& path) {
  std::FILE* file = OpenFile(path, u"rb");
  if (!file) return std::nullopt;
  std::vector<unsigned char> bytes;
  unsigned char block[4096];
  size_t n;
  // Reads until fread returns nothing, then returns whatever bytes arrived before that.
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
    bytes.insert(bytes.end(), block, block + n);
  }
  std::fclose(file);
  return bytes;
}

std::optional<ImageFileData> BBGame::LoadImageFile(const String& /*path*/) {
  return std::nullopt;
}
std::optional<AudioFileData> BBGame::LoadAudioFile(const String& /*path*/) {
  return std::nullopt;
}

void BBGame::Die(ThrowableObject* /*throwable*/) {
  // The throwable is not passed on; the report comes from ReportUncaughtThrowable.
  ReportUncaughtThrowable();
}

// Objects are owned explicitly (the application and the framework pointers keep what is alive),
// so there is nothing to reclaim after an event.
void BBGame::CollectGarbage() {}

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

void BBGame::StartGame() {
  // A second start is ignored. Without a delegate, started stays false, so a later call can still
  // start.
  if (started || !delegate) return;
  started = true;
  // started is set before the delegate runs, so events that the delegate's start causes are
  // already dispatched, and it stays set even if the start throws.
  VEXA_DISPATCH(StartGame());
}

void BBGame::SuspendGame() {
  if (!started || suspended) return;
  // suspended is set before the delegate is told, so updates stop even if the delegate throws.
  suspended = true;
  VEXA_DISPATCH(SuspendGame());
}

void BBGame::ResumeGame() {
  if (!started || !suspended) return;
  suspended = false;
  VEXA_DISPATCH(ResumeGame());
}

void BBGame::UpdateGame() {
  // Only updates stop while suspended; rendering and input still reach the delegate.
  if (!started || suspended) return;
  VEXA_DISPATCH(UpdateGame());
}

void BBGame::RenderGame() {
  if (!started) return;
  VEXA_DISPATCH(RenderGame());
}

void BBGame::KeyEvent(int event, int data) {
  if (!started) return;
  VEXA_DISPATCH(KeyEvent(event, data));
}

void BBGame::MouseEvent(int event, int data, float x, float y, float z) {
  if (!started) return;
  VEXA_DISPATCH(MouseEvent(event, data, x, y, z));
}

void BBGame::TouchEvent(int event, int data, float x, float y) {
  if (!started) return;
  VEXA_DISPATCH(TouchEvent(event, data, x, y));
}

void BBGame::MotionEvent(int event, int data, float x, float y, float z) {
  if (!started) return;
  VEXA_DISPATCH(MotionEvent(event, data, x, y, z));
}

void BBGame::DiscardGraphics() {
  if (!started) return;
  VEXA_DISPATCH(DiscardGraphics());
}

#undef VEXA_DISPATCH

BBTaliscorGame::~BBTaliscorGame() = default;

String WindowTitle() {
  // VEXA_VERSION and VEXA_AUTHOR are byte strings, widened as Latin-1.
  return u"Vexa Tracker " + FromLatin1(VEXA_VERSION) + u" - by " + FromLatin1(VEXA_AUTHOR);
}
