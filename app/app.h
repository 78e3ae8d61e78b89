// The application base class and the delegate that connects it to the host.
#pragma once

#include <memory>

#include "graphics/drawing.h"
#include "platform/host.h"

class GlRenderer;
class SoundDevice;
class InputState;

// Application base: the three hooks called by the delegate. Creating one installs a
// AppDelegate as the host's delegate; only one may exist at a time.
class Application {
 public:
  Application();
  virtual ~Application();
  // Creating may load pictures on the context's device and select its font; rendering draws
  // with it.
  virtual int OnCreate(DrawingContext& /*draw*/) { return 0; }
  virtual int OnUpdate() { return 0; }
  virtual int OnRender(DrawingContext& /*draw*/) { return 0; }
  // The window's close request: true ends the program at once; false leaves it to the
  // application's next update.
  virtual bool OnClose() { return true; }
  // A termination signal arrived; the process ends after this returns.
  virtual void OnTerminate(int /*signal*/) {}

  // The application object of the process, or none.
  static Application* App();
};

// Owns the renderer with its drawing context, the sound device and the input device, and calls
// the application's hooks.
class AppDelegate : public HostDelegate {
 public:
  AppDelegate();
  ~AppDelegate() override;

  void StartProgram() override;
  void SuspendProgram() override;
  void ResumeProgram() override;
  void UpdateProgram() override;
  void RenderProgram() override;
  void KeyEvent(int event, int data) override;
  void MouseEvent(int event, int data, float x, float y, float z) override;
  void TouchEvent(int event, int data, float x, float y) override;
  void MotionEvent(int event, int data, float x, float y, float z) override;
  void DiscardGraphics() override;
  void TerminateProgram(int signal) override;

  std::unique_ptr<GlRenderer> graphics;
  // Draws on graphics; the canvas is the screen's 640 x 475.
  DrawingContext drawing;
  std::unique_ptr<SoundDevice> audio;
  std::unique_ptr<InputState> input;
};

// The process-wide delegate (set when the application is created).
AppDelegate* InstalledDelegate();

// Sets the host's update rate (updates per second; 0 = one update per loop pass).
void SetUpdateRate(int hz);
