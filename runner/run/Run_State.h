// The engine's run state: the flags every area may read (base/Base_RunState.h) and their reset.
#pragma once

#include "base/Base_RunState.h"

// Resets the flags to their start values and forgets a pending game change (tests).
void Run_ResetState();
