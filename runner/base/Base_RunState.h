// Process-wide state of the engine's run: the flags the state machine, the start-up, the main loop
// and the room changes share, the pending room change and the process's exit status.
#pragma once
#include <cstdint>

// Each reads as a variable and changes only through its setter.
extern const bool& GameRunning;                // a game is running; cleared when it ends
extern const bool& GameRestartPending;         // after the game ends, start it again from phase two
extern const bool& DebuggerPaused;             // the remote debugger paused the game
extern const bool& PresentRequested;           // the frame asked to be shown
extern const bool& PassGamePathOnCommandLine;  // append "-game" with the path to the command line
extern const bool& FirstRun;                   // the runner has not restarted the game yet
void Run_SetGameRunning(bool running);
void Run_SetGameRestartPending(bool pending);
void Run_SetDebuggerPaused(bool paused);
void Run_SetPresentRequested(bool requested);
void Run_SetPassGamePathOnCommandLine(bool pass);
void Run_SetFirstRun(bool first);

// Pending room change: -1 none; -100 end the game; -200 restart; -300 load a saved game; -400
// end after an error or a game change; 0 and above a room index.
extern const int32_t& NewRoom;
void Run_SetNewRoom(int32_t room);

// The status the process ends with: 0, or 1 once a start-up, a load or the game failed (the game
// ended through a fatal error, pending room change -400, without a game change).
extern const int32_t& Run_ExitStatus;
void Run_SetExitStatus(int32_t status);

// Set while the run of one step should also run exactly one frame while paused (debug step).
extern const bool& Engine_SingleStep;
void Engine_SetSingleStep(bool step);
// The debug window's Quit: the state machine ends the game and terminates (kStateTerminate) at its
// next step.
extern const bool& Engine_QuitRequested;
void Engine_SetQuitRequested(bool requested);

// Sets the flags to their start values (run/Run_State.h's Run_ResetState also forgets a pending
// game change).
void Run_ResetFlags();
