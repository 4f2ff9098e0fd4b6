// The engine state machine that the shell's frame timer drives: download mode, the engine start,
// the splash, start-up phase two, the running game, its end, restart and termination, and the
// rules for closing the window and quitting the application.
#pragma once
#include <cstdint>

enum EngineState : int32_t {
  kStateDownloadStart = 0,
  kStateDownloading = 1,
  kStateDownloaded = 2,
  kStateExpand = 3,
  kStateDownloadFailed = 4,
  kStateEngineStart = 5,
  kStateSplashWait = 6,
  kStateSplashShow = 7,
  kStateSplashHold = 8,
  kStatePhaseTwo = 9,
  kStateRunning = 11,  // no state is numbered 10
  kStateGameEnded = 12,
  kStateTerminate = 13,
};

// Keeps the process arguments for the engine start.
void Engine_SetArguments(int argc, const char* const* argv);
// The launch: picks the game file (GamePath, else "game.ios" beside the executable) and the first
// state (5 for a data file, 3 for a ".zip" package, 0 for download mode).
void Engine_StartGame();
void Engine_EnterState(int32_t state);
int32_t Engine_State();
bool Engine_BeenInStateFor(double seconds);
// One tick of the frame timer.
void Engine_PerformGameStep();
// The timer: runs the step unless the window is minimised; true once the state is 13.
bool Engine_TimerTick(bool minimised);

// Download mode: the shell reports the end of the package download.
void Engine_DownloadFinished(bool ok, const char* error);
// The package download's host and port (loopback defaults) and the folder it is expanded into.
void Engine_SetDownloadHost(const char* host, const char* port);

// Closing and quitting. WindowShouldClose answers whether the window may close; the quit request
// answers whether the application may terminate now.
bool Engine_WindowShouldClose();
void Engine_WindowWillClose();
bool Engine_ApplicationShouldTerminate();
void Engine_ApplicationWillTerminate();

// Engine_SingleStep (set while one step should also run exactly one frame while paused) is in
// base/Base_RunState.h.

// The clock of the state machine's waits: microseconds on a steady clock. Null restores the
// runner's monotonic clock (Timing_Time); tests install their own.
using EngineClockFn = int64_t (*)();
void Engine_SetClock(EngineClockFn now);

// The work the states hand over to: the engine start (state 5), a start-up step (state 9), one
// main-loop iteration (state 11) and the shutdown (states 11 and 12, quitting). Null restores the
// real ones (Engine_Start, Run_StartUpStep, Mainloop_Process, Runner_Shutdown); tests install their own.
struct EnginePhases {
  bool (*start)(int argc, const char* const* argv);
  bool (*startUpStep)();
  void (*mainLoop)();
  void (*shutdown)();
};
void Engine_SetPhases(const EnginePhases* phases);

// Back to the launch values: state 13, no download under way, no host, no single step (tests).
void Engine_Reset();
