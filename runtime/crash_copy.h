// The crash copy: bytes the main thread keeps ready (the unsaved song, serialised after each
// change) for a crash handler to write to a file without allocating, locking or formatting.
// Everything the handler needs is prepared beforehand: two buffers that take turns (a publish
// fills the one the handler does not read and then makes it current with one atomic store), the
// file's path and the temporary name beside it. The handler writes the current buffer to the
// temporary file, puts it on the storage device and renames it over the file; with nothing
// published (or after a clear) it writes nothing.
#pragma once

#include <cstddef>
#include <string>

// Makes the buffers ready for bytes of up to capacity and remembers the file to write. An empty
// path turns the crash copy off. Call it on the main thread before the first publish.
void PrepareCrashCopy(const std::string& path, size_t capacity);

// Whether a crash copy is prepared (with a path).
bool CrashCopyOn();

// Makes bytes the copy a crash writes. Reuses the buffers; only bytes larger than any published
// before make one grow. From one thread only (the main thread).
void PublishCrashCopy(const std::string& bytes);

// Nothing to keep (the song was saved): a crash writes no copy.
void ClearCrashCopy();

// Whether a crash handler has begun writing the copy: the process is ending, and a copy written
// by other means must not replace the one the handler writes.
bool CrashCopyStarted();

// Writes the current copy to the file, with async-signal-safe calls only (open, write, fsync,
// rename, mkdir for missing folders). True when a copy was written; false when there is none,
// the crash copy is off or a step failed. Publishes that start after it began are ignored, so
// the buffer it writes never changes under it. Meant for the crash handler, once.
bool WriteCrashCopy();
