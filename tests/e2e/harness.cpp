/*
 * Prepares a copy of the tracker, starts it in a private environment, finds its window and drives
 * it with xdotool and X11 screen captures. Start has to come first: it calls PrepareProgram to
 * pick the program and build its app folder, writes the OpenAL Soft settings, opens the X
 * connection and launches the process. Later calls reuse the window id, the X connection and the
 * process that Start stored. Pointer positions are window coordinates, and each move turns them
 * into screen coordinates from the window's current geometry.
 */
#include "tests/e2e/harness.h"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace vexa_test {

namespace {

// Seconds on the steady clock since its own epoch, so only differences between two readings mean
// anything; the waits below use it for their deadlines.
double Seconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Every helper program gets this long before the test gives up on it.
constexpr double TOOL_TIMEOUT_SECONDS = 15;

}  // namespace

bool WaitUntil(const std::function<bool()>& check, double timeoutSeconds, double pollSeconds) {
  const double deadline = Seconds() + timeoutSeconds;
  // The check always runs at least once, even with a zero timeout, and it runs before the deadline
  // test. For example, timeout 1 with the default poll of 0.05 gives about twenty checks.
  for (;;) {
    if (check()) return true;
    if (Seconds() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::duration<double>(pollSeconds));
  }
}

void PauseMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string NullAudioConfig() {
  return "[general]\ndrivers=null\n";
}

std::string WaveAudioConfig(const std::string& wavPath) {
  return "[general]\ndrivers=wave\n[wave]\nfile=" + wavPath + "\n";
}

std::vector<std::string> DesktopFoldersIn(const std::string& folder) {
  std::vector<std::string> env;
  // "data" becomes XDG_DATA_HOME=<folder>/data, and so on for the other three. A failure to create
  // a folder is ignored.
  for (const char* name : {"data", "config", "cache", "state"}) {
    const std::string path = folder + "/" + name;
    std::error_code ignored;
    fs::create_directories(path, ignored);
    std::string variable = name;
    // The cast to unsigned char keeps toupper defined for every byte value.
    for (char& c : variable) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    env.push_back("XDG_" + variable + "_HOME=" + path);
  }
  return env;
}

TrackerSession::TrackerSession(TrackerOptions options) : options(std::move(options)) {}

TrackerSession::~TrackerSession() {
  process.Kill();
}

std::string TrackerSession::WorkFolder() const {
  return Folder() + "/work";
}

std::string TrackerSession::DataFolder() const {
  // Derived from program, which PrepareProgram sets. Before that, program is empty and the result
  // is just "/data".
  return fs::path(program).parent_path().string() + "/data";
}

bool TrackerSession::PrepareProgram(std::string* error) {
  const std::string built =
      options.binary.empty() ? std::string(VEXA_BINARY_DIR) + "/vexa-tracker" : options.binary;
  std::error_code ec;
  // The error_code overloads used here report failures through ec and never throw.
  if (!fs::exists(built, ec)) {
    *error = "no program at " + built;
    return false;
  }
  fs::create_directories(WorkFolder(), ec);
  // Without a private data folder the built program runs where it was built, with the data beside
  // it.
  if (!options.privateDataFolder) {
    program = built;
    return true;
  }
  // The program finds its data folder beside itself: a copy of it in an app folder of its own.
  const fs::path app =
      options.appFolder.empty() ? fs::path(Folder()) / "app" : fs::path(options.appFolder);
  const fs::path data = app / "data";
  fs::create_directories(data / "songs", ec);
  const fs::path sharedData = fs::path(built).parent_path() / "data";
  // A missing shared data folder gives an empty loop. Every entry except "songs" is linked by its
  // canonical path, so the copy's songs folder starts empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(sharedData, ec)) {
    if (entry.path().filename() == "songs") continue;
    fs::create_symlink(fs::canonical(entry.path(), ec), data / entry.path().filename(), ec);
  }
  program = (app / "vexa-tracker").string();
  fs::copy_file(built, program, fs::copy_options::overwrite_existing, ec);
  // copy_file resets ec when it succeeds, so this test reports only the program copy.
  if (ec) {
    *error = "cannot copy " + built + ": " + ec.message();
    return false;
  }
  // vexa-render, which the tracker's export runs, sits beside the program as installed.
  const fs::path renderer = fs::path(built).parent_path() / "vexa-render";
  // The renderer is copied only when it exists beside the built program.
  if (fs::exists(renderer, ec)) {
    fs::copy_file(renderer, app / "vexa-render", fs::copy_options::overwrite_existing, ec);
  }
  // The OpenAL Soft settings the program ships beside itself go with the copy.
  const fs::path soundSettings = fs::path(built).parent_path() / "alsoft.conf";
  if (fs::exists(soundSettings, ec)) {
    fs::copy_file(soundSettings, app / "alsoft.conf", fs::copy_options::overwrite_existing, ec);
    if (ec) {
      *error = "cannot copy " + soundSettings.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

bool TrackerSession::Start(std::string* error) {
  std::string ignored;
  // A null error pointer is replaced by a local string, so the failures below can always write
  // their reason.
  if (!error) error = &ignored;
  if (!std::getenv("DISPLAY")) {
    *error = "DISPLAY is not set: run the end-to-end tests through ./test.sh";
    return false;
  }
  if (folder.Path().empty()) {
    *error = "cannot make a temporary folder";
    return false;
  }
  if (!PrepareProgram(error)) return false;

  const std::string config = Folder() + "/alsoft.conf";
  WriteFile(config, options.audioConfig.empty() ? NullAudioConfig() : options.audioConfig);

  x11 = std::make_unique<X11Connection>();
  if (!x11->Ok()) {
    *error = "cannot open the X display";
    return false;
  }

  ProcessOptions run;
  run.argv = {program};
  run.argv.insert(run.argv.end(), options.arguments.begin(), options.arguments.end());
  run.env = options.env;
  // The recovery copy of unsaved work goes to the session's folder unless a test chose one.
  bool stateChosen = false;
  // rfind(prefix, 0) == 0 is a starts-with test.
  for (const std::string& entry : run.env) stateChosen |= entry.rfind("XDG_STATE_HOME=", 0) == 0;
  // run.env holds only the test's own entries at this point.
  if (!stateChosen) run.env.push_back("XDG_STATE_HOME=" + Folder() + "/state");
  run.env.push_back("ALSOFT_CONF=" + config);
  // The program's settings and songs of a system install stay in the session's folder unless
  // the test names folders of its own.
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const std::string prefix = std::string(variable) + "=";
    bool named = false;
    for (const std::string& entry : options.env) named |= entry.rfind(prefix, 0) == 0;
    if (!named) {
      // variable[4] is the letter after "XDG_": 'C' gives the folder "config", 'D' gives
      // "data-home".
      const std::string path = Folder() + "/" + (variable[4] == 'C' ? "config" : "data-home");
      std::error_code ignored;
      fs::create_directories(path, ignored);
      run.env.push_back(prefix + path);
    }
  }
  run.workDir = WorkFolder();
  run.stdinText = options.stdinText;
  if (!process.Start(run, error)) return false;

  // The wait ends either when the window is found or when the process has ended. The window id
  // below tells the two cases apart.
  const bool shown = WaitUntil(
      [&] {
        // A process that exits early stops the wait at once, so a startup crash does not cost the
        // whole start timeout.
        if (!process.Running()) return true;
        if (auto found = x11->FindWindow(process.Pid(), TITLE_PREFIX)) window = *found;
        return window != 0;
      },
      options.startTimeoutSeconds);
  if (window == 0) {
    // Only a timed-out process still runs and needs killing; one that ended early is left as it
    // is.
    if (!shown) process.Kill();
    *error = std::string(shown ? "the program ended before its window appeared"
                               : "no window titled \"Vexa Tracker…\" in time") +
             " (exit status " + std::to_string(process.ExitStatus()) + ", signal " +
             std::to_string(process.TermSignal()) + ")\nstdout:\n" + process.Stdout() +
             "\nstderr:\n" + process.Stderr();
    return false;
  }
  return true;
}

std::string TrackerSession::Title() {
  // Before Start there is no X connection, and the title reads as empty.
  return x11 ? x11->Title(window) : std::string();
}

std::optional<WindowGeometry> TrackerSession::Geometry() {
  if (!x11) return std::nullopt;
  return x11->Geometry(window);
}

bool TrackerSession::Xdotool(const std::vector<std::string>& arguments) {
  ProcessOptions run;
  run.argv = {"xdotool"};
  run.argv.insert(run.argv.end(), arguments.begin(), arguments.end());
  const ProcessResult result = RunProcess(run, TOOL_TIMEOUT_SECONDS);
  return result.exited && result.exitStatus == 0;
}

bool TrackerSession::Focus() {
  if (!window) return false;
  // On top of any other window, so that clicks and captures reach this one.
  if (!Xdotool({"windowraise", std::to_string(window)})) return false;
  if (!Xdotool({"windowfocus", "--sync", std::to_string(window)})) return false;
  return WaitUntil([&] { return x11->FocusedWindow() == window; }, 5);
}

bool TrackerSession::TypeText(const std::string& text, int delayMs) {
  // "--" ends xdotool's options, so text that begins with "-" is typed as it stands.
  return Xdotool({"type", "--delay", std::to_string(delayMs), "--", text});
}

bool TrackerSession::Keys(const std::vector<std::string>& keys, int delayMs) {
  std::vector<std::string> arguments = {"key", "--delay", std::to_string(delayMs), "--"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Xdotool(arguments);
}

bool TrackerSession::KeyDown(const std::string& key) {
  return Xdotool({"keydown", "--", key});
}
bool TrackerSession::KeyUp(const std::string& key) {
  return Xdotool({"keyup", "--", key});
}

bool TrackerSession::MoveMouse(int x, int y) {
  const std::optional<WindowGeometry> where = Geometry();
  if (!where) return false;
  // The window's screen origin is added: with the window at (100, 50), Click(597, 346) moves the
  // pointer to screen (697, 396).
  const bool moved =
      Xdotool({"mousemove", std::to_string(where->x + x), std::to_string(where->y + y)});
  // The pause gives the program time to see the motion before the button event that follows.
  PauseMs(80);
  return moved;
}

bool TrackerSession::Click(int x, int y, int button) {
  if (!MoveMouse(x, y)) return false;
  const bool clicked = Xdotool({"click", std::to_string(button)});
  PauseMs(80);
  return clicked;
}

bool TrackerSession::HoldMouse(int x, int y, int holdMs) {
  if (!MoveMouse(x, y)) return false;
  const bool down = Xdotool({"mousedown", "1"});
  PauseMs(holdMs);
  const bool up = Xdotool({"mouseup", "1"});
  PauseMs(80);
  return down && up;
}

bool TrackerSession::ClickRepeat(int x, int y, int count, int delayMs) {
  // A count of zero or less succeeds without even moving the pointer.
  if (count <= 0) return true;
  if (!MoveMouse(x, y)) return false;
  const bool clicked = Xdotool(
      {"click", "--repeat", std::to_string(count), "--delay", std::to_string(delayMs), "1"});
  PauseMs(80);
  return clicked;
}

std::optional<Image> TrackerSession::CaptureWindow() {
  const std::optional<WindowGeometry> where = Geometry();
  if (!where) return std::nullopt;
  return x11->CaptureScreen(where->x, where->y, where->width, where->height);
}

std::optional<Image> TrackerSession::CaptureScreen() {
  if (!x11) return std::nullopt;
  return x11->CaptureScreen();
}

std::optional<Image> TrackerSession::WaitForWindowImage(
    const std::function<bool(const Image&)>& check, double timeoutSeconds) {
  std::optional<Image> last;
  const bool seen = WaitUntil(
      [&] {
        // The window is captured every 0.1 seconds. A failed capture counts as not matching, and
        // the wait keeps trying.
        last = CaptureWindow();
        return last && check(*last);
      },
      timeoutSeconds, 0.1);
  // On a timeout nothing is returned, even though last may hold a rejected capture.
  if (!seen) return std::nullopt;
  return last;
}

bool TrackerSession::Signal(int signal) {
  // The process is checked as running first, so no signal goes to a process that has already
  // ended.
  return process.Running() && kill(process.Pid(), signal) == 0;
}

bool TrackerSession::RequestClose() {
  if (!window) return false;
  ProcessOptions run;
  // The helper gets the window id in decimal, and success means it exited with 0 within the helper
  // timeout.
  run.argv = {std::string(VEXA_BINARY_DIR) + "/tools/x11-close/x11-close", std::to_string(window)};
  const ProcessResult result = RunProcess(run, TOOL_TIMEOUT_SECONDS);
  return result.exited && result.exitStatus == 0;
}

bool TrackerSession::WaitForExit(double timeoutSeconds) {
  return process.Wait(timeoutSeconds);
}

}  // namespace vexa_test
