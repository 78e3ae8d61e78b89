#include "app/tracker_application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "app/resources.h"
#include "app/screen_zoom.h"
#include "audio/sound_device.h"
#include "graphics/drawing.h"
#include "platform/files/data_path.h"
#include "platform/host.h"
#include "runtime/crash_copy.h"
#include "runtime/process_hooks.h"
#include "runtime/runtime_error.h"
#include "runtime/songs_folder.h"
#include "runtime/text_decoding.h"
#include "tracker/input/key_table.h"
#include "tracker/song/song_text.h"

namespace {

// A runtime error ends the program: unsaved work goes to the recovery copy first.
void KeepWorkBeforeError(void* application) {
  static_cast<TrackerApplication*>(application)->OnTerminate(0);
}

// Where a resource of the data folder is, for messages.
std::string ResourcePath(Host& host, const String& name) {
  const std::string path = host.FileSystemPath(ResolveDataPath(name));
  return path.empty() ? EncodeUtf8CodePoints(name) : path;
}

// A resource the program can run without: one line on standard error, then it goes on.
void ReportMissing(Host& host, const String& name, const char* consequence) {
  std::fprintf(stderr, "vexa-tracker: cannot load %s; %s\n", ResourcePath(host, name).c_str(),
               consequence);
  std::fflush(stderr);
}

}  // namespace

ScreenResources LoadScreenResources(Host& host, DrawingContext& draw) {
  GlRenderer* device = draw.Device();
  ScreenResources resources;
  const String fontName = u"tracker_font.png";
  resources.font = LoadCellFont(host, device, fontName, false);
  // Without its font the screen shows no text at all: that is no program to run.
  if (!resources.font && device) {
    const std::string path = ResourcePath(host, fontName);
    RuntimeError(
        u"Cannot load the font " +
        DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(path.data()), path.size()));
  }
  draw.SetDrawFont(resources.font);
  const String buttonName = u"button1.png";
  resources.buttonImage = LoadImageResource(host, device, buttonName, DEFAULT_IMAGE_FLAGS);
  if (!resources.buttonImage && device) {
    ReportMissing(host, buttonName, "the buttons are not drawn");
  }
  return resources;
}

WaveformSamples LoadWaveformSamples(Host& host, SoundDevice* audio) {
  WaveformSamples samples;
  for (const WaveformFile& waveform : WAVEFORM_FILES) {
    const String name = FromLatin1(waveform.file);
    std::shared_ptr<Sound>& sample = samples[static_cast<size_t>(waveform.waveform)];
    sample = LoadSoundResource(host, audio, name);
    if (!sample && audio) ReportMissing(host, name, "its waveform stays silent");
  }
  return samples;
}

TrackerApplication::TrackerApplication(GlfwHost& host, AppDevices devices, TrackerStart start)
    : Application(host, devices),
      recovery(std::move(start.recovery)),
      keepAfterQuietMs(start.keepAfterQuietMs),
      keepAtLatestMs(start.keepAtLatestMs),
      startSong(std::move(start.startSong)),
      settingsPath(std::move(start.settingsPath)) {
  SetRuntimeErrorHook(KeepWorkBeforeError, this);
}

TrackerApplication::~TrackerApplication() {
  SetRuntimeErrorHook(nullptr, nullptr);
}

int TrackerApplication::OnCreate(DrawingContext& draw) {
  screen.Take(LoadScreenResources(Host(), draw));
  voices.device = Devices().audio;
  voices.samples = LoadWaveformSamples(Host(), Devices().audio);
  tracker.Start();
  tracker.UseExporter(exporter);
  if (!startSong.empty()) {
    // As if chosen in the load chooser, which gives absolute paths.
    std::string path = startSong;
    if (path[0] != '/') {
      char* folder = getcwd(nullptr, 0);
      if (folder) path = std::string(folder) + "/" + path;
      std::free(folder);
    }
    tracker.LoadSongFile(
        DecodeTextFileBytes(reinterpret_cast<const unsigned char*>(path.data()), path.size()));
  }
  if (!settingsPath.empty()) {
    const SettingsFile file = LoadSettings(settingsPath);
    settings = file.settings;
    if (!file.warning.empty()) std::fprintf(stderr, "vexa-tracker: %s\n", file.warning.c_str());
    // A first start writes the defaults, so that the warning comes once, and an earlier
    // version's file is rewritten in the current form. A broken file stays as it is until a
    // setting changes, for the user to look at; what could not be read is never written over.
    if (file.state == SettingsFileState::kMissing || file.state == SettingsFileState::kOlderForm) {
      WriteSettings();
    } else if (file.state == SettingsFileState::kUnreadable) {
      settingsPath.clear();
    }
  }
  tracker.TakeSettings(FromLatin1(settings.keyboardLayout), settings.editOctave, settings.editStep,
                       settings.follow);
  dialogs.chooserFolder = settings.chooserFolder;
  StartWindow();
  // A song named on the command line is what the user asked for: a recovery copy is offered
  // only without one.
  if (startSong.empty()) OfferRecovery();
  seenEdits = tracker.Edits();
  Host().SetUpdateRate(51);
  ShowTitle();
  return 0;
}

namespace {

// Framebuffer pixels per window coordinate of the open window (1 where windows are not
// scaled).
double PixelsPerUnit(const GlfwHost& host) {
  const WindowSize size = host.KnownWindowSize();
  return size.width > 0 && size.framebufferWidth > 0
             ? static_cast<double>(size.framebufferWidth) / size.width
             : 1.0;
}

// The monitor's work area in framebuffer pixels; 0 x 0 when unknown.
void WorkAreaPixels(GlfwHost& host, int* width, int* height) {
  const WindowRect area = host.MonitorWorkArea();
  const double scale = PixelsPerUnit(host);
  *width = static_cast<int>(area.width * scale);
  *height = static_cast<int>(area.height * scale);
}

}  // namespace

void TrackerApplication::StartWindow() {
  GlfwHost* host = &Host();
  if (!host->GetGLFWwindow()) return;
  int workWidth = 0;
  int workHeight = 0;
  WorkAreaPixels(*host, &workWidth, &workHeight);
  monitorZoom = workWidth > 0 ? StartZoom(workWidth, workHeight, host->MonitorContentScale(),
                                          Settings::MAX_ZOOM)
                              : 1;
  chosenZoom = settings.zoom;
  // A zoom kept from a larger monitor is cut to what this one's work area takes.
  int zoom = chosenZoom > 0 ? chosenZoom : monitorZoom;
  if (workWidth > 0) {
    const int largest = LargestZoomWithin(workWidth, workHeight, Settings::MAX_ZOOM);
    if (zoom > largest) zoom = largest;
  }
  SetWindowZoom(zoom);
  if (settings.fullScreen) {
    fullScreen = true;
    host->SetFullScreen(true);
  }
}

void TrackerApplication::SetWindowZoom(int zoom) {
  GlfwHost* host = &Host();
  const double scale = PixelsPerUnit(*host);
  host->ResizeWindow(static_cast<int>(SCREEN_WIDTH * zoom / scale + 0.5),
                     static_cast<int>(SCREEN_HEIGHT * zoom / scale + 0.5));
}

void TrackerApplication::WindowKeys() {
  GlfwHost* host = &Host();
  if (!host->GetGLFWwindow()) return;
  if (CommandHits(input, KeyCommand::FULL_SCREEN) > 0) {
    fullScreen = !fullScreen;
    host->SetFullScreen(fullScreen);
  }
  // In full screen the screen is as large as the monitor takes; the keys wait for the window.
  if (fullScreen) return;
  const int larger = CommandHits(input, KeyCommand::ZOOM_LARGER);
  const int smaller = CommandHits(input, KeyCommand::ZOOM_SMALLER);
  const int reset = CommandHits(input, KeyCommand::ZOOM_START);
  if (reset > 0) {
    chosenZoom = 0;
    SetWindowZoom(monitorZoom);
    return;
  }
  if (larger == smaller) return;
  // From the zoom shown now (the user may have resized the window), one step, no larger than
  // the work area takes.
  const WindowSize size = host->KnownWindowSize();
  const int shown =
      PlaceScreen(size.framebufferWidth, size.framebufferHeight, Settings::MAX_ZOOM).zoom;
  int workWidth = 0;
  int workHeight = 0;
  WorkAreaPixels(*host, &workWidth, &workHeight);
  const int largest = workWidth > 0 ? LargestZoomWithin(workWidth, workHeight, Settings::MAX_ZOOM)
                                    : Settings::MAX_ZOOM;
  int zoom = shown + (larger > smaller ? 1 : -1);
  if (zoom > largest) zoom = largest;
  if (zoom < 1) zoom = 1;
  chosenZoom = zoom;
  SetWindowZoom(zoom);
}

int TrackerApplication::OnUpdate() {
  WindowKeys();
  if (recoveryOnStatusLine) {
    RecoveryKeys();
  } else {
    UpdateTracker();
  }
  KeepRecovery();
  KeepCrashCopy();
  ShowTitle();
  if (!settingsPath.empty() && SettingsChanged()) {
    // Written once per change; a failure is not retried until the next one.
    settings = CurrentSettings();
    WriteSettings();
  }
  if (tracker.QuitRequested()) {
    // The work was saved or the user discarded it: no copy is wanted any more.
    if (recovery) recovery->Remove();
    QuitProgram();
  }
  return 0;
}

void TrackerApplication::OnCharTyped(int character) {
  // With other input before it the update reads them in its own order, which a note sounded
  // now could overtake.
  if (recoveryOnStatusLine || !input.LoneCharacter()) return;
  SoundDevice* audio = Devices().audio;
  if (audio) audio->BeginChanges();
  tracker.NoteKeyNow(character);
  if (audio) audio->ApplyChanges();
}

void TrackerApplication::UpdateTracker() {
  tracker.Update();
  screen.UpdateLevels(tracker.View());
}

int TrackerApplication::OnRender(DrawingContext& draw) {
  draw.ClearScreen(0, 0, 0);
  screen.Draw(draw, tracker.View());
  return 0;
}

void TrackerApplication::WriteSettings() {
  std::string error;
  if (SaveSettings(settingsPath, settings, &error)) {
    settingsError.clear();
  } else if (error != settingsError) {
    // Said once while the reason stays the same (a read-only or full folder), not at each change.
    std::fprintf(stderr, "vexa-tracker: settings not kept: %s\n", error.c_str());
    settingsError = error;
  }
}

Settings TrackerApplication::CurrentSettings() const {
  Settings now = settings;
  now.keyboardLayout = ToLatin1(tracker.KeyboardLayout());
  now.editOctave = tracker.EditOctave();
  now.editStep = tracker.EditStep();
  now.follow = tracker.Follows();
  now.chooserFolder = dialogs.chooserFolder;
  // Only a window the program opened has a zoom to keep (tests run without).
  GlfwHost* host = &Host();
  if (host->GetGLFWwindow()) {
    now.zoom = chosenZoom;
    now.fullScreen = fullScreen;
  }
  return now;
}

bool TrackerApplication::SettingsChanged() const {
  // Compared in place rather than through a copy of the settings: an update allocates nothing.
  const String& layout = tracker.KeyboardLayout();
  const std::string& kept = settings.keyboardLayout;
  bool same = layout.size() == kept.size() &&
              std::equal(layout.begin(), layout.end(), kept.begin(),
                         [](char16_t a, char b) { return a == static_cast<unsigned char>(b); }) &&
              tracker.EditOctave() == settings.editOctave &&
              tracker.EditStep() == settings.editStep && tracker.Follows() == settings.follow &&
              dialogs.chooserFolder == settings.chooserFolder;
  GlfwHost* host = &Host();
  if (host->GetGLFWwindow()) {
    same = same && chosenZoom == settings.zoom && fullScreen == settings.fullScreen;
  }
  return !same;
}

bool TrackerApplication::OnClose() {
  return !tracker.Unsaved();
}

void TrackerApplication::OnTerminate(int /*signal*/) {
  if (recovery && tracker.Unsaved()) recovery->KeepNow(tracker.CurrentSong());
}

namespace {

// When a copy was written, as the user's clock shows it: "2026-12-13 02:50".
std::string WrittenText(std::time_t written) {
  struct tm local {};
  localtime_r(&written, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

String CopyName(const RecoveryCopy::LeftBehind& copy) {
  return copy.content.name.empty() ? String(u"(no name)") : copy.content.name;
}

const char16_t* const kRestoreQuestion = u"Restore? Y/N";

}  // namespace

void TrackerApplication::OfferRecovery() {
  if (!recovery) return;
  if (!recovery->LockError().empty()) {
    std::fprintf(stderr, "vexa-tracker: cannot lock this run's recovery copy: %s\n",
                 recovery->LockError().c_str());
  }
  RecoveryCopy::Search search = recovery->FindLeftBehind();
  if (!search.skipped.empty()) std::fprintf(stderr, "vexa-tracker: %s\n", search.skipped.c_str());
  std::fflush(stderr);
  offered = std::move(search.copies);
  AskNextRecovery();
}

void TrackerApplication::AskNextRecovery() {
  recoveryOnStatusLine = false;
  while (!offered.empty()) {
    const RecoveryCopy::LeftBehind& copy = offered.front();
    if (restoredCopy) {
      // Only one song fits this window: the others wait on disk for the next start.
      for (const RecoveryCopy::LeftBehind& left : offered) recovery->Release(left);
      std::fprintf(stderr,
                   "vexa-tracker: %zu more unsaved song%s left by trackers that ended stay in "
                   "%s, offered at the next start\n",
                   offered.size(), offered.size() == 1 ? "" : "s",
                   recovery->Path().substr(0, recovery->Path().rfind('/')).c_str());
      std::fflush(stderr);
      offered.clear();
      return;
    }
    // A file of the song saved after the copy was written (by another tracker, say) does not
    // make the copy worthless: it is still asked about, and the question says so.
    struct stat info;
    const std::string songFile = dialogs.FileSystemPath(SONGS_FOLDER + copy.content.name);
    const bool savedSince = !copy.content.name.empty() && !songFile.empty() &&
                            stat(songFile.c_str(), &info) == 0 &&
                            info.st_mtime > copy.content.written;
    const std::string when = WrittenText(copy.content.written);
    if (!dialogs.HasDialogs()) {
      // Asked on the status line; nothing is removed before the answer.
      std::fprintf(stderr,
                   "vexa-tracker: a tracker ended before the song \"%s\" was saved (copy of "
                   "%s, %s). Restore it? Y restores it, N or Escape discards it\n",
                   EncodeUtf8CodePoints(CopyName(copy)).c_str(), when.c_str(), copy.path.c_str());
      std::fflush(stderr);
      recoveryOnStatusLine = true;
      tracker.ShowStatus(kRestoreQuestion);
      return;
    }
    String message = u"Vexa Tracker ended before the song \"" + CopyName(copy) +
                     u"\" was saved (copy of " + FromLatin1(when) +
                     u").\nRestore the unsaved song?";
    if (savedSince) {
      message +=
          u"\n\nThe song's file was saved after this copy was written: restoring brings "
          u"back the copy as an unsaved song; the file stays as it is until you save.";
    }
    if (offered.size() > 1) {
      message += u"\n\n" + IntToText(static_cast<int>(offered.size() - 1)) +
                 u" more unsaved song(s) found. Only one can be restored into this window: "
                 u"once one is restored, the others are kept for the next start.";
    }
    const Requester::Answer answer = dialogs.Ask(u"Restore Song", message);
    if (answer == Requester::Answer::YES) {
      RestoreCopy(copy);
    } else if (answer == Requester::Answer::NO) {
      recovery->Discard(copy);
    } else {
      // No answer is no decision: the copy stays for the next start.
      recovery->Release(copy);
      std::fprintf(stderr, "vexa-tracker: the restore question got no answer; %s is kept\n",
                   copy.path.c_str());
      std::fflush(stderr);
    }
    offered.erase(offered.begin());
  }
}

void TrackerApplication::RecoveryKeys() {
  const bool yes = CommandHits(input, KeyCommand::RESTORE_COPY) > 0;
  const bool no = CommandHits(input, KeyCommand::DECLINE_COPY) > 0;
  if (!yes && !no) {
    // The question and the song's name take turns on the status line.
    const RecoveryCopy::LeftBehind& copy = offered.front();
    const bool nameTurn = (Host().Milliseconds() / 1500) % 2 == 1;
    const String shown = nameTurn ? CopyName(copy).substr(0, 15) : String(kRestoreQuestion);
    tracker.ShowStatus(shown);
    return;
  }
  const RecoveryCopy::LeftBehind& copy = offered.front();
  if (yes) {
    RestoreCopy(copy);
  } else {
    recovery->Discard(copy);
    tracker.ShowStatus(u"Standby...");
  }
  offered.erase(offered.begin());
  AskNextRecovery();
}

void TrackerApplication::RestoreCopy(const RecoveryCopy::LeftBehind& copy) {
  tracker.RestoreSong(copy.content.songText, copy.content.name);
  tracker.ShowStatus(u"Song Restored!");
  restoredCopy = true;
  seenEdits = tracker.Edits();
  // The restored song becomes this run's unsaved song: its copy is written at once, and only
  // then is the old one removed (when this run's copy cannot be written, the old one stays).
  if (recovery->KeepNow(tracker.CurrentSong())) {
    kept = true;
    notKept = false;
    recovery->Discard(copy);
  } else {
    recovery->Release(copy);
    notKept = true;
    lastEditMs = firstEditMs = Host().Milliseconds();
  }
}

void TrackerApplication::KeepRecovery() {
  if (!recovery) return;
  const int now = Host().Milliseconds();
  // A failed write is said once per streak of failures, and tried again shortly.
  const unsigned failures = recovery->FailureStreaks();
  if (failures != reportedFailures) {
    reportedFailures = failures;
    const std::string error = recovery->WriteError();
    if (!error.empty()) {
      std::fprintf(stderr, "vexa-tracker: recovery copy not written: %s; trying again\n",
                   error.c_str());
      std::fflush(stderr);
      tracker.ShowStatus(u"No Backup!");
    }
  }
  if (tracker.Edits() != seenEdits) {
    seenEdits = tracker.Edits();
    if (!notKept) firstEditMs = now;
    lastEditMs = now;
    notKept = true;
  }
  if (!tracker.Unsaved()) {
    // Saved, loaded, or edited back to what the file holds.
    if (kept) recovery->Remove();
    kept = false;
    notKept = false;
    return;
  }
  if (!notKept && recovery->Failing()) {
    notKept = true;
    firstEditMs = lastEditMs = now;
  }
  if (notKept && (now - lastEditMs >= keepAfterQuietMs || now - firstEditMs >= keepAtLatestMs)) {
    recovery->Keep(tracker.CurrentSong());
    kept = true;
    notKept = false;
  }
}

void TrackerApplication::KeepCrashCopy() {
  if (!CrashCopyOn()) return;
  if (!tracker.Unsaved()) {
    if (crashCopyHeld) ClearCrashCopy();
    crashCopyHeld = false;
    return;
  }
  // Compared in place: an update that changed nothing allocates nothing.
  if (crashCopyHeld && tracker.Edits() == crashCopyEdits &&
      tracker.CurrentSong().name == crashCopyName) {
    return;
  }
  PublishCrashCopy(RecoveryCopyBytes(tracker.CurrentSong()));
  crashCopyHeld = true;
  crashCopyEdits = tracker.Edits();
  crashCopyName = tracker.CurrentSong().name;
}

void TrackerApplication::ShowTitle() {
  // Built only when what it shows changed: an update allocates nothing.
  const bool unsaved = tracker.Unsaved();
  if (titleShown && unsaved == titleUnsaved && tracker.CurrentSong().name == titleName) return;
  titleShown = true;
  titleUnsaved = unsaved;
  titleName = tracker.CurrentSong().name;
  String title = unsaved ? u"*" + WindowTitle() : WindowTitle();
  if (!titleName.empty()) title += u" - " + titleName;
  Host().SetWindowTitle(title);
}
