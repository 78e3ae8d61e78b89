// Ending the program while an export runs, by closing it (status 0) or by a termination signal
// (status 128 + the signal), both of which leave through the exit handlers: the renderer is
// stopped and the temporary song goes with the program.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/render_process_export.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether the process runs: it exists and is not a zombie waiting to be reaped.
bool Runs(pid_t pid) {
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

TEST(ExportAtExit, TheRendererStopsAndTheTemporarySongGoes) {
  struct Case {
    const char* what;
    int status;
  };
  const Case cases[] = {{"closed", 0}, {"SIGTERM", 128 + SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.MakeFolder("tmp");
    const std::string temporary = folder.Path() + "/tmp";
    const std::string renderer = folder.Path() + "/vexa-render";
    // A renderer that notes that it runs and never ends by itself.
    std::ofstream(renderer) << "#!/bin/sh\necho $$ > '" << folder.Path()
                            << "/rendering'\nexec sleep 600\n";
    chmod(renderer.c_str(), 0755);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("TMPDIR", temporary.c_str(), 1);
      // Kept until the process ends, as the program keeps its application object.
      RenderProcessExport* exporter = new RenderProcessExport(renderer);
      std::string error;
      if (!exporter->Start(u"QNT1", folder.Path() + "/song.wav", &error)) _exit(90);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // The shell makes the file before it writes its number: wait for the whole line.
      while (ReadText(folder.Path() + "/rendering").find('\n') == std::string::npos &&
             std::chrono::steady_clock::now() < until) {
        poll(nullptr, 0, 5);
      }
      if (fs::is_empty(temporary)) _exit(91);  // no temporary song to remove
      // The program's ways out end with exit: QuitProgram, and the host on a termination signal.
      std::exit(c.status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), c.status) << "90: no start, 91: no temporary song";
    std::string left;
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary)) {
      left += entry.path().filename().string() + " ";
    }
    EXPECT_EQ(left, "") << "left in the temporary folder";
    const pid_t rendering = std::atoi(ReadText(folder.Path() + "/rendering").c_str());
    ASSERT_GT(rendering, 0);
    EXPECT_FALSE(Runs(rendering)) << "the renderer still runs";
  }
}

}  // namespace
