// The one service of another area that the error path still reaches by name: the pending room
// change of the main loop, which a fatal error sets.
#pragma once
#include <cstdint>

#include "base/Base_Flags.h"

// (ChildGame, ExternalCallsDisabled, ScriptObjectMode and CommandLine_Headless: base/Base_Flags.h.)
extern int32_t NewRoom;  // pending room change: -1 none, -100 end, -400 end after an error
