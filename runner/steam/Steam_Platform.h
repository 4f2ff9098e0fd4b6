// The game-platform services (store, achievements, notifications) as start-up, the frame step and
// the asynchronous pass drive them. They are not part of this runner (see Steam_Platform.cpp).
#pragma once

void SteamAPI_RunCallbacks();
void Platform_Step();
void Platform_RunQueuedCallbacks();
void PushNotification_Tick();
void Platform_Shutdown();
