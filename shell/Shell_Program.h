// The program's body: what the executable's entry runs, with the compiled game code as a parameter so
// that tests run the same road with code of their own.
#pragma once

#include "code/Code_CompiledCode.h"

// Sets up the services and the shell over SDL2, runs the engine's state machine on the game the
// command line names (or the bundled one) with the compiled code the provider hands over, and
// releases the engine and the shell; answers the process's exit status.
int Shell_Main(int argc, char** argv, FillCompiledCodeInfoFn compiledCode);
