// Runs one failure scenario named by the first argument; the tests read what it writes on the
// standard streams and how it ends.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "audio/sound_device.h"
#include "platform/host.h"
#include "runtime/data_buffer.h"
#include "runtime/print.h"
#include "runtime/runtime_error.h"
#include "runtime/stream.h"

namespace {

// A delegate whose key events write text to a stream that is already closed.
class WritesToClosedStream : public HostDelegate {
 public:
  void KeyEvent(int, int) override {
    FileStream stream(nullptr);
    stream.WriteText(u"lost", u"utf8");
  }
};

__attribute__((no_sanitize("undefined"))) int Divide(volatile int a, volatile int b) {
  return a / b;
}

__attribute__((no_sanitize("address", "undefined"))) void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

// Reads a mapped page that lies past the end of its (empty) file.
__attribute__((no_sanitize("address", "undefined"))) int ReadPastMappedFile() {
  char name[] = "/tmp/vexa-sigbus-XXXXXX";
  const int fd = mkstemp(name);
  unlink(name);
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  if (page == MAP_FAILED) return 0;
  return *static_cast<volatile char*>(page);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "with-sound") == 0) {
    // The program's own sound device, opened and kept until the process ends, as the tracker
    // keeps it; the scenario that follows decides how the process ends.
    new SoundDevice();
    first = 2;
  }
  const std::string scenario = argc > first ? argv[first] : "";
  const std::string argument = argc > first + 1 ? argv[first + 1] : "";
  if (scenario == "error") RuntimeError(FromLatin1(argument));
  if (scenario == "print") {
    PrintLine(u"\u00e9");
    return 0;
  }
  if (scenario == "uncaught") {
    static Host host;
    static WritesToClosedStream delegate;
    host.SetDelegate(&delegate);
    host.StartProgram();
    host.KeyEvent(1, 65);
    return 0;
  }
  if (scenario == "bad-encoding") {
    DataBuffer buffer(4);
    buffer.PokeText(0, u"x", u"utf16");
    return 0;
  }
  if (scenario == "sigfpe") {
    InstallSignalHandlers();
    return Divide(1, 0);
  }
  if (scenario == "sigsegv") {
    InstallSignalHandlers();
    WriteThroughNull();
    return 0;
  }
  if (scenario == "sigsegv-thread") {
    InstallSignalHandlers();
    std::thread(WriteThroughNull).join();
    return 0;
  }
  if (scenario == "sigsegv-closed-output") {
    // Standard output is a pipe whose reader has gone.
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) return 4;
    close(ends[0]);
    InstallSignalHandlers();
    WriteThroughNull();
    return 0;
  }
  if (scenario == "abort") {
    InstallSignalHandlers();
    std::abort();
  }
  if (scenario == "sigbus") {
    InstallSignalHandlers();
    return ReadPastMappedFile();
  }
  if (scenario == "sigill") {
    InstallSignalHandlers();
    __builtin_trap();
  }
  std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
  return 3;
}
