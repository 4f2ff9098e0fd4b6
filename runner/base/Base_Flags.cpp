// Process-wide flags.
#include "base/Base_Flags.h"

bool ChildGame = false;
bool SecondGeneration = false;
bool ScriptObjectMode = false;
bool ExternalCallsDisabled = false;
bool CommandLine_InAWindow = false;
bool CommandLine_Headless = false;
bool DebugMode = false;
int32_t DebugBits = 0;
bool TraceEnabled = false;
bool Error_ShowErrors = true;
