// Weak interim definitions of the services declared in Function_Neighbours.h (see there).
#include "function/Function_Neighbours.h"

#include "platform/Platform_Console.h"

#define NEIGHBOUR __attribute__((weak))

// Saved games are not part of this build yet: each request is refused with a console line.
NEIGHBOUR void Game_Save(const char*) { DebugConsole->Output("WARNING: Game save is not available\n"); }
NEIGHBOUR void Game_Load(const char*) { DebugConsole->Output("WARNING: Game load is not available\n"); }
NEIGHBOUR void Game_SaveBuffer(int32_t buffer) { DebugConsole->Output("WARNING: No buffer available for %d\n", buffer); }
NEIGHBOUR void Game_LoadBuffer(int32_t buffer) { DebugConsole->Output("WARNING: No buffer available for %d\n", buffer); }
