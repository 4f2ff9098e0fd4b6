// The game-platform services (store, achievements, notifications) as start-up, the frame step and
// the asynchronous pass drive them, and the pause events of the window. The platform client is not
// part of this runner (see Steam_Platform.cpp).
#pragma once

void SteamAPI_RunCallbacks();
// The platform's per-frame pass, run once per frame right after the input update: a pause event
// makes the game paused for exactly the next frame.
void Platform_Step();
void Platform_RunQueuedCallbacks();
void PushNotification_Tick();
void Platform_Shutdown();

// The window lost (true) or regained key focus. Losing it is a pause event for the next frame pass;
// regaining it before that pass withdraws the event.
void Platform_SetPauseEvent(bool lost);
// True during the frame after a pause event.
bool Platform_IsPaused();
// The platform's script constants (none without the platform client).
void Platform_AddConstants();
