// The update schedule of the main loop, driven by a clock the test controls.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/test_host.h"

namespace {

class CountingDelegate : public HostDelegate {
 public:
  void UpdateProgram() override {
    ++updates;
    if (onUpdate) onUpdate();
  }
  int updates = 0;
  std::function<void()> onUpdate;
};

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.manualClock = true;
    host.clock = 100.0;
    host.SetDelegate(&delegate);
    host.StartProgram();
  }
  // One pass of the loop's update step; returns the number of updates it ran.
  int Pass() {
    const int before = delegate.updates;
    host.RunDueUpdates();
    return delegate.updates - before;
  }

  TestHost host;
  CountingDelegate delegate;
};

constexpr double kPeriod = 1.0 / 51;

TEST_F(MainLoopTest, OneUpdatePerPeriodAndSleepUntilTheNext) {
  host.SetUpdateRate(51);
  EXPECT_EQ(host.SleepTime(), 0.0);  // not scheduled yet
  EXPECT_EQ(Pass(), 1);
  EXPECT_DOUBLE_EQ(host.NextUpdate(), 100.0 + kPeriod);
  EXPECT_NEAR(host.SleepTime(), kPeriod, 1e-9);
  host.clock += kPeriod * 0.25;
  EXPECT_NEAR(host.SleepTime(), kPeriod * 0.75, 1e-12);
  host.clock += kPeriod * 0.75;  // the loop slept until the update was due
  EXPECT_EQ(Pass(), 1);
  EXPECT_DOUBLE_EQ(host.NextUpdate(), 100.0 + 2 * kPeriod);
}

// The loop waits for events until the next update is due; input wakes it early. An early wake
// runs no update and waits only for the rest of the period, so the schedule stays exact.
TEST_F(MainLoopTest, AnEarlyWakeRunsNoUpdateAndWaitsForTheRest) {
  host.SetUpdateRate(51);
  EXPECT_TRUE(host.UpdateDue());  // the first update starts the schedule
  EXPECT_EQ(Pass(), 1);
  host.clock += kPeriod * 0.3;  // a key press wakes the loop
  EXPECT_FALSE(host.UpdateDue());
  EXPECT_NEAR(host.SleepTime(), kPeriod * 0.7, 1e-12);
  host.clock += kPeriod * 0.7;
  EXPECT_TRUE(host.UpdateDue());
  EXPECT_EQ(Pass(), 1);
  EXPECT_DOUBLE_EQ(host.NextUpdate(), 100.0 + 2 * kPeriod);
}

TEST_F(MainLoopTest, SmallBacklogIsCaughtUp) {
  host.SetUpdateRate(51);
  EXPECT_EQ(Pass(), 1);  // next due at 100 + p
  host.clock = 100.0 + 3.5 * kPeriod;
  EXPECT_EQ(Pass(), 3);  // the updates due at p, 2p and 3p
  EXPECT_DOUBLE_EQ(host.NextUpdate(), 100.0 + 4 * kPeriod);
}

TEST_F(MainLoopTest, StallRunsFourUpdatesAndDropsTheBacklog) {
  host.SetUpdateRate(51);
  EXPECT_EQ(Pass(), 1);
  host.clock += 1.0;  // a one-second stall (a dialog, a slow frame)
  EXPECT_EQ(Pass(), GlfwHost::MAX_CATCHUP_UPDATES);
  EXPECT_EQ(host.NextUpdate(), 0.0);
  EXPECT_EQ(host.SleepTime(), 0.0);
  // The schedule restarts from now: the backlog of about 47 updates is never run.
  const double restart = host.clock;
  EXPECT_EQ(Pass(), 1);
  EXPECT_DOUBLE_EQ(host.NextUpdate(), restart + kPeriod);
  host.clock = restart + kPeriod;
  EXPECT_EQ(Pass(), 1);
  EXPECT_DOUBLE_EQ(host.NextUpdate(), restart + 2 * kPeriod);
}

TEST_F(MainLoopTest, RateChangeInsideAnUpdateStopsTheCatchUp) {
  host.SetUpdateRate(51);
  EXPECT_EQ(Pass(), 1);
  delegate.onUpdate = [&] {
    host.SetUpdateRate(30);
    delegate.onUpdate = nullptr;
  };
  host.clock += 1.0;
  EXPECT_EQ(Pass(), 1);
  EXPECT_EQ(host.NextUpdate(), 0.0);
  EXPECT_EQ(host.SleepTime(), 0.0);
  EXPECT_EQ(Pass(), 1);
  EXPECT_DOUBLE_EQ(host.NextUpdate(), host.clock + 1.0 / 30);
}

TEST_F(MainLoopTest, RateZeroRunsOneUpdatePerPassAndNeverSleeps) {
  host.SetUpdateRate(51);
  host.SetUpdateRate(0);
  EXPECT_EQ(host.UpdateRate(), 0);
  EXPECT_DOUBLE_EQ(host.UpdatePeriod(), kPeriod);  // no division by zero
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(host.UpdateDue());
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(host.SleepTime(), 0.0);
    host.clock += 5.0;
  }
}

}  // namespace
