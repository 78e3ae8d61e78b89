// SIGTERM, SIGINT and SIGHUP as requests to end the program, handled by the main loop instead of
// ending the process at once: the program can keep the user's work on its way out.
#pragma once

// Blocks the three signals in the calling thread (and in every thread it starts afterwards, so
// call it first in main) and starts a thread that waits for them. On a signal it records it and
// calls wake, which must be safe to call from another thread (it wakes the main loop).
void WatchTerminationSignals(void (*wake)());

// The signal received, 0 while none was.
int TerminationSignal();
