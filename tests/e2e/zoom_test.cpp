// The screen on a large monitor: the program starts zoomed on a 3840 x 2160 X server of the
// test's own, draws every screen pixel as a sharp z x z block, steps the zoom with the keys,
// takes clicks at the zoomed place, and goes to full screen and back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/tracker_user.h"

namespace vexa_test {
namespace {

// An Xvfb with a 4K screen for this test alone; DISPLAY names it while it runs.
class LargeScreen {
 public:
  LargeScreen() {
    if (const char* display = std::getenv("DISPLAY")) previous = display;
    // Xvfb picks a free display number and writes it into the file when it is ready.
    const std::string numberFile = folder.Path() + "/display";
    pid = fork();
    if (pid == 0) {
      execlp("sh", "sh", "-c",
             ("exec Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp -noreset 3>'" +
              numberFile + "' 2>/dev/null")
                 .c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string text;
    WaitUntil(
        [&] {
          std::ifstream in(numberFile);
          return std::getline(in, text) && !text.empty();
        },
        20);
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
      display = ":" + text;
      setenv("DISPLAY", display.c_str(), 1);
    }
  }
  ~LargeScreen() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (previous.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", previous.c_str(), 1);
    }
  }
  bool Ok() const { return !display.empty(); }

 private:
  TempDir folder{"vexa-zoom"};
  pid_t pid = -1;
  std::string display;
  std::string previous;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr int kWidth = 640;
constexpr int kHeight = 475;

bool HasSize(TrackerSession& tracker, int width, int height) {
  return WaitUntil(
      [&] {
        const std::optional<WindowGeometry> g = tracker.Geometry();
        return g && g->width == width && g->height == height;
      },
      10);
}

// A capture of the window at the zoom, once two captures in a row agree (the frame after the
// resize was drawn).
std::optional<Image> SteadyCapture(TrackerSession& tracker, int zoom) {
  std::optional<Image> last;
  return tracker.WaitForWindowImage(
      [&](const Image& shot) {
        const bool steady = shot.width == kWidth * zoom && last && last->width == shot.width &&
                            last->rgb == shot.rgb;
        last = shot;
        return steady;
      },
      15);
}

// The screen under a zoomed capture: one pixel of every z x z block.
Image Shrink(const Image& shot, int zoom, int left = 0, int top = 0) {
  Image small;
  small.width = kWidth;
  small.height = kHeight;
  small.rgb.resize(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Image::Pixel p = shot.At(left + x * zoom, top + y * zoom);
      uint8_t* out = &small.rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      out[0] = static_cast<uint8_t>(p.r);
      out[1] = static_cast<uint8_t>(p.g);
      out[2] = static_cast<uint8_t>(p.b);
    }
  }
  return small;
}

// Window pixels that differ from the screen pixel their block shows.
int ScaledDifferences(const Image& zoomed, const Image& screen, int zoom) {
  int differences = 0;
  for (int y = 0; y < kHeight * zoom; ++y) {
    for (int x = 0; x < kWidth * zoom; ++x) {
      if (!(zoomed.At(x, y) == screen.At(x / zoom, y / zoom))) ++differences;
    }
  }
  return differences;
}

TEST(ZoomedScreen, StartsZoomedOnA4kScreenSharpAndFollowsZoomClicksAndFullScreen) {
  LargeScreen screen;
  ASSERT_TRUE(screen.Ok()) << "Xvfb with a 3840 x 2160 screen did not start";
  TrackerSession tracker;
  std::string error;
  ASSERT_TRUE(tracker.Start(&error)) << error;
  ASSERT_TRUE(tracker.Focus());

  // 80 % of 3840 x 2160 takes 1920 x 1425 (zoom 3) but not 2560 x 1900.
  ASSERT_TRUE(HasSize(tracker, kWidth * 3, kHeight * 3)) << "not started at zoom 3";
  const std::optional<Image> zoom3 = SteadyCapture(tracker, 3);
  ASSERT_TRUE(zoom3);

  // Ctrl+Minus twice gives the screen at its own size: the zoomed one is it, pixel for pixel.
  ASSERT_TRUE(tracker.Keys({"ctrl+minus"}));
  ASSERT_TRUE(HasSize(tracker, kWidth * 2, kHeight * 2));
  ASSERT_TRUE(tracker.Keys({"ctrl+KP_Subtract"}));
  ASSERT_TRUE(HasSize(tracker, kWidth, kHeight));
  ASSERT_TRUE(tracker.Keys({"ctrl+minus"}));  // no smaller than 1
  PauseMs(300);
  ASSERT_TRUE(HasSize(tracker, kWidth, kHeight));
  // The chosen zoom is kept in the settings.
  const std::string settingsFile = tracker.Folder() + "/config/vexa-tracker/settings";
  EXPECT_TRUE(WaitUntil(
      [&] { return FileText(settingsFile).find("\nzoom = 1\n") != std::string::npos; }, 5))
      << FileText(settingsFile);
  const std::optional<Image> zoom1 = SteadyCapture(tracker, 1);
  ASSERT_TRUE(zoom1);
  const int differences = ScaledDifferences(*zoom3, *zoom1, 3);
  if (differences != 0) {
    KeepImage(*zoom3, "zoom3");
    KeepImage(*zoom1, "zoom1");
  }
  EXPECT_EQ(differences, 0) << "window pixels at zoom 3 unlike their screen pixel";

  // Ctrl+Plus (and Ctrl+=) one step up, Ctrl+0 back to the monitor's zoom.
  ASSERT_TRUE(tracker.Keys({"ctrl+plus"}));
  EXPECT_TRUE(HasSize(tracker, kWidth * 2, kHeight * 2));
  ASSERT_TRUE(tracker.Keys({"ctrl+equal"}));
  EXPECT_TRUE(HasSize(tracker, kWidth * 3, kHeight * 3));
  ASSERT_TRUE(tracker.Keys({"ctrl+minus"}));
  EXPECT_TRUE(HasSize(tracker, kWidth * 2, kHeight * 2));
  ASSERT_TRUE(tracker.Keys({"ctrl+0"}));
  EXPECT_TRUE(HasSize(tracker, kWidth * 3, kHeight * 3));
  // Back to the monitor's choice: zoom 0 in the settings.
  EXPECT_TRUE(WaitUntil(
      [&] { return FileText(settingsFile).find("\nzoom = 0\n") != std::string::npos; }, 5))
      << FileText(settingsFile);
  // The zoom keys entered nothing: the screen is as it was.
  const std::optional<Image> again = SteadyCapture(tracker, 3);
  ASSERT_TRUE(again);
  EXPECT_EQ(ScaledDifferences(*again, *zoom1, 3), 0);

  // "edit" (516..570 x 338..354 on the screen) clicked at its zoomed place.
  ScreenReader reader;
  ASSERT_TRUE(reader.Ok());
  ASSERT_TRUE(tracker.Click(3 * 543, 3 * 346));
  EXPECT_TRUE(tracker.WaitForWindowImage(
      [&](const Image& shot) {
        return shot.width == kWidth * 3 && reader.Status(Shrink(shot, 3)) == "Editing...";
      },
      10))
      << "the click at zoom 3 did not start editing";

  // Alt+Enter: the whole monitor, the screen at zoom 4 in the middle, black around it.
  ASSERT_TRUE(tracker.Keys({"alt+Return"}));
  ASSERT_TRUE(HasSize(tracker, 3840, 2160)) << "no full screen";
  const int left = (3840 - kWidth * 4) / 2;
  const int top = (2160 - kHeight * 4) / 2;
  const std::optional<Image> full = tracker.WaitForWindowImage(
      [&](const Image& shot) {
        return shot.width == 3840 && reader.Status(Shrink(shot, 4, left, top)) == "Editing...";
      },
      15);
  ASSERT_TRUE(full) << "the screen is not at zoom 4 in the middle";
  EXPECT_NE(FileText(settingsFile).find("full-screen = yes"), std::string::npos)
      << FileText(settingsFile);
  const Image::Pixel black{0, 0, 0};
  EXPECT_EQ(full->Crop(0, 0, left, 2160).CountColor(black), left * 2160);
  EXPECT_EQ(full->Crop(0, 0, 3840, top).CountColor(black), 3840 * top);
  EXPECT_EQ(full->Crop(left + kWidth * 4, top + kHeight * 4, 3840 - left - kWidth * 4, top)
                .CountColor(black),
            (3840 - left - kWidth * 4) * top);
  ASSERT_TRUE(tracker.Keys({"alt+Return"}));
  EXPECT_TRUE(HasSize(tracker, kWidth * 3, kHeight * 3)) << "not back from full screen";

  ASSERT_TRUE(tracker.RequestClose());
  ASSERT_TRUE(tracker.WaitForExit(20));
  EXPECT_EQ(tracker.ExitStatus(), 0);
  EXPECT_EQ(tracker.Stdout().find("GLFW Error"), std::string::npos) << tracker.Stdout();
}

}  // namespace
}  // namespace vexa_test
