// The tracker's export on vexa-render: the song's text goes to a temporary song file, which
// vexa-render (beside the program) renders into the WAV file in a process of its own, so the
// frame loop never waits and the file equals what vexa-render makes of the saved song. A worker
// thread reads the renderer's progress lines and waits for its end; a cancel asks it to stop
// (SIGTERM), which leaves no file behind, as every failure of vexa-render does. The end of the
// tracker while it runs, by any way that runs the exit handlers (closing, a termination signal,
// a runtime error), stops it the same way and removes the temporary song.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>

#include "tracker/song_export.h"

class RenderProcessExport : public SongExport {
 public:
  // renderProgram: the path of vexa-render.
  explicit RenderProcessExport(std::string renderProgram);
  // Stops a running export and waits for it.
  ~RenderProcessExport() override;
  RenderProcessExport(const RenderProcessExport&) = delete;
  RenderProcessExport& operator=(const RenderProcessExport&) = delete;

  bool Start(const String& songText, const std::string& wavPath, std::string* error) override;
  ExportProgress Poll() override;
  void Cancel() override;

  // Stops a running renderer, waits a moment for it to end and removes the temporary song,
  // without waiting for the worker: the process is ending.
  void EndAtExit();

 private:
  // The worker: progress from the renderer's output until it ends, then the result.
  void Watch(int outFd, int errFd);

  std::string program;
  std::thread worker;
  std::mutex mutex;  // guards everything below
  ExportProgress progress;
  pid_t child = -1;  // the running renderer; -1 once it has ended
  bool cancelled = false;
  std::string songFile;  // the temporary song file, removed at the end
};

// vexa-render beside the running program.
std::string RenderProgramBesideTracker();
