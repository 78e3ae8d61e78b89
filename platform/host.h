// The host: the object that owns the window and the main loop, and the delegate interface
// through which it hands events to the application. The program object makes it and hands it
// to what needs it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/data_folders.h"
#include "platform/framebuffer_rect.h"
#include "runtime/file_data.h"
#include "runtime/runtime_error.h"
#include "runtime/text.h"

struct GLFWwindow;

// Event codes passed as "event" to the entry points.
enum HostEvent {
  EVENT_KEY_DOWN = 1,
  EVENT_KEY_UP = 2,
  EVENT_KEY_CHAR = 3,
  EVENT_MOUSE_DOWN = 4,
  EVENT_MOUSE_UP = 5,
  EVENT_MOUSE_MOVE = 6,
};

// Receiver of all events of the host (the framework's AppDelegate).
class HostDelegate {
 public:
  virtual ~HostDelegate() = default;
  virtual void StartProgram() {}
  virtual void SuspendProgram() {}
  virtual void ResumeProgram() {}
  virtual void UpdateProgram() {}
  virtual void RenderProgram() {}
  virtual void KeyEvent(int /*event*/, int /*data*/) {}
  virtual void MouseEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/, float /*z*/) {}
  virtual void DiscardGraphics() {}
  // SIGTERM, SIGINT or SIGHUP arrived: the last chance to keep the user's work before the
  // process ends.
  virtual void TerminateProgram(int /*signal*/) {}
};

struct DisplayMode {
  int width = 0;
  int height = 0;
  int format = 0;
  int hertz = 0;
  int flags = 0;
};

// The host's root class. Operations are virtual in this order; GlfwHost overrides those that
// need the window system.
class Host {
 public:
  Host();
  virtual ~Host();

  virtual void SetDelegate(HostDelegate* delegate);
  virtual HostDelegate* Delegate();
  virtual void SetKeyboardEnabled(bool enabled);
  virtual bool KeyboardEnabled();
  virtual void SetUpdateRate(int hz);
  virtual int UpdateRate();
  virtual bool Started();
  virtual bool Suspended();
  virtual int Milliseconds();
  // Fills, in local time, as many of year, month, day, hour, minute, second, 0 as the array
  // holds (at most 7).
  virtual void CurrentDate(std::vector<int>& date);
  // Reads and decodes a whole text file; empty text when it cannot be opened.
  virtual String LoadTextFile(const String& path);
  virtual int CountJoysticks(bool rescan);
  virtual bool PollJoystick(int port, float joyX[2], float joyY[2], float joyZ[2],
                            bool buttons[32]);
  virtual void SetMouseVisible(bool visible);
  virtual int WindowWidth();
  virtual int WindowHeight();
  virtual void OpenWindow(int width, int height, int flags);
  virtual std::vector<DisplayMode> DisplayModes();
  virtual std::optional<DisplayMode> DesktopMode();
  virtual void SetSwapInterval(int interval);
  // Maps a runtime path ("taliscor://data/...") to a file system path; empty when it cannot.
  virtual String MapRuntimePath(const String& path);
  // The file system path of a runtime path as the bytes to hand to the system; empty when it has
  // none. Text becomes UTF-8 with surrogate pairs joined.
  virtual std::string FileSystemPath(const String& path);
  // Maps the path and opens it with the C mode string; none when either fails.
  virtual std::FILE* OpenFile(const String& path, const String& mode);
  virtual std::optional<std::vector<unsigned char>> LoadFileData(const String& path);
  // Reads and decodes a picture (any format stb_image reads) or a sample file (WAV or Ogg
  // Vorbis, by the name's extension) into plain data for the devices; none when the file
  // cannot be opened or decoded.
  virtual std::optional<ImageFileData> LoadImageFile(const String& path);
  virtual std::optional<AudioFileData> LoadAudioFile(const String& path);
  [[noreturn]] virtual void Die(ThrowableObject* throwable);
  virtual void CollectGarbage();

  // Event entry points: each checks the host's state, forwards to the delegate, catches any
  // ThrowableObject (then Die) and lets the runtime reclaim memory.
  virtual void StartProgram();
  virtual void SuspendProgram();
  virtual void ResumeProgram();
  virtual void UpdateProgram();
  virtual void RenderProgram();
  virtual void KeyEvent(int event, int data);
  virtual void MouseEvent(int event, int data, float x, float y, float z);
  virtual void DiscardGraphics();
  // Hands a termination signal to the delegate, then ends the process with status 128 + signal.
  [[noreturn]] virtual void TerminateProgram(int signal);

 protected:
  HostDelegate* delegate = nullptr;
  bool keyboardEnabled = false;
  int updateRate = 0;
  bool started = false;
  bool suspended = false;
};

// A window's size in window coordinates and its framebuffer's size in pixels (larger on a
// scaled display).
struct WindowSize {
  int width = 0;
  int height = 0;
  int framebufferWidth = 0;
  int framebufferHeight = 0;
};

// A rectangle of the window, in window coordinates with the origin at the top left.
struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The GLFW host: window, GL context, main loop, input callbacks, data folder. Its methods are
// defined by concern: the loop and update schedule in glfw_host.cpp, the window and presenting
// in glfw_window.cpp, input in glfw_input_callbacks.cpp and glfw_joysticks.cpp, monitors and
// window sizing in glfw_monitors.cpp, runtime paths in glfw_paths.cpp.
//
// The loop draws only when something may have changed: after updates ran, and when the window
// asks to be shown again (exposed, resized, focus changed, restored, a dialog closed). While
// the window is minimised nothing is drawn. The renderer draws into the back buffer and hands
// the host what it painted; where the driver can copy parts of the back buffer to the window
// (GLX_MESA_copy_sub_buffer), only those parts are copied and the back buffer keeps the rest
// of the picture for the next frame; elsewhere the whole frame is painted and swapped.
class GlfwHost : public Host {
 public:
  static constexpr int MAX_CATCHUP_UPDATES = 4;

  GlfwHost();
  ~GlfwHost() override;

  // The host whose window this is (the window's user pointer, set when the window opens).
  static GlfwHost* OfWindow(GLFWwindow* window);

  void SetUpdateRate(int hz) override;
  int Milliseconds() override;
  int CountJoysticks(bool rescan) override;
  bool PollJoystick(int port, float joyX[2], float joyY[2], float joyZ[2],
                    bool buttons[32]) override;
  void SetMouseVisible(bool visible) override;
  int WindowWidth() override;
  int WindowHeight() override;
  void OpenWindow(int width, int height, int flags) override;
  std::vector<DisplayMode> DisplayModes() override;
  std::optional<DisplayMode> DesktopMode() override;
  void SetSwapInterval(int interval) override;
  String MapRuntimePath(const String& path) override;
  std::string FileSystemPath(const String& path) override;
  // The program's data folders, decided on first use for the program's folder.
  const DataFolders& Folders();
  std::optional<ImageFileData> LoadImageFile(const String& path) override;
  std::optional<AudioFileData> LoadAudioFile(const String& path) override;

  // Opens the window at the screen's size (never made smaller than it), starts the host and runs
  // the main loop until the window should close or a termination signal arrives (see
  // runtime/termination_signals.h).
  void Run(int screenWidth, int screenHeight);
  // The window's title; nothing without a window.
  void SetWindowTitle(const String& title);
  // Gives the window (not in full screen) a new client size in window coordinates and centres
  // it in its monitor's work area; the size callbacks report it once the window system did it.
  void ResizeWindow(int width, int height);
  // Full screen on the window's monitor at the monitor's mode, and back to the window it was.
  void SetFullScreen(bool fullScreen);
  bool FullScreen() const;
  // The work area (the monitor without panels and docks) of the window's monitor, or of the
  // primary one before there is a window, in window coordinates; all 0 without a monitor.
  WindowRect MonitorWorkArea();
  // The monitor's content scale (how much larger than usual it wants controls drawn); 1 when
  // it cannot tell.
  float MonitorContentScale();

  GLFWwindow* GetGLFWwindow() { return window; }
  // The sizes of the window as the window system reports them now; all 0 without a window.
  WindowSize CurrentWindowSize();

  // The sizes as the window callbacks last reported them, without asking the window system.
  WindowSize KnownWindowSize() const;

  // The window size callback stores the new client size here.
  void WindowResized(int width, int height);
  void FramebufferResized(int width, int height);
  void WindowIconified(bool iconified);
  // The pointer position as the cursor callback last reported it, so that a click reports where
  // the pointer was when the button went down, in event order; false before the first report.
  void NoteCursor(double x, double y);
  bool KnownCursor(double* x, double* y) const;

  // Whether the back buffer keeps its picture between frames, so that a frame may paint only
  // what changed and present just that (PresentFrame never swaps then).
  bool KeepsBackBuffer() const { return copySubBuffer != nullptr; }
  // Shows the painted rectangles of the back buffer in the window: copies them when the back
  // buffer is kept, else swaps the buffers. The rectangles are in framebuffer pixels already.
  void PresentFrame(const FramebufferRect* rects, int count);
  // Asks for the next frame to be painted and shown whole; TakeWholeFrameRequest answers once
  // whether it was asked for since the last call. An X error since the last frame asks for it
  // too (see platform/x_errors.h): a present the server refused is made good whole.
  void RequestWholeFrame();
  bool TakeWholeFrameRequest();

 protected:
  // One pass of the update schedule after the events were polled (steps 5 and 6 of the loop).
  // Separate from Run so that the catch-up rule can be driven by a controllable clock.
  void RunDueUpdates();
  // How long the loop waits for events: until the next update is due, 0 when it is not
  // scheduled or already due.
  double SleepTime();
  // Whether the next update is due (or the schedule restarts with it).
  bool UpdateDue();
  // The clock of the loop, seconds (glfwGetTime); virtual so tests can control it.
  virtual double Now();
  // After X errors the host has not seen yet: the next frame is painted and swapped whole.
  void NoteXErrors();
  // The window's key, character, mouse and wheel callbacks (glfw_input_callbacks.cpp).
  void InstallInputCallbacks();
  // A key-up for every key held in the window, before it goes.
  void ReleaseHeldKeys();
  // Keeps the primary monitor's mode as the desktop mode (glfw_monitors.cpp).
  void RememberDesktopMode();

  int desktopMode[6] = {0, 0, 0, 0, 0, 0};  // width, height, red, green, blue bits, refresh
  GLFWwindow* window = nullptr;
  int windowWidth = 0;
  int windowHeight = 0;
  int framebufferWidth = 0;
  int framebufferHeight = 0;
  bool iconified = false;
  bool wholeFrameWanted = true;
  bool resizedSincePresent = false;
  unsigned long seenXErrors = 0;  // X errors counted when the host last looked
  // glXCopySubBufferMESA, when the driver offers it, with the display and drawable it needs.
  using CopySubBufferFunction = void (*)(void* display, unsigned long drawable, int x, int y,
                                         int width, int height);
  CopySubBufferFunction copySubBuffer = nullptr;
  void* x11Display = nullptr;
  unsigned long glxDrawable = 0;
  int swapInterval = 1;
  WindowRect windowedPlace;  // where the window was before full screen
  double updatePeriod = 0.0;
  double nextUpdate = 0.0;
  String appFolder;       // folder of the program as text; filled on first use
  String internalFolder;  // appFolder + "/internal"; filled on first use
  // The program's folder as the system gave it (appFolder when that was set, encoded); filled
  // on first use. Files are opened through this, so a folder whose name is not UTF-8 works.
  std::string appFolderPath;
  bool cursorKnown = false;
  double cursorX = 0;
  double cursorY = 0;
  std::optional<DataFolders> dataFolders;  // decided on first use
  int joystickIds[4] = {0, 0, 0, 0};
  int joystickCount = 0;
  bool joysticksScanned = false;
};

class TrackerHost : public GlfwHost {
 public:
  ~TrackerHost() override;
};

// The window title: "Vexa Tracker" + version + " - by " + author.
String WindowTitle();
