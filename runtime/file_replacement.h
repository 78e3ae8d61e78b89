// Replacing a file whole or not at all. The new content goes to a temporary file in the target's
// folder, created exclusively under a hidden name (so it never overwrites another file, and two
// writers never share one), which is put on the storage device and only then renamed over the
// target; the folder is synced after the rename. Any failure removes the temporary file and
// leaves the target as it was. A target that is a symbolic link stays one: the file it points
// to is replaced, in that file's folder. The temporary name is "." + the file name (cut to fit
// the file name limit) + "." + six random characters; such files left by a replacement that was
// killed are removed by the next replacement of the same file. While the file is open, writing past
// the process's file size limit fails like any other write (EFBIG) instead of ending the program.
#pragma once

#include <signal.h>

#include <cstdio>
#include <string>

class FileReplacement {
 public:
  FileReplacement() = default;
  // Discards the temporary file unless it was committed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file for the target. It gets the permissions of an existing target,
  // or those a new file gets. False (with Error set) when the folder cannot take it.
  bool Open(const std::string& target);
  // The open temporary file; none before Open or after Commit and Discard.
  std::FILE* File() const { return file; }
  // Puts the content on the storage device and closes the file. False (with Error set) when any
  // step fails; the temporary file is then gone.
  bool Finish();
  // Finishes the file when that is not done yet and renames it over the target. False (with
  // Error set) when any step fails; the temporary file is then gone.
  bool Commit();
  // Removes the temporary file; nothing after a successful Commit.
  void Discard();

  const std::string& Target() const { return target; }
  // The errno of the step that failed.
  int Error() const { return error; }

 private:
  bool Fail(int reason);
  void RestoreFileSizeSignal();
  void ReleaseLock();

  std::string target;
  std::string destination;  // the target with symbolic links followed
  std::string temporary;
  std::FILE* file = nullptr;
  int lock = -1;
  bool finished = false;
  int error = 0;
  bool signalSaved = false;
  struct sigaction previousFileSizeAction {};
};
