// One measurement of a desktop program for bench/desktop.sh, on the X server named by DISPLAY:
// starts the program, times the start to its window being shown, then measures its CPU time
// over a window of seconds while it idles and, with --play, again after keys typed with xdotool
// (for the tracker: a short pattern, then F1 to play it). With --record as well, the tracker
// then records the song from the start (F1 to stop, Space into editing mode, F1) while note keys
// are typed 8 a second on channel 1 through the whole window. Prints one line of "name=value"
// fields: start_ms, idle_cpu, play_cpu, record_cpu (percent of one core; -1 when not measured)
// and peak_rss_mib.
//
//   desktop_probe --title PREFIX --seconds S [--play [--record]] -- PROGRAM [ARGS...]
//
// CPU time is the sum of the on-CPU time of all the program's threads (user and system) from
// /proc/<pid>/task/*/schedstat, read at the start and the end of the window.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/e2e/x11_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Nanoseconds on a CPU of all threads of the process so far.
double CpuNanoseconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  double total = 0;
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
      double onCpu = 0;
      if (in >> onCpu) total += onCpu;
    }
    closedir(dir);
  }
  return total;
}

// CPU use over the next seconds, percent of one core.
double CpuPercent(pid_t pid, double seconds) {
  const double before = CpuNanoseconds(pid);
  const Clock::time_point start = Clock::now();
  usleep(static_cast<useconds_t>(seconds * 1e6));
  const double elapsed = Since(start);
  return (CpuNanoseconds(pid) - before) / 1e9 / elapsed * 100.0;
}

double PeakRssMib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

bool Xdotool(const std::vector<std::string>& args) {
  vexa_test::ProcessOptions run;
  run.argv = {"xdotool"};
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  vexa_test::ChildProcess process;
  return process.Start(run) && process.Wait(60);
}

int Usage() {
  std::fputs(
      "usage: desktop_probe --title PREFIX --seconds S [--play [--record]] -- PROGRAM [ARGS...]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string title;
  double seconds = 20;
  bool play = false;
  bool record = false;
  std::vector<std::string> program;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--title" && i + 1 < argc) {
      title = argv[++i];
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--play") {
      play = true;
    } else if (arg == "--record") {
      record = true;
    } else if (arg == "--") {
      program.assign(argv + i + 1, argv + argc);
      break;
    } else {
      return Usage();
    }
  }
  if (title.empty() || program.empty() || seconds <= 0 || (record && !play)) return Usage();

  vexa_test::X11Connection x11;
  if (!x11.Ok()) {
    std::fputs("cannot open the X display\n", stderr);
    return 1;
  }
  vexa_test::ProcessOptions run;
  run.argv = program;
  vexa_test::ChildProcess process;
  std::string error;
  const Clock::time_point start = Clock::now();
  if (!process.Start(run, &error)) {
    std::fprintf(stderr, "cannot start %s: %s\n", program[0].c_str(), error.c_str());
    return 1;
  }
  std::optional<unsigned long> window;
  while (!(window = x11.FindWindow(process.Pid(), title)) && Since(start) < 30 &&
         process.Running()) {
    usleep(1000);
  }
  if (!window) {
    std::fputs("no window within 30 s\n", stderr);
    return 1;
  }
  const double startMs = Since(start) * 1e3;

  sleep(2);  // past the start-up work
  const double idle = CpuPercent(process.Pid(), seconds);
  double playing = -1;
  if (play) {
    const std::string id = std::to_string(*window);
    // Into editing, a note with its volume on every other row of each channel, out of editing,
    // then play from the start.
    std::vector<std::string> keys = {"windowfocus", "--sync", id, "key", "--delay", "20", "space"};
    for (int channel = 0; channel < 4; ++channel) {
      for (int row = 0; row < 16; ++row) {
        keys.insert(keys.end(), {row % 2 ? "e" : "q", row % 3 ? "9" : "5", "Down", "Down"});
      }
      keys.insert(keys.end(), {"Page_Up", "Tab"});
    }
    keys.insert(keys.end(), {"space", "F1"});
    if (!Xdotool(keys)) {
      std::fputs("xdotool failed\n", stderr);
      return 1;
    }
    sleep(2);
    playing = CpuPercent(process.Pid(), seconds);
  }
  double recording = -1;
  if (record) {
    const std::string id = std::to_string(*window);
    // Stop, into editing mode, and record from the start; the cursor is on channel 1's note
    // column (the four Tabs above went round once).
    if (!Xdotool({"windowfocus", "--sync", id, "key", "--delay", "20", "F1", "space", "F1"})) {
      std::fputs("xdotool failed\n", stderr);
      return 1;
    }
    sleep(1);
    // Eight notes a second (125 ms from one key to the next) for longer than the window, typed
    // by a process of its own while the window is measured.
    static const char* const kNotes[] = {"q", "w", "e", "r", "t", "z", "u", "i"};
    std::vector<std::string> typing = {"xdotool", "key", "--delay", "125"};
    const int notes = static_cast<int>(seconds * 8) + 24;
    for (int k = 0; k < notes; ++k) typing.emplace_back(kNotes[k % 8]);
    vexa_test::ProcessOptions typeRun;
    typeRun.argv = typing;
    vexa_test::ChildProcess typist;
    if (!typist.Start(typeRun)) {
      std::fputs("xdotool failed\n", stderr);
      return 1;
    }
    sleep(1);
    recording = CpuPercent(process.Pid(), seconds);
    if (!typist.Wait(60)) typist.Kill();
  }
  const double rss = PeakRssMib(process.Pid());
  process.Kill();
  std::printf("start_ms=%.1f idle_cpu=%.3f play_cpu=%.3f record_cpu=%.3f peak_rss_mib=%.1f\n",
              startMs, idle, playing, recording, rss);
  return 0;
}
