// Runtime errors: the one way the program reports a hard failure and ends.
#pragma once

#include "runtime/text.h"

// Base of everything the program throws. The only thrown type in this program is the stream
// write error; the host's event entry points catch it and end the process through Die.
class ThrowableObject {
 public:
  virtual ~ThrowableObject() = default;
};

// Ends the program normally, from anywhere: standard streams flushed, status 0, nothing written.
[[noreturn]] void QuitProgram();

// Runs the runtime error report for the message, which ends the process; an empty message ends
// it as QuitProgram does.
[[noreturn]] void RuntimeError(const String& message);

// The runtime error report: "Taliscor Runtime Error : " + message and an empty stack trace line
// on standard output, the debugger stop on standard error, then the debugger command protocol
// on standard input. Ends the process (status -1, or 0 for the command "q").
[[noreturn]] void RuntimeErrorReport(const String& message);

// The report first runs the runtime error hook of runtime/process_hooks.h, once (the program
// keeps its user's work there). Crash signals do not run it; they use the crash copy instead.

// The report for a throwable that escaped to an event entry point or to main:
// "Taliscor Runtime Error : Uncaught Taliscor Exception", then exit status -1.
[[noreturn]] void ReportUncaughtThrowable();

// The message of the runtime error report for a signal.
const char* SignalMessage(int signal_number);

// Installs one handler for the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. It
// does only what is safe in a signal handler, on whichever thread crashed: it writes the crash
// copy (runtime/crash_copy.h), writes the report's first three steps ("Taliscor Runtime Error : "
// + the signal's message and an empty line on standard output, the debugger stop on standard
// error) and ends the process with the same signal, without the debugger protocol and without
// the runtime error hook.
void InstallSignalHandlers();
