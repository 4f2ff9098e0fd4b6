// The built-in variables' getters and setters and the engine state behind the global ones. The table
// they are registered in is the object code's (Object_BuiltInVariables.h).
#pragma once
#include <cstdint>

#include "base/RValue.h"
#include "object/Object_BuiltInVariables.h"

class CInstance;

// Empties the table, then registers the per-instance and then the global variables.
void Variable_BuiltIn_Init();
void Variable_BuiltIn_InitInstance();
void Variable_BuiltIn_InitGlobal();

// ---- State of the global built-in variables kept in this area ----

// The working directory text (made once by Variable_InitWorkingDirectory).
const char* Variable_WorkingDirectory();
// Computes the working directory from the game-data file's path (once).
void Variable_InitWorkingDirectory(const char* gamePath);
void Variable_FreeWorkingDirectory();

// The map id of the asynchronous event being handled (-1 otherwise).
extern int32_t Run_AsyncLoad;
// Microseconds between the starts of the last two frame steps.
extern int64_t Run_DeltaTime;
// Frames counted in the last second (main loop).
extern int32_t Run_Fps;

// The depth-change list that the `depth` setter appends to (each instance once).
void Variable_DepthChanged(CInstance* instance);
