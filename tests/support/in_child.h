// Runs test steps in a forked child process, for steps that change what a process may do
// (resource limits, signal dispositions, namespaces and mounts, dropped privileges): all of it
// ends with the child.
#pragma once

#include <functional>
#include <string>

namespace vexa_test {

// The text the steps returned in the child, passed back through a pipe. When the child does
// not end normally, a note of how it ended instead ("child ended by signal N", or "child ended
// abnormally: " and what arrived).
std::string InChild(const std::function<std::string()>& steps);

// For a child's steps: a user and mount namespace of the child's own, with this user as its
// root, so that mounts made there (a small tmpfs as a full folder, a read-only bind) are seen by
// nobody else. Empty when it worked, else "skip: " and why.
std::string OwnMountNamespace();

// For a child's steps: drops the capabilities that let a privileged user read and write files
// regardless of their permissions; for any other user there are none to drop.
bool DropFilePrivileges();

}  // namespace vexa_test
