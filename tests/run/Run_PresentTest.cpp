// The road of a frame to the window: the state machine runs the real main loop on a live OpenGL
// context, and the shell's end of each tick is recorded as "show" (buffers swapped) or "keep".
#include <string>

#include "base/Base_RunState.h"
#include "platform/Platform_Shell.h"
#include "room/Room_GameGlobals.h"
#include "run/Run_Engine.h"
#include "run/Run_FrameTestFixture.h"
#include "run/Run_MainLoop.h"
#include "support/GLTestContext.h"

namespace {

using frametest::FrameFixture;

std::string g_ends;
int64_t g_fakeNow = 0;
int64_t FakeNow() { return g_fakeNow; }
void FakeWait(int64_t microseconds) { g_fakeNow += microseconds; }

class PresentTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    std::string error;
    ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
    gltest::ResetRenderer();
    saved_ = g_Shell;
    g_Shell = ShellOps{};
    g_Shell.hasContext = [] { return true; };
    g_Shell.endRender = [](bool show) { g_ends += show ? "show " : "keep "; };
    g_ends.clear();
    g_fakeNow = 0;
    Mainloop_SetClock(FakeNow, FakeWait);
    Mainloop_ResetTiming();
    Engine_SetPhases(nullptr);  // the real main-loop iteration
    Engine_Reset();
    Engine_EnterState(kStateRunning);
  }
  void TearDown() override {
    Engine_Reset();
    Mainloop_SetClock(nullptr, nullptr);
    g_Shell = saved_;
    g_Game.DrawEventsEnabled = true;
    FrameFixture::TearDown();
  }

  // Runs `ticks` timer ticks of the running state and answers the shell's ends.
  std::string Ticks(int ticks) {
    g_ends.clear();
    for (int n = 0; n < ticks; ++n) Engine_PerformGameStep();
    return g_ends;
  }

  ShellOps saved_;
};

// Every drawn frame reaches the window with exactly one swap; a frame that is drawn but ends with a
// change to another room, a frame without the draw event and a tick the debugger holds do not.
TEST_F(PresentTest, EachDrawnFrameIsSwappedOnceAndSkippedFramesAreNot) {
  const int32_t a = AddObject(), b = AddObject();
  AddEvent(a, EVENT_STEP, 2, 0);  // Step End: asks for room 1 while `leave` is set
  SetRooms({{a}, {b}});
  StartFirstRoom();
  ASSERT_NE(Run_Room, nullptr);
  static bool leave = false;
  leave = false;
  objtest::HandlerBody() = [](int handler, CInstance*, CInstance*) {
    if (handler == 0 && leave) Run_SetNewRoom(1);
  };

  EXPECT_EQ(Ticks(3), "show show show ");
  EXPECT_FALSE(PresentRequested) << "the swap consumes the request";

  leave = true;
  EXPECT_EQ(Ticks(2), "keep show ") << "the frame that leaves the room is not shown; the new room's is";
  EXPECT_EQ(Run_RoomIndex, 1);

  g_Game.DrawEventsEnabled = false;
  EXPECT_EQ(Ticks(2), "keep keep ");
  g_Game.DrawEventsEnabled = true;

  Run_SetDebuggerPaused(true);
  EXPECT_EQ(Ticks(2), "keep keep ");
  Run_SetDebuggerPaused(false);
  EXPECT_EQ(Ticks(1), "show ");

  // A minimised window runs no step at all, so nothing is swapped.
  g_ends.clear();
  EXPECT_FALSE(Engine_TimerTick(true));
  EXPECT_EQ(g_ends, "");
}

}  // namespace
