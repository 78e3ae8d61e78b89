#include "app/tracker_application.h"

#include <sys/stat.h>

#include "app/resources.h"
#include "graphics/drawing.h"
#include "platform/host.h"
#include "runtime/runtime_error.h"
#include "tracker/song_text.h"

namespace {

TrackerApplication* runningApplication = nullptr;

// A runtime error ends the program: unsaved work goes to the recovery copy first.
void KeepWorkBeforeError() {
  if (runningApplication) runningApplication->OnTerminate(0);
}

int NowMs() {
  Host* host = Host::Current();
  return host ? host->Milliseconds() : 0;
}

}  // namespace

TrackerResources LoadTrackerResources() {
  TrackerResources resources;
  resources.font = LoadCellFont(u"tracker_font.png", false);
  SetDrawFont(resources.font);
  resources.buttonImage = LoadImageResource(u"button1.png", defaultImageFlags);
  for (const WaveformFile& waveform : WAVEFORM_FILES) {
    resources.samples[static_cast<size_t>(waveform.waveform)] =
        LoadSoundResource(FromLatin1(waveform.file));
  }
  return resources;
}

TrackerApplication::TrackerApplication() {
  runningApplication = this;
  SetRuntimeErrorHook(KeepWorkBeforeError);
}

TrackerApplication::~TrackerApplication() {
  if (runningApplication == this) {
    runningApplication = nullptr;
    SetRuntimeErrorHook(nullptr);
  }
}

int TrackerApplication::OnCreate() {
  tracker.OnCreate(LoadTrackerResources());
  OfferRecovery();
  seenEdits = tracker.changes.edits;
  SetUpdateRate(51);
  ShowTitle();
  return 0;
}

int TrackerApplication::OnUpdate() {
  tracker.OnUpdate();
  KeepRecovery();
  ShowTitle();
  if (tracker.quitRequested) {
    // The work was saved or the user discarded it: no copy is wanted any more.
    if (recovery) recovery->Remove();
    QuitProgram();
  }
  return 0;
}

bool TrackerApplication::OnClose() {
  return !tracker.changes.Unsaved();
}

void TrackerApplication::OnTerminate(int /*signal*/) {
  if (recovery && tracker.changes.Unsaved()) recovery->KeepNow(tracker.song);
}

void TrackerApplication::OfferRecovery() {
  if (!recovery) return;
  const std::optional<RecoveryCopy::Recovered> copy = recovery->Read();
  if (!copy) {
    recovery->Remove();
    return;
  }
  // A song saved after the copy was written is newer than the copy.
  struct stat info;
  const std::string songFile = dialogs.FileSystemPath(u"taliscor://data/songs/" + copy->name);
  const bool savedSince = !copy->name.empty() && !songFile.empty() &&
                          stat(songFile.c_str(), &info) == 0 && info.st_mtime > copy->written;
  if (!savedSince &&
      dialogs.ConfirmDialog(u"Restore Song",
                            u"Vexa Tracker ended before the song \"" +
                                (copy->name.empty() ? String(u"(no name)") : copy->name) +
                                u"\" was saved.\nRestore the unsaved song?",
                            false)) {
    ApplySongText(tracker.song, copy->songText);
    tracker.song.name = copy->name;
    tracker.TakeNewSong(true);
    tracker.status.text = u"Song Restored!";
    // The restored song is unsaved: a new copy follows shortly.
    notKept = true;
    lastEditMs = firstEditMs = NowMs();
  }
  recovery->Remove();
}

void TrackerApplication::KeepRecovery() {
  if (!recovery) return;
  const int now = NowMs();
  if (tracker.changes.edits != seenEdits) {
    seenEdits = tracker.changes.edits;
    if (!notKept) firstEditMs = now;
    lastEditMs = now;
    notKept = true;
  }
  if (!tracker.changes.Unsaved()) {
    // Saved, loaded, or edited back to what the file holds.
    if (kept) recovery->Remove();
    kept = false;
    notKept = false;
    return;
  }
  if (notKept && (now - lastEditMs >= keepAfterQuietMs || now - firstEditMs >= keepAtLatestMs)) {
    recovery->Keep(tracker.song);
    kept = true;
    notKept = false;
  }
}

void TrackerApplication::ShowTitle() {
  String wanted = tracker.changes.Unsaved() ? u"*" + WindowTitle() : WindowTitle();
  if (!tracker.song.name.empty()) wanted += u" - " + tracker.song.name;
  if (wanted == title) return;
  title = wanted;
  if (GlfwHost* host = GlfwHost::Current()) host->SetWindowTitle(title);
}
