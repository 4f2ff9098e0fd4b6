// Process-wide state of the engine's run.
#include "base/Base_RunState.h"

namespace {
// Keeps the run's shared state in private variables, read elsewhere through const references and
// written through plain setters that only store: setting a pending room or a quit request takes
// effect when other code reads it.
bool g_gameRunning = false;
bool g_gameRestartPending = true;
bool g_debuggerPaused = false;
bool g_presentRequested = false;
bool g_passGamePath = true;
bool g_firstRun = true;
// Starts at -1 because 0 is already a room index.
int32_t g_newRoom = -1;
int32_t g_exitStatus = 0;
bool g_singleStep = false;
bool g_quitRequested = false;
}  // namespace
const bool& GameRunning = g_gameRunning;
const bool& GameRestartPending = g_gameRestartPending;
const bool& DebuggerPaused = g_debuggerPaused;
const bool& PresentRequested = g_presentRequested;
const bool& PassGamePathOnCommandLine = g_passGamePath;
const bool& FirstRun = g_firstRun;
const int32_t& NewRoom = g_newRoom;
const int32_t& Run_ExitStatus = g_exitStatus;
const bool& Engine_SingleStep = g_singleStep;
const bool& Engine_QuitRequested = g_quitRequested;

void Run_SetGameRunning(bool running) { g_gameRunning = running; }
void Run_SetGameRestartPending(bool pending) { g_gameRestartPending = pending; }
void Run_SetDebuggerPaused(bool paused) { g_debuggerPaused = paused; }
void Run_SetPresentRequested(bool requested) { g_presentRequested = requested; }
void Run_SetPassGamePathOnCommandLine(bool pass) { g_passGamePath = pass; }
void Run_SetFirstRun(bool first) { g_firstRun = first; }
void Run_SetNewRoom(int32_t room) { g_newRoom = room; }
void Run_SetExitStatus(int32_t status) { g_exitStatus = status; }
void Engine_SetSingleStep(bool step) { g_singleStep = step; }
void Engine_SetQuitRequested(bool requested) { g_quitRequested = requested; }

// Writes the start values a second time, so a changed initial value above must be changed here
// too.
void Run_ResetFlags() {
  g_gameRunning = false;
  // True, like the two flags below that start on; clearing these to false would not restore the
  // start state.
  g_gameRestartPending = true;
  g_debuggerPaused = false;
  g_presentRequested = false;
  g_passGamePath = true;
  g_firstRun = true;
  g_newRoom = -1;
  // Forgets a failure status of 1 set before the reset.
  g_exitStatus = 0;
  g_quitRequested = false;
}
