// The host's event entry points: which calls reach the delegate in which state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"

namespace {

class RecordingDelegate : public HostDelegate {
 public:
  void StartGame() override { log.push_back("start"); }
  void SuspendGame() override { log.push_back("suspend"); }
  void ResumeGame() override { log.push_back("resume"); }
  void UpdateGame() override { log.push_back("update"); }
  void RenderGame() override { log.push_back("render"); }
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

void SendEverything(Host& game) {
  game.UpdateGame();
  game.RenderGame();
  game.KeyEvent(EVENT_KEY_DOWN, 65);
  game.MouseEvent(EVENT_MOUSE_DOWN, 0, 10, 20, 0);
  game.TouchEvent(EVENT_TOUCH_DOWN, 0, 1, 2);
  game.MotionEvent(EVENT_MOTION_ACCEL, 0, 1, 2, 3);
  game.DiscardGraphics();
}

using Log = std::vector<std::string>;

TEST(EntryPoints, EventsBeforeStartAreDropped) {
  Host game;
  RecordingDelegate delegate;
  game.SetDelegate(&delegate);
  SendEverything(game);
  game.SuspendGame();
  game.ResumeGame();
  EXPECT_EQ(delegate.log, Log{});
  EXPECT_FALSE(game.Started());
}

TEST(EntryPoints, StartRunsOnceThenEverythingIsForwarded) {
  Host game;
  RecordingDelegate delegate;
  game.SetDelegate(&delegate);
  game.StartGame();
  game.StartGame();
  EXPECT_TRUE(game.Started());
  SendEverything(game);
  EXPECT_EQ(delegate.log, (Log{"start", "update", "render", "key 1 65", "mouse 4 0 10 20 0",
                               "touch", "motion", "discard"}));
}

TEST(EntryPoints, SuspendedGameRendersButDoesNotUpdate) {
  Host game;
  RecordingDelegate delegate;
  game.SetDelegate(&delegate);
  game.StartGame();
  game.ResumeGame();  // not suspended: nothing
  game.SuspendGame();
  game.SuspendGame();  // already suspended: nothing
  EXPECT_TRUE(game.Suspended());
  game.UpdateGame();
  game.RenderGame();
  game.KeyEvent(EVENT_KEY_UP, 65);
  game.ResumeGame();
  game.ResumeGame();
  game.UpdateGame();
  EXPECT_FALSE(game.Suspended());
  EXPECT_EQ(delegate.log, (Log{"start", "suspend", "render", "key 2 65", "resume", "update"}));
}

}  // namespace
