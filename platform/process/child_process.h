// Starting helper programs as child processes, the one way the program does it, without a shell:
// the arguments reach the program exactly as given, so no file name or message is ever
// interpreted. The dialogs run one to its end (RunChild); the export starts the renderer and
// watches it (LaunchChild).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// How a child starts. Whatever is chosen, its standard input reads /dev/null, it has the three
// standard streams and none of this process's other files, no signal blocked and every signal
// at its default action (the program's threads keep the termination signals blocked for the
// main loop, and the child must take them).
struct LaunchOptions {
  // The files the child's standard output and standard error go to; -1: this process's.
  int outputFd = -1;
  int errorFd = -1;
  // Entries "NAME=value" replacing or adding to this process's environment.
  std::vector<std::string> extraEnvironment;
  // A process group of its own, so that ending the group ends whatever the child started too.
  bool ownProcessGroup = false;
  // The child receives SIGTERM when the thread that started it ends (with the process, the
  // main thread's end); a child whose parent ended before it ran does not run the program.
  bool dieWithParent = false;
};

// Starts the program at programPath with the argument vector arguments (arguments[0] is the
// name it sees) and returns its process id without waiting; the caller reaps it. -1 with errno
// set when it could not be started, including when the program could not be executed.
pid_t LaunchChild(const std::string& programPath, const std::vector<std::string>& arguments,
                  const LaunchOptions& options);

struct ChildResult {
  bool started = false;  // the program could be started
  bool exited = false;   // it ended by itself (not by a signal and not stopped by the timeout)
  int exitStatus = -1;   // its exit status when it exited
  std::string output;    // everything it wrote to standard output
  // The termination signal (SIGTERM, SIGINT or SIGHUP, runtime/termination_signals.h) that
  // ended the child because this program is asked to end; 0 otherwise. Such an end is no answer
  // of the child's.
  int interruptedBy = 0;
};

// Runs the program at programPath to its end, started as LaunchChild starts it: standard output
// captured and standard error shared with this process; environment entries "NAME=value" in
// extraEnvironment replace or add to this process's environment. Blocks until the child ends. With
// timeoutMs >= 0 a child still running after that time is killed (SIGKILL) and reported as not
// exited. The child runs in a process group of its own; when this program receives a termination
// signal meanwhile, the group is ended (SIGTERM, then SIGKILL after a moment), the child reaped and
// the call returns with interruptedBy set, within a fraction of a second. A signal that came before
// the call starts no child at all.
ChildResult RunChild(const std::string& programPath, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extraEnvironment = {}, int timeoutMs = -1);

// The first executable file named name in the ":"-separated folder list searchPath (a PATH
// value; empty entries mean the current folder); empty when there is none.
std::string FindProgram(const std::string& name, const std::string& searchPath);
