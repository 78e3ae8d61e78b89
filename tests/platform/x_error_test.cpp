// X errors on the real X server of the test run: the host lives through them and paints its
// next frame whole, also after GLFW's own calls that swap Xlib's error handler.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/x_errors.h"
#include "tests/support/test_host.h"

// GLFW's X display and the two Xlib calls, declared with plain types: Xlib's header defines
// macros (None, Bool) that break the test framework's.
extern "C" {
void* glfwGetX11Display(void);
int XFreePixmap(void* display, unsigned long pixmap);
int XSync(void* display, int discard);
}

namespace {

// A request the server refuses: freeing a pixmap that does not exist (BadPixmap), answered
// before XSync returns.
void ProvokeXError() {
  void* display = glfwGetX11Display();
  ASSERT_NE(display, nullptr);
  XFreePixmap(display, 0x0badf00d);
  XSync(display, 0);
}

TEST(XErrors, HostLivesThroughThemAndPaintsTheNextFrameWhole) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server (DISPLAY)";
  ASSERT_TRUE(glfwInit());
  TestHost host;
  host.manualClock = true;
  host.OpenWindow(640, 475, 4 | 2);
  ASSERT_NE(host.GetGLFWwindow(), nullptr);
  EXPECT_TRUE(host.TakeWholeFrameRequest());  // the first frame is whole anyway

  // The window calls of the program, each followed by an error: a handler that a library
  // left in their place (Xlib's default one ends the process) would end this test.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"after opening the window", [] {}},
      {"after a resize", [&] { host.ResizeWindow(800, 600); }},
      {"after going full screen", [&] { host.SetFullScreen(true); }},
      {"after leaving full screen", [&] { host.SetFullScreen(false); }},
      {"after polling events", [] { glfwPollEvents(); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    host.TakeWholeFrameRequest();
    EXPECT_FALSE(host.TakeWholeFrameRequest());
    const unsigned long before = XErrorCount();
    ProvokeXError();
    EXPECT_EQ(XErrorCount(), before + 1);
    EXPECT_TRUE(host.TakeWholeFrameRequest()) << "no whole frame after the error";
    EXPECT_FALSE(host.TakeWholeFrameRequest()) << "asked once only";
  }
  glfwDestroyWindow(host.GetGLFWwindow());
}

}  // namespace
