// The reset of the engine's run state.
#include "run/Run_State.h"

#include "run/Run_StartUp.h"

void Run_ResetState() {
  Run_ResetFlags();
  GameChange_Clear();
}
