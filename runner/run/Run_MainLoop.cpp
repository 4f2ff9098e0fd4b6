// One iteration of the main loop.
#include "run/Run_MainLoop.h"

#include <cstdlib>
#include <ctime>

#include "base/Base_Flags.h"
#include "io/IO_Main.h"
#include "run/Run_State.h"
#include "debug/Debug_Link.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Dialog.h"
#include "io/IO_Gamepad.h"
#include "io/IO_Main.h"
#include "io/IO_VirtualButton.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Timing.h"
#include "base/Base_GamePath.h"
#include "run/Run_Room.h"
#include "run/Run_RoomOps.h"
#include "run/Run_StartUp.h"
#include "run/Run_State.h"
#include "run/Run_Step.h"
#include "sound/Audio_Main.h"
#include "support/Support_FrameClock.h"
#include "code/Code_Profiler.h"
#include "variable/Variable_BuiltIn.h"

namespace {
bool g_pacing = true;
}
const bool& Mainloop_Pacing = g_pacing;
void Mainloop_SetPacing(bool on) { g_pacing = on; }
int64_t Mainloop_CurrentRate = 60;
int64_t Mainloop_WallClock = 0;

namespace {

int64_t g_lastFrame = 0;
int64_t g_secondStart = 0;
int32_t g_frameCount = 0;

MainloopClockFn g_now = Timing_Time;
MainloopWaitFn g_wait = Mainloop_Wait;

}  // namespace

// The rest of the frame is slept away, never spun: the frame starts once the wait has passed (a
// wake-up comes at worst a few tens of microseconds late), and an idle game leaves the core alone.
void Mainloop_Wait(int64_t microseconds) { Timing_Sleep(microseconds); }

void Mainloop_SetClock(MainloopClockFn now, MainloopWaitFn wait) {
  g_now = now ? now : Timing_Time;
  g_wait = wait ? wait : Mainloop_Wait;
}

void Mainloop_ResetTiming() {
  g_lastFrame = g_now();
  g_secondStart = g_lastFrame;
  g_frameCount = 0;
  Variable_SetFps(0);
}

int64_t Mainloop_ComputeWait(int64_t rate, int64_t elapsed, bool noPacing) {
  if (noPacing || rate <= 0) return 0;
  float t = 1000000.0f / float(rate) - float(elapsed);
  if (t < 0) t = 0;
  int64_t wait = int64_t(t);
  if (wait > 1000000) wait = 1000000;
  return wait;
}

int64_t Mainloop_FrameRate(bool writeRoom) {
  if (SecondGeneration) return GameClock.fps > 0 ? int64_t(GameClock.GetFps()) : 60;
  if (!Run_Room) return 60;
  if (Run_Room->speed <= 0) {
    if (writeRoom) Run_Room->speed = 1;
    return 1;
  }
  return Run_Room->speed;
}

int64_t Mainloop_Process() {
  Profiler::FrameBegin();
  MemoryManager::FrameTick();
  int64_t now = g_now();
  if (now < g_lastFrame) g_lastFrame = now;
  if (SecondGeneration) GameClock.Tick();
  const int64_t rate = Mainloop_FrameRate(true);
  Mainloop_CurrentRate = rate;
  Mainloop_WallClock = int64_t(std::time(nullptr));

  // The time since the last frame, less what the profiler itself took of it while it samples.
  const int64_t elapsed = now - g_lastFrame - (Profiler_Sampling ? int64_t(Profiler::OwnTime()) : 0);
  const int64_t wait = Mainloop_ComputeWait(rate, elapsed, SecondGeneration && GameClock.fps <= 0);
  if (g_pacing) {
    GR_Timing_Begin(0xFF804040u, "TimingWait");
    {
      const ProfileSample sample(kProfileMarker, kMarkerRoomSpeedSync);
      g_wait(wait);
    }
    GR_Timing_End();
  }

  g_lastFrame = g_now();
  if (g_lastFrame < g_secondStart) g_secondStart = g_lastFrame;
  if (g_lastFrame / 1000000 > g_secondStart / 1000000) {
    Variable_SetFps(g_frameCount);
    g_frameCount = 1;
    g_secondStart = g_lastFrame;
  } else {
    g_frameCount++;
  }

  SoundTick();

  if (!DebuggerPaused) {
    DebugWindow_TakeInput();
    if (Run_DisplayCountdown >= 2) {
      GR_Display_Change_Pending();
      GR_Window_SetDisplayCountdown(Run_DisplayCountdown - 1);
    } else if (Run_DisplayCountdown == 1) {
      GR_Display_Reset();
      GR_Window_SetDisplayCountdown(0);
    }
    GR_D3D_Start_Frame();
    if (Profiler_Sampling) Profiler::StepBegin();
    DoAStep();
    if (Profiler_Sampling) Profiler::StepEnd();
    IO_VirtualButtons_Draw();
    Dialog_Frame();
    DebugWindow_Frame();
    GR_D3D_Finish_Frame(NewRoom < 0 && g_Game.DrawEventsEnabled);

    if (GameChange_Pending()) {
      Run_SetNewRoom(-400);
      Run_SetGameRunning(false);
      return 60;
    }
    switch (NewRoom) {
      case -1:
        break;
      case -100:
        Run_SetGameRunning(false);
        return 60;
      case -400:
        Run_SetGameRunning(false);
        // A game ended by a fatal error ends the process with a failure status, unless a game
        // change or a parent game takes over.
        if (!ChildGame) Run_SetExitStatus(1);
        return 60;
      case -200:
        EndGame();
        Gamepad_RepostDiscovered();
        StartFirstRoom();
        std::srand(2101988);
        break;
      case -300:
        Run_SetNewRoom(-1);
        IO_Clear();
        Game_Load(Game_RememberedSaveName());
        break;
      default: {
        const int32_t target = NewRoom;
        MemoryManager::LogEvent("SwitchRoom to %s", g_RoomOps.name(target));
        EndRoom(false);
        StartRoom(target, false);
        GR_Release_Kept_Memory();
        break;
      }
    }
  } else if (DebugWindow_IsOpen()) {
    // The game holds, but the debug window that can let it go on answers and is shown.
    DebugWindow_PausedFrame();
  }
  // The profiler's frame is closed before the debugger link is served, so that the debugger's
  // request in this poll receives it.
  Profiler::FrameEnd();
  Debug_Poll();
  return Mainloop_FrameRate(false);
}
