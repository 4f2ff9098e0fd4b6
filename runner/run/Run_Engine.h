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
  kStateRunning = 11,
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

// Set while the run of one step should also run exactly one frame while paused (debug step).
extern bool Engine_SingleStep;
// The expansion of a downloaded package (the room area's checked UnzipArchive): answers the entry
// count, 0 when the archive cannot be opened.
int32_t UnzipArchive(const char* archive, const char* destination, int32_t nameCapacity, int32_t nameStride,
                     char* names);
