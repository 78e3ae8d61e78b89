// The exit closers: on the way out through exit() they run once each, the last registered first,
// and an object that went away earlier is not closed.
#include "runtime/process_hooks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

int closedFd = -1;

// Each closer object is a letter; closing writes it to the pipe.
void WriteLetter(void* letter) {
  (void)!write(closedFd, letter, 1);
}

TEST(ExitClosers, RunInReverseOrderOnceEachAndSkipForgottenObjects) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    closedFd = fds[1];
    static char letters[] = "abcd";
    for (int i = 0; i < 4; ++i) CloseAtExit(&letters[i], WriteLetter);
    ForgetAtExit(&letters[1]);  // "b" went away before the end
    std::exit(0);
  }
  close(fds[1]);
  std::string closed;
  char c = 0;
  while (read(fds[0], &c, 1) == 1) closed += c;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(closed, "dca");
}

}  // namespace
