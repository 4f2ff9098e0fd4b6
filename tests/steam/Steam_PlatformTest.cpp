// The window's pause events as the platform's frame pass turns them into one paused frame.
#include <gtest/gtest.h>

#include <string>

#include "steam/Steam_Platform.h"

namespace {

// One frame pass; answers what it printed.
std::string FramePass() {
  testing::internal::CaptureStdout();
  Platform_Step();
  return testing::internal::GetCapturedStdout();
}

TEST(PlatformPause, LosingFocusPausesExactlyTheNextFrame) {
  EXPECT_EQ(FramePass(), "");
  Platform_SetPauseEvent(true);
  EXPECT_FALSE(Platform_IsPaused());
  EXPECT_EQ(FramePass(), "Pause event has been registered for this frame\n");
  EXPECT_TRUE(Platform_IsPaused());
  EXPECT_EQ(FramePass(), "Pause event has been unregistered\n");
  EXPECT_FALSE(Platform_IsPaused());
  EXPECT_EQ(FramePass(), "");
}

TEST(PlatformPause, FocusRegainedBeforeTheFrameWithdrawsTheEvent) {
  Platform_SetPauseEvent(true);
  Platform_SetPauseEvent(false);
  EXPECT_EQ(FramePass(), "");
  EXPECT_FALSE(Platform_IsPaused());
}

}  // namespace
