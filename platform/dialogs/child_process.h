// Running a helper program as a child process, without a shell: the arguments reach the program
// exactly as given, so no file name or message is ever interpreted.
#pragma once

#include <string>
#include <vector>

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

// Starts the program at programPath with the argument vector arguments (arguments[0] is the
// name it sees), standard input from /dev/null, standard output captured and standard error
// shared with this process; environment entries "NAME=value" in extraEnvironment replace or
// add to this process's environment. Blocks until the child ends. With timeoutMs >= 0 a child
// still running after that time is killed (SIGKILL) and reported as not exited. The child runs
// in a process group of its own; when this program receives a termination signal meanwhile, the
// group is ended (SIGTERM, then SIGKILL after a moment), the child reaped and the call returns
// with interruptedBy set, within a fraction of a second. A signal that came before the call
// starts no child at all.
ChildResult RunChild(const std::string& programPath, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extraEnvironment = {}, int timeoutMs = -1);

// The first executable file named name in the ":"-separated folder list searchPath (a PATH
// value; empty entries mean the current folder); empty when there is none.
std::string FindProgram(const std::string& name, const std::string& searchPath);
