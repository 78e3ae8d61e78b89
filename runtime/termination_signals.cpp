/*
 * A helper thread takes the termination signals through sigwait and records the latest one for the
 * main loop to poll.
 */
#include "runtime/termination_signals.h"

#include <signal.h>

#include <atomic>
#include <thread>

#include "runtime/process_hooks.h"

namespace {

sigset_t TerminationSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void WatchTerminationSignals(void (*wake)()) {
  const sigset_t set = TerminationSet();
  // Blocking before starting the thread lets the thread inherit the mask, and sigwait needs the
  // signals blocked.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set, wake]() {
    for (;;) {
      int signal_number = 0;
      if (sigwait(&set, &signal_number) != 0) continue;
      ReceivedTerminationSignal().store(signal_number);
      if (wake) wake();
    }
  }).detach();
}

int TerminationSignal() {
  return ReceivedTerminationSignal().load();
}
