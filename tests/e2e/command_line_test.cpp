// vexa-tracker's command line: --help and --version answer on the terminal and never open a
// window (they work with no X display at all); a wrong option is refused with the usage.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

namespace vexa_test {
namespace {

std::string TrackerProgram() {
  return std::string(VEXA_BINARY_DIR) + "/vexa-tracker";
}

TEST(TrackerCommandLine, HelpVersionAndWrongOptionsAnswerWithoutAWindow) {
  const std::string usage = "usage: vexa-tracker [SONG]";
  const std::string version = std::string("vexa-tracker ") + VEXA_VERSION + "\n";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // the whole standard output
    std::string err;  // a part of standard error
  } kCases[] = {
      {{"--help"}, 0, "", ""},
      {{"-h"}, 0, "", ""},
      {{"--version"}, 0, version, ""},
      {{"--version", "song.dat"}, 0, version, ""},
      {{"--zoom"}, 1, "", "vexa-tracker: unknown option --zoom"},
      {{"one.dat", "two.dat"}, 1, "", "only one song can be opened: two.dat"},
  };
  for (const auto& c : kCases) {
    ProcessOptions run;
    run.argv = {TrackerProgram()};
    run.argv.insert(run.argv.end(), c.arguments.begin(), c.arguments.end());
    // No display: a program that tried to open its window would fail.
    run.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    const ProcessResult result = RunProcess(run, 30);
    const std::string what = c.arguments[0];
    ASSERT_TRUE(result.exited) << what;
    EXPECT_EQ(result.exitStatus, c.status) << what << "\n" << result.out << result.err;
    if (c.arguments[0] == "--help" || c.arguments[0] == "-h") {
      EXPECT_EQ(result.out.rfind(usage, 0), 0u) << result.out;
      EXPECT_NE(result.out.find("--version"), std::string::npos) << result.out;
    } else {
      EXPECT_EQ(result.out, c.out) << what;
    }
    if (c.status != 0) {
      EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(usage), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, "") << what;
    }
  }
}

}  // namespace
}  // namespace vexa_test
