// The program's process-wide state, all of it in this one place. Everything else is owned by an
// object and handed to what uses it; what is here cannot be, because something with no object to
// hand it to reaches it: exit() (run by a runtime error report, a signal or a closed window
// from anywhere), a signal handler, or a report raised deep inside a library call.
#pragma once

#include <atomic>
#include <memory>
#include <string>

// Exit closers: objects that must be closed in order before the process ends, whichever way it
// ends (every way leaves through exit()). Closers run in the reverse order of their
// registration, once each. An object that goes away earlier takes its closer out first.
// Process-wide because exit() runs them with no object at hand.
void CloseAtExit(void* object, void (*close)(void* object));
void ForgetAtExit(void* object);

// The runtime error hook: run once, first, by the runtime error report (the program keeps its
// user's work there), with the context it was set with; none by default. Process-wide because a
// runtime error may be raised anywhere, by code that holds no program object.
void SetRuntimeErrorHook(void (*hook)(void* context), void* context);
// Takes the hook out and runs it; nothing when none is set (so a failure inside it never runs
// it again).
void RunRuntimeErrorHook();

// The termination signal (SIGTERM, SIGINT or SIGHUP) that arrived, 0 before one did
// (runtime/termination_signals.h). Process-wide because signals are delivered to the process.
std::atomic<int>& ReceivedTerminationSignal();

// The first crash signal being handled, 0 while none is (runtime/runtime_error.h).
// Process-wide because the crash handler runs on whichever thread crashed, with nothing at hand.
std::atomic<int>& HandledCrashSignal();

// The crash copy's two buffers and its paths (runtime/crash_copy.h). Process-wide because the
// crash handler writes them, with nothing at hand and without allocating.
struct CrashCopyState {
  struct Slot {
    std::unique_ptr<char[]> data;
    size_t capacity = 0;
    size_t size = 0;
  };
  // current names the buffer a crash writes, -1 when there is nothing to write; the publisher
  // fills the other one and then stores its index.
  Slot slots[2];
  std::atomic<int> current{-1};
  // Set by the writer before it reads current: from then on publishes leave the buffers alone.
  std::atomic<bool> writing{false};
  std::string targetPath;
  std::string temporaryPath;  // "." + the file's name + ".crash", beside it
  std::string folderPath;
};
CrashCopyState& ProcessCrashCopy();

// X errors counted since the process started (platform/x_errors.h). Process-wide because Xlib
// calls its error handler with no context of ours.
std::atomic<unsigned long>& XErrorCounter();
