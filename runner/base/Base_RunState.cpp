// Process-wide state of the engine's run.
#include "base/Base_RunState.h"

bool GameRunning = false;
bool GameRestartPending = true;
bool DebuggerPaused = false;
bool PresentRequested = false;
bool PassGamePathOnCommandLine = true;
bool FirstRun = true;
int32_t NewRoom = -1;
int32_t Run_ExitStatus = 0;
bool Engine_SingleStep = false;
bool Engine_QuitRequested = false;

namespace {
bool g_headlessExit = false;
}

void Run_RequestHeadlessExit() {
  g_headlessExit = true;
  NewRoom = -100;
}

bool Run_HeadlessExitRequested() { return g_headlessExit; }

void Run_ResetFlags() {
  GameRunning = false;
  GameRestartPending = true;
  DebuggerPaused = false;
  PresentRequested = false;
  PassGamePathOnCommandLine = true;
  FirstRun = true;
  NewRoom = -1;
  Run_ExitStatus = 0;
  g_headlessExit = false;
  Engine_QuitRequested = false;
}
