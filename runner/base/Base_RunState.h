// Process-wide state of the engine's run: the flags the state machine, the start-up, the main loop
// and the room changes share, the pending room change and the process's exit status.
#pragma once
#include <cstdint>

extern bool GameRunning;                // a game is running; cleared when it ends
extern bool GameRestartPending;         // after the game ends, start it again from phase two
extern bool DebuggerPaused;             // the remote debugger paused the game
extern bool PresentRequested;           // the frame asked to be shown
extern bool PassGamePathOnCommandLine;  // append "-game" with the path to the command line
extern bool FirstRun;                   // the runner has not restarted the game yet

// Pending room change: -1 none; -100 end the game; -200 restart; -300 load a saved game; -400
// end after an error or a game change; 0 and above a room index.
extern int32_t NewRoom;

// The status the process ends with: 0, or 1 once a start-up, a load or the game failed (the game
// ended through a fatal error, pending room change -400, without a game change).
extern int32_t Run_ExitStatus;

// "-headless": the run ends once the creation code of a newly started room has run. The request
// ends the game before its next frame (through the normal shutdown) with status 0.
void Run_RequestHeadlessExit();
bool Run_HeadlessExitRequested();

// Set while the run of one step should also run exactly one frame while paused (debug step).
extern bool Engine_SingleStep;
// The debug window's Quit: the state machine ends the game and terminates (kStateTerminate) at its
// next step.
extern bool Engine_QuitRequested;

// Sets the flags to their start values (run/Run_State.h's Run_ResetState also forgets a pending
// game change).
void Run_ResetFlags();
