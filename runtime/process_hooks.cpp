#include "runtime/process_hooks.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct ExitCloser {
  void* object;
  void (*close)(void*);
};

// Held while the closers run, so that an object cannot go away on another thread while it is
// being closed (a thread may end the process while the main thread destroys an object);
// recursive, so that a closer may forget an object.
std::recursive_mutex closersMutex;
std::vector<ExitCloser> closers;

void RunExitClosers() {
  std::lock_guard<std::recursive_mutex> lock(closersMutex);
  while (!closers.empty()) {
    const ExitCloser closer = closers.back();
    closers.pop_back();
    closer.close(closer.object);
  }
}

void (*runtimeErrorHook)(void*) = nullptr;
void* runtimeErrorContext = nullptr;

}  // namespace

void CloseAtExit(void* object, void (*close)(void* object)) {
  static const bool installed = std::atexit(RunExitClosers) == 0;
  (void)installed;
  std::lock_guard<std::recursive_mutex> lock(closersMutex);
  closers.push_back({object, close});
}

void ForgetAtExit(void* object) {
  std::lock_guard<std::recursive_mutex> lock(closersMutex);
  for (size_t i = closers.size(); i-- > 0;) {
    if (closers[i].object == object) closers.erase(closers.begin() + static_cast<long>(i));
  }
}

void SetRuntimeErrorHook(void (*hook)(void* context), void* context) {
  runtimeErrorHook = hook;
  runtimeErrorContext = context;
}

void RunRuntimeErrorHook() {
  void (*hook)(void*) = runtimeErrorHook;
  if (!hook) return;
  runtimeErrorHook = nullptr;
  hook(runtimeErrorContext);
}

// At namespace scope, made before main: a signal handler never meets a first use.
namespace {
std::atomic<int> receivedTerminationSignal{0};
std::atomic<int> handledCrashSignal{0};
CrashCopyState crashCopy;
std::atomic<unsigned long> xErrorCount{0};
}  // namespace

std::atomic<int>& ReceivedTerminationSignal() {
  return receivedTerminationSignal;
}

std::atomic<int>& HandledCrashSignal() {
  return handledCrashSignal;
}

CrashCopyState& ProcessCrashCopy() {
  return crashCopy;
}

std::atomic<unsigned long>& XErrorCounter() {
  return xErrorCount;
}
