// The game-platform services are not part of this runner: no platform client is running, so there
// are no callbacks, notifications or constants of it.
#include "code/Code_Neighbours.h"
#include "steam/Steam_Platform.h"

void Platform_AddConstants() {}
void SteamAPI_RunCallbacks() {}
void Platform_Step() {}
void Platform_RunQueuedCallbacks() {}
void PushNotification_Tick() {}
void Platform_Shutdown() {}
