// The application layer over SDL2: installs the engine's shell operations, runs the frame timer
// until the engine terminates, and turns window and quit events into the engine's close rules.
#pragma once

// Installs the shell operations (g_Shell) and the engine-facing window entry points.
void Shell_Install(bool headless);
// Runs the 2 ms frame timer until the state machine terminates; answers the exit status.
int Shell_Run();
// Releases SDL and the window.
void Shell_Shutdown();
