// Process-wide flags of the application shell.
#include "run/Run_Globals.h"

#include <cstdlib>
#include <cstring>

char* GamePath = nullptr;
bool ChildGame = false;
bool SecondGeneration = false;
bool ScriptObjectMode = false;
bool ExternalCallsDisabled = false;
bool CommandLine_InAWindow = false;
bool CommandLine_Headless = false;
bool DebugMode = false;
int32_t DebugBits = 0;
bool TraceEnabled = false;

void Run_SetGamePath(const char* path) {
  // GamePath starts null and free accepts null, so the first call needs no special case; strdup
  // allocates with malloc, which this free matches.
  std::free(GamePath);
  GamePath = path ? strdup(path) : nullptr;
}
