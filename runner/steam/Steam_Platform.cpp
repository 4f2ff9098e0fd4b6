// The game-platform SDK is not part of this runner yet: no client runs, so there are no callbacks.
#include "steam/Steam_Platform.h"

void Steam_ProcessCallbacks() {}
void Steam_Shutdown() {}
