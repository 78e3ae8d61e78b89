// What the tracker's song files need of the desktop: the file chooser, the confirmation box and
// the question about unsaved changes (when a dialog program is there to show them), and where a
// runtime path ("taliscor://data/songs/…") is in the file system.
#pragma once

#include <string>

#include "runtime/text.h"

class SongDialogs {
 public:
  virtual ~SongDialogs() = default;
  // The chosen file's full path, or empty text when cancelled. filter is "Description:ext,…".
  virtual String RequestFile(const String& title, const String& filter, bool save,
                             const String& initialPath) = 0;
  // True exactly when the user pressed OK.
  virtual bool ConfirmDialog(const String& title, const String& message, bool serious) = 0;
  // The user's answer to the question whether to save the song's changes first; NO_DIALOG
  // when the desktop cannot show the question.
  enum class SaveChoice { SAVE, DISCARD, CANCEL, NO_DIALOG };
  virtual SaveChoice AskToSave(const String& title, const String& message) = 0;
  // Whether the chooser and the confirmation box can be shown at all.
  virtual bool HasDialogs() = 0;
  // The file system path of a runtime path, as the bytes to hand to the system; empty when it
  // has none.
  virtual std::string FileSystemPath(const String& path) = 0;
  // What the status line says in a few words, explained in full for the user's terminal (the
  // program writes it on standard error). The tracker reports only through the status line and
  // this; it never prints.
  virtual void Explain(const std::string& /*text*/) {}
};
