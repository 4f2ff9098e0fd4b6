// Process-wide state of the engine's run.
#include "run/Run_State.h"

#include "run/Run_StartUp.h"

bool GameRunning = false;
bool GameRestartPending = true;
bool DebuggerPaused = false;
bool PresentRequested = false;
bool PassGamePathOnCommandLine = true;
bool FirstRun = true;
int32_t NewRoom = -1;
int32_t Run_ExitStatus = 0;

namespace {
bool g_headlessExit = false;
}

void Run_RequestHeadlessExit() {
  g_headlessExit = true;
  NewRoom = -100;
}

bool Run_HeadlessExitRequested() { return g_headlessExit; }

void Run_ResetState() {
  GameRunning = false;
  GameRestartPending = true;
  DebuggerPaused = false;
  PresentRequested = false;
  PassGamePathOnCommandLine = true;
  FirstRun = true;
  NewRoom = -1;
  Run_ExitStatus = 0;
  g_headlessExit = false;
  GameChange_Clear();
}
