// What the tracker needs to export the song as a WAV file: something that renders a song file's
// text into a file away from the frame loop, reports how far it is and can be stopped. The
// program renders with vexa-render's offline renderer, so an export equals vexa-render's file
// of the saved song byte for byte.
#pragma once

#include <string>

#include "runtime/text.h"

struct ExportProgress {
  enum State {
    IDLE,       // no export
    RUNNING,    // percent says how far
    DONE,       // the file is complete and in place
    FAILED,     // see reason; no file was written
    CANCELLED,  // stopped on request; no file was written
  };
  State state = IDLE;
  int percent = 0;
  std::string reason;  // for FAILED: one line
};

class SongExport {
 public:
  virtual ~SongExport() = default;
  // Starts rendering the song file text into the WAV file at wavPath (a file system path);
  // false with the reason when it cannot start.
  virtual bool Start(const String& songText, const std::string& wavPath, std::string* error) = 0;
  // The export's state; DONE, FAILED and CANCELLED are reported once, then it is IDLE again.
  virtual ExportProgress Poll() = 0;
  // Asks a running export to stop; its partial file is removed.
  virtual void Cancel() = 0;
};
