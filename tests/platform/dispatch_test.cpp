// The host's event entry points, and the touch and motion events sent with their rules: which
// calls reach the delegate in which state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/touch_events.h"

namespace {

// One object serves as both the host's delegate and the touch delegate, so a single log records
// every call in order. Key and mouse entries carry their arguments, with mouse coordinates cut to
// whole numbers.
class RecordingDelegate : public HostDelegate, public TouchDelegate {
 public:
  void StartProgram() override { log.push_back("start"); }
  void SuspendProgram() override { log.push_back("suspend"); }
  void ResumeProgram() override { log.push_back("resume"); }
  void UpdateProgram() override { log.push_back("update"); }
  void RenderProgram() override { log.push_back("render"); }
  void KeyEvent(int event, int data) override {
    log.push_back("key " + std::to_string(event) + " " + std::to_string(data));
  }
  void MouseEvent(int event, int data, float x, float y, float z) override {
    log.push_back("mouse " + std::to_string(event) + " " + std::to_string(data) + " " +
                  std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) +
                  " " + std::to_string(static_cast<int>(z)));
  }
  void TouchEvent(int, int, float, float) override { log.push_back("touch"); }
  void MotionEvent(int, int, float, float, float) override { log.push_back("motion"); }
  void DiscardGraphics() override { log.push_back("discard"); }
  std::vector<std::string> log;
};

// One call of every kind. Touch and motion go through SendTouchEvent and SendMotionEvent, which
// take the host and the delegate, so they follow the same gating as the host's own calls.
void SendEverything(Host& host, RecordingDelegate& delegate) {
  host.UpdateProgram();
  host.RenderProgram();
  host.KeyEvent(EVENT_KEY_DOWN, 65);
  host.MouseEvent(EVENT_MOUSE_DOWN, 0, 10, 20, 0);
  SendTouchEvent(host, delegate, EVENT_TOUCH_DOWN, 0, 1, 2);
  SendMotionEvent(host, delegate, EVENT_MOTION_ACCEL, 0, 1, 2, 3);
  host.DiscardGraphics();
}

using Log = std::vector<std::string>;

// Until StartProgram runs, the host passes nothing on, not even suspend or resume, and stays
// unstarted.
TEST(EntryPoints, EventsBeforeStartAreDropped) {
  Host host;
  RecordingDelegate delegate;
  host.SetDelegate(&delegate);
  SendEverything(host, delegate);
  host.SuspendProgram();
  host.ResumeProgram();
  EXPECT_EQ(delegate.log, Log{});
  EXPECT_FALSE(host.Started());
}

TEST(EntryPoints, StartRunsOnceThenEverythingIsForwarded) {
  Host host;
  RecordingDelegate delegate;
  host.SetDelegate(&delegate);
  host.StartProgram();
  // A second start is ignored: the log shows "start" once.
  host.StartProgram();
  EXPECT_TRUE(host.Started());
  SendEverything(host, delegate);
  EXPECT_EQ(delegate.log, (Log{"start", "update", "render", "key 1 65", "mouse 4 0 10 20 0",
                               "touch", "motion", "discard"}));
}

// While suspended, updates are dropped, but rendering and key events still reach the delegate.
// Suspend and resume only act when they change the state.
TEST(EntryPoints, SuspendedHostRendersButDoesNotUpdate) {
  Host host;
  RecordingDelegate delegate;
  host.SetDelegate(&delegate);
  host.StartProgram();
  host.ResumeProgram();  // not suspended: nothing
  host.SuspendProgram();
  host.SuspendProgram();  // already suspended: nothing
  EXPECT_TRUE(host.Suspended());
  host.UpdateProgram();
  host.RenderProgram();
  host.KeyEvent(EVENT_KEY_UP, 65);
  host.ResumeProgram();
  host.ResumeProgram();
  host.UpdateProgram();
  EXPECT_FALSE(host.Suspended());
  EXPECT_EQ(delegate.log, (Log{"start", "suspend", "render", "key 2 65", "resume", "update"}));
}

}  // namespace
