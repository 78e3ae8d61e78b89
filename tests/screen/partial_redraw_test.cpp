// Frames painted only where they changed must show exactly what a whole repaint shows. The
// real tracker runs on the real renderer (Mesa under the test run's X server): after every
// update the frame is painted as the running program paints it (rows that scrolled moved as
// pixels, then only the changed rectangles, into the back buffer that keeps the rest) and read
// back, then painted whole and read back,
// and the two must agree in every pixel. The run types a pattern, enters the song name, plays
// the song across its positions with channels muted, and passes through every mode.
//
// The same setup, with a counting operator new, shows that steady updates and frames (editing
// idle, playing) ask for no memory on the program's thread.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/tracker_application.h"
#include "audio/sound_device.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/renderer.h"
#include "platform/input/input_device.h"
#include "platform/input/key_translation.h"
#include "runtime/key_codes.h"
#include "tests/support/allocation_probe.h"
#include "tests/support/test_host.h"
#include "tracker/input/layout.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 475;

std::vector<unsigned char> BackBuffer() {
  std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// The first pixel where two frames differ, as "x,y", or empty.
std::string FirstDifference(const std::vector<unsigned char>& a,
                            const std::vector<unsigned char>& b) {
  for (size_t i = 0; i < a.size(); i += 4) {
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
      const size_t pixel = i / 4;
      const int x = static_cast<int>(pixel % kWidth);
      const int y = kHeight - 1 - static_cast<int>(pixel / kWidth);
      return std::to_string(x) + "," + std::to_string(y);
    }
  }
  return std::string();
}

class PartialRedraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server (DISPLAY)";
    ASSERT_TRUE(glfwInit());
    host.manualClock = true;
    host.standInSamples = true;
    host.OpenWindow(kWidth, kHeight, 4);
    ASSERT_NE(host.GetGLFWwindow(), nullptr);
    device = std::make_unique<GlRenderer>(kWidth, kHeight);
    device->StartContext();
    drawing.SetDevice(device.get());
    drawing.SetCanvasSize(kWidth, kHeight);
    AppDevices devices;
    devices.input = &input;
    app = std::make_unique<TrackerApplication>(host, devices);
    app->OnCreate(drawing);
    engine = &app->tracker;
    drawing.ForgetKeptFrame();
  }

  void TearDown() override {
    app.reset();
    drawing.SetDevice(nullptr);
    device.reset();
  }

  // One update and the frame the running program paints after it.
  FrameDamage UpdateAndPaint() {
    app->UpdateTracker();
    input.EndUpdate();
    drawing.BeginDrawing(DrawMode::CHANGES_ONLY);
    app->OnRender(drawing);
    return drawing.EndDrawing();
  }

  // One update, then the frame painted both ways and compared.
  void Step(const std::string& what) {
    const FrameDamage painted = UpdateAndPaint();
    movedFrames += !drawing.KeptFrame().Move().Empty();
    glFinish();
    const std::vector<unsigned char> partial = BackBuffer();
    if (painted.Empty()) {
      ++unchangedFrames;
    } else if (!(painted.count == 1 && painted.rects[0] == PixelRect{0, 0, kWidth, kHeight})) {
      ++partialFrames;
    }

    device->BeginFrame();
    drawing.BeginDrawing(DrawMode::IMMEDIATE);
    app->OnRender(drawing);
    drawing.EndDrawing();
    device->EndFrame();
    glFinish();
    const std::string difference = FirstDifference(partial, BackBuffer());
    EXPECT_EQ(difference, "") << what << ", update " << updates;
    ++updates;
  }

  void Tap(int code, const std::string& what) {
    input.PutKeyHit(code);
    const int ch = KeyPressCharacter(code);
    if (ch != 0) input.PutChar(ch);
    Step(what);
    input.PutKeyRelease(code);
  }
  void Type(const std::string& text, const std::string& what) {
    for (char c : text) {
      input.PutChar(c);
      Step(what + " '" + std::string(1, c) + "'");
    }
  }
  void Click(const Area& area, const std::string& what) {
    const float x = (area.left + area.right) / 2;
    const float y = (area.top + area.bottom) / 2;
    input.SetMouse(x, y, 0);
    input.PutKeyHit(1);
    input.PutKeyRelease(1);
    Step(what);
  }
  void Run(int count, const std::string& what) {
    for (int i = 0; i < count; ++i) Step(what);
  }

  TestHost host;
  std::unique_ptr<GlRenderer> device;
  DrawingContext drawing;
  SoundDevice audio;  // OpenAL Soft on the test run's device (the null driver)
  InputState input;
  std::unique_ptr<TrackerApplication> app;
  Tracker* engine = nullptr;
  int updates = 0;
  int unchangedFrames = 0;
  int partialFrames = 0;
  int movedFrames = 0;  // frames that moved pattern rows as pixels
};

TEST_F(PartialRedraw, EveryFrameMatchesAWholeRepaint) {
  Run(3, "standby");
  Tap(KEY_SPACE, "into editing");

  // A typed pattern: notes, volumes and instruments on every channel, rows moving down.
  for (int channel = 0; channel < 4; ++channel) {
    for (int row = 0; row < 6; ++row) {
      Type(row % 2 ? "q9" : "e5", "notes");
      Tap(KEY_DOWN, "cursor down");
    }
    for (int row = 0; row < 6; ++row) Tap(KEY_UP, "cursor up");
    Tap(KEY_TAB, "next channel");
  }
  for (int row = 0; row < 40; ++row) Tap(KEY_DOWN, "scrolling the pattern");
  Tap(KEY_PAGEDOWN, "next position");
  Type("w7", "a note on the second position");
  Tap(KEY_PAGEUP, "back to the first position");

  // The song name box and the description box move the cursor out of the pattern.
  Click(layout::NAME_BOX, "name entry");
  Type("Demo", "typing the name");
  Tap(KEY_ENTER, "name done");

  // Playing: rows move, the level bars rise and fall, channels are muted and unmuted.
  Tap(KEY_F1, "play from the start");
  Run(60, "playing");
  Tap(KEY_F5, "mute channel 1");
  Run(60, "playing muted");
  Tap(KEY_F5, "unmute channel 1");
  Run(120, "playing on");
  Tap(KEY_F2, "stop");
  Run(40, "bars falling after the stop");
  // Recording with follow off: the view stays, the row heard is marked; then follow again.
  Tap(KEY_SCROLL_LOCK, "follow off");
  Tap(KEY_F3, "loop, recording");
  Run(60, "recording, follow off");
  Type("w", "a note recorded");
  Tap(KEY_SCROLL_LOCK, "follow on");
  Run(30, "recording, following");
  Tap(KEY_F3, "stop the loop");
  Tap(KEY_SPACE, "out of editing");
  Run(3, "standby again");

  // The comparison saw the partial path at work, not only whole repaints.
  EXPECT_GT(partialFrames, 100);
  EXPECT_GT(unchangedFrames, 10);
  EXPECT_GT(movedFrames, 40);
}

TEST_F(PartialRedraw, SteadyUpdatesAndFramesAskForNoMemory) {
  Tap(KEY_SPACE, "into editing");
  for (int row = 0; row < 8; ++row) {
    Type(row % 2 ? "q9" : "e5", "notes");
    Tap(KEY_DOWN, "cursor down");
  }
  struct Phase {
    const char* what;
    int key;  // tapped before the phase, 0 for none
  };
  const Phase phases[] = {{"editing idle", 0},
                          {"recording", KEY_F1},
                          {"stopped", KEY_F2},
                          {"standby", KEY_SPACE},
                          {"playing", KEY_F1},
                          {"stopped again", KEY_F1},
                          {"follow off", KEY_SCROLL_LOCK},
                          {"looping", KEY_F3}};
  for (const Phase& phase : phases) {
    if (phase.key) Tap(phase.key, phase.what);
    // Long enough to pass every row of the pattern once before counting.
    for (int i = 0; i < 160; ++i) UpdateAndPaint();
    ResetAllocationProbe();
    int painted = 0;
    for (int i = 0; i < 200; ++i) painted += !UpdateAndPaint().Empty();
    EXPECT_EQ(ThreadAllocationCount(), 0u) << phase.what;
    if (phase.key == KEY_F1 && std::string(phase.what) != "stopped again") {
      EXPECT_GT(painted, 100) << phase.what << " paints";
    }
  }
}

}  // namespace
