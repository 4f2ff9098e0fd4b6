// The game-platform services are not part of this runner: no platform client is running, so there
// are no callbacks, notifications or constants of it. The pause events of the window are kept here.
#include "steam/Steam_Platform.h"

#include "platform/Platform_Console.h"

namespace {
bool g_pauseEvent = false;
bool g_paused = false;
}  // namespace

void Platform_AddConstants() {}
void SteamAPI_RunCallbacks() {}

void Platform_Step() {
  if (g_pauseEvent) {
    DebugConsole->Output("Pause event has been registered for this frame\n");
    g_paused = true;
    g_pauseEvent = false;
  } else if (g_paused) {
    DebugConsole->Output("Pause event has been unregistered\n");
    g_paused = false;
  }
}

void Platform_SetPauseEvent(bool lost) { g_pauseEvent = lost; }
bool Platform_IsPaused() { return g_paused; }

void Platform_RunQueuedCallbacks() {}
void PushNotification_Tick() {}
void Platform_Shutdown() {}
