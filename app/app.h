// The application base class and the delegate that connects it to the host.
#pragma once

#include <memory>
#include <vector>

#include "graphics/drawing.h"
#include "platform/host.h"

class GlRenderer;
class SoundDevice;
class InputState;
class Requester;

// The devices the program object makes before the application and hands to it: the sound device
// it plays on (none: silent), the input state the host's events fill (none: no input) and the
// requester that shows its dialogs (none: every dialog is cancelled).
struct AppDevices {
  SoundDevice* audio = nullptr;
  InputState* input = nullptr;
  Requester* requester = nullptr;
};

class AppDelegate;

// Application base: the hooks called by the delegate. Creating one installs an AppDelegate as
// the host's delegate; a host serves one application at a time.
class Application {
 public:
  Application(GlfwHost& host, AppDevices devices);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Creating may load pictures on the context's device and select its font; rendering draws
  // with it.
  virtual int OnCreate(DrawingContext& /*draw*/) { return 0; }
  virtual int OnUpdate() { return 0; }
  // A character was typed (it is in the input state already), between updates: for what must
  // not wait for the next update.
  virtual void OnCharTyped(int /*character*/) {}
  virtual int OnRender(DrawingContext& /*draw*/) { return 0; }
  // The window's close request: true ends the program at once; false leaves it to the
  // application's next update.
  virtual bool OnClose() { return true; }
  // A termination signal arrived; the process ends after this returns.
  virtual void OnTerminate(int /*signal*/) {}

  GlfwHost& Host() const { return host; }
  const AppDevices& Devices() const { return devices; }
  AppDelegate& Delegate() { return *delegate; }

 private:
  GlfwHost& host;
  AppDevices devices;
  std::unique_ptr<AppDelegate> delegate;
};

// Hands the host's events to the application: input to the input state, updates between the
// sound device's change brackets, frames to the renderer and its drawing context, which it
// makes when the window opens.
class AppDelegate : public HostDelegate {
 public:
  AppDelegate(Application& app, GlfwHost& host, AppDevices devices);
  ~AppDelegate() override;

  void StartProgram() override;
  void SuspendProgram() override;
  void ResumeProgram() override;
  void UpdateProgram() override;
  void RenderProgram() override;
  void KeyEvent(int event, int data) override;
  void MouseEvent(int event, int data, float x, float y, float z) override;
  void DiscardGraphics() override;
  void TerminateProgram(int signal) override;

  std::unique_ptr<GlRenderer> graphics;
  // Draws on graphics; the canvas is the screen's 640 x 475.
  DrawingContext drawing;

 private:
  // The default font could not be loaded and standard error was told so.
  bool toldMissingDefaultFont = false;
  // The display modes of the primary monitor in first-seen order, and the desktop mode.
  struct KnownDisplayMode {
    int width = 0;
    int height = 0;
  };
  void BuildDisplayModes();

  Application& app;
  GlfwHost& host;
  AppDevices devices;
  std::vector<KnownDisplayMode> displayModes;
  KnownDisplayMode desktopMode;
};
