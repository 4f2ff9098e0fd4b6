/*
 * Checks the frame clock at fixed rates and in real time, then the timing functions it is tested
 * with. A fixed rate gives a computed step, so exact values are compared. With rate 0 the step is
 * measured, so the tests sleep before a tick and expect at least that much time.
 */
#include <gtest/gtest.h>

#include "platform/Platform_Timing.h"
#include "support/Support_FrameClock.h"

TEST(FrameClock, FixedRateSteps) {
  struct Case {
    double fps;
    int64_t step;
  };
  // The step is 1000000 microseconds over the rate, with the fraction dropped: 60 gives 16666, so
  // three ticks total 49998 and not 50000.
  const Case cases[] = {{120, 8333}, {50, 20000}, {30, 33333}, {60, 16666}};
  for (const Case& c : cases) {
    FrameClock clock;
    clock.SetFps(c.fps);
    for (int i = 0; i < 3; i++) clock.Tick();
    EXPECT_EQ(clock.delta, c.step) << c.fps;
    EXPECT_EQ(clock.total, 3 * c.step) << c.fps;
    EXPECT_EQ(clock.GetFps(), c.fps);
  }
}

TEST(FrameClock, RealTimeWithoutARate) {
  FrameClock clock;
  clock.SetFps(0);
  EXPECT_EQ(clock.last, 0);
  EXPECT_EQ(clock.GetFps(), 30);
  Timing_Sleep(1000);
  clock.Tick();  // the first tick measures everything since the runner started
  EXPECT_GE(clock.delta, 1000);
  EXPECT_EQ(clock.total, clock.delta);
  Timing_Sleep(2000);
  clock.Tick();
  EXPECT_GE(clock.delta, 2000);
  EXPECT_NEAR(clock.GetFps(), 1000000.0 / double(clock.delta), 1e-9);
}

TEST(FrameClock, PausedKeepsTotalAndResetClearsPause) {
  FrameClock clock;
  clock.SetFps(50);
  clock.Tick();
  clock.paused = 1;
  clock.Tick();
  clock.Tick();
  // The two paused ticks add nothing: the total stays at one step of 1000000 / 50, and delta keeps
  // its last value.
  EXPECT_EQ(clock.total, 20000);
  EXPECT_EQ(clock.delta, 20000);
  clock.Reset();
  EXPECT_EQ(clock.paused, 0);
  EXPECT_EQ(clock.total, 0);
  // A rate too small for a 64-bit step does not overflow.
  clock.SetFps(1e-300);
  // 1000000 / 1e-300 is about 1e306, far beyond int64_t.
  clock.Tick();
  EXPECT_EQ(clock.fps, 1e-300);
}

TEST(Timing, SleepAndSpinWait) {
  int64_t t0 = Timing_Time();
  EXPECT_GE(t0, 0);
  EXPECT_GT(Timing_StartTime(), int64_t(1500000000) * 1000000);  // after 2017, in microseconds
  Timing_Sleep(0);
  Timing_Sleep(-5);
  EXPECT_GE(Timing_SpinWait(0), t0);
  EXPECT_GE(Timing_SpinWait(-5), t0);
  int64_t before = Timing_Time();
  Timing_Sleep(20000);
  EXPECT_GE(Timing_Time() - before, 20000);
  before = Timing_Time();
  int64_t reached = Timing_SpinWait(3000);
  EXPECT_GE(reached - before, 3000);
}
