// Ctrl+E: the song exported as a WAV file chosen in the desktop's save box, rendered away from
// the frame loop while the status line shows how far it is; Escape stops it.
#include "runtime/songs_folder.h"
#include "tracker/input/key_table.h"
#include "tracker/song/song_text.h"
#include "tracker/tracker.h"

namespace {

// The file name in a path.
String FileNameOf(const String& path) {
  const size_t slash = path.rfind(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

bool EndsWithWav(const String& path) {
  if (path.size() < 4) return false;
  String end = path.substr(path.size() - 4);
  for (char16_t& c : end) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return end == u".wav";
}

// The status for a failure. The status line shows 15 characters, so every export status fits
// in them (but "Exported " and a longer file name); the whole reason goes to standard error.
String FailureStatus(const std::string& reason) {
  if (reason.find("cannot write") != std::string::npos) return u"Can't Write WAV";
  if (reason.find("no renderer") != std::string::npos) return u"No vexa-render!";
  return u"Export Failed!";
}

}  // namespace

void Tracker::ApplyExport() {
  if (!exporter) return;
  if (exporting) {
    if (CommandHits(input, KeyCommand::STOP_EXPORT) > 0) exporter->Cancel();
    const ExportProgress progress = exporter->Poll();
    switch (progress.state) {
      case ExportProgress::RUNNING:
        status.text = u"Export " + IntToText(progress.percent) + u"%";
        return;
      case ExportProgress::DONE:
        status.text = u"Exported " + exportName;
        break;
      case ExportProgress::FAILED:
        status.text = FailureStatus(progress.reason);
        break;
      case ExportProgress::CANCELLED:
        status.text = u"Export Stopped!";
        break;
      case ExportProgress::IDLE:
        break;
    }
    exporting = false;
    return;
  }
  if (CommandHits(input, KeyCommand::EXPORT) == 0) return;

  // The song's name without its ".dat", as the proposed file name.
  String base = FileNameOf(song.name);
  if (base.size() > 4 && base.substr(base.size() - 4) == u".dat") base.resize(base.size() - 4);
  if (base.empty()) base = u"song";
  String path = dialogs.RequestFile(u"Export the Song as WAV", u"Wave:wav", true,
                                    SONGS_DATA_FOLDER + base + u".wav");
  if (path.empty()) {
    status.text = u"Not Exported...";
    return;
  }
  if (!EndsWithWav(path)) path += u".wav";
  std::string error;
  if (!exporter->Start(BuildSongText(song), EncodeUtf8(path), &error)) {
    status.text = FailureStatus(error);
    return;
  }
  exporting = true;
  exportName = FileNameOf(path);
  status.text = u"Export 0%";
}
