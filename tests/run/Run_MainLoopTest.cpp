// Frame pacing: the wait arithmetic, the frame rate and the frames-per-second count.
#include <gtest/gtest.h>

#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "run/Run_MainLoop.h"
#include "variable/Variable_BuiltIn.h"

namespace {

// The period is 1000000 / rate in whole microseconds: at 50 with 4000 elapsed, 20000 - 4000 leaves
// 16000. A clock that ran backwards (-5000000) waits one period at most, and a rate of 0 gives no
// wait.
TEST(MainLoopPacing, WaitIsThePeriodLessTheElapsedTimeClamped) {
  struct Case {
    int64_t rate, elapsed;
    bool noPacing;
    int64_t wait;
  } cases[] = {
      {50, 4000, false, 16000},      {30, 40000, false, 0}, {60, 0, false, 16666}, {1, 0, false, 1000000},
      {1, -5000000, false, 1000000}, {60, 16667, false, 0}, {60, 100, true, 0},    {0, 0, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Mainloop_ComputeWait(c.rate, c.elapsed, c.noPacing), c.wait) << c.rate << " " << c.elapsed;
}

TEST(MainLoopPacing, FrameRateIsTheRoomSpeedAndASpeedBelowOneBecomesOne) {
  CRoom room;
  Run_SetRoom(nullptr);
  EXPECT_EQ(Mainloop_FrameRate(true), 60);
  Run_SetRoom(&room);
  room.speed = 45;
  EXPECT_EQ(Mainloop_FrameRate(true), 45);
  room.speed = 0;
  // Passing false answers 1 but leaves the room's 0 alone; passing true also stores the 1 in the
  // room.
  EXPECT_EQ(Mainloop_FrameRate(false), 1);
  EXPECT_EQ(room.speed, 0);
  EXPECT_EQ(Mainloop_FrameRate(true), 1);
  EXPECT_EQ(room.speed, 1);
  // The room is a local, so the global pointer to it is cleared before it goes out of scope.
  Run_SetRoom(nullptr);
}

}  // namespace
