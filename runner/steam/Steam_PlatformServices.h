// What ties the platform services to the engine's frame: the start-up of their queues, the frame
// pass (the platform's tick, the achievement queue, the one-frame pause after the window lost the
// focus), the shutdown, the script-callback queue through which other threads have scripts run on
// the main thread, and the platform's script constants.
#pragma once
#include <cstdint>

#include "base/RValue.h"

// Start-up of the platform-service builtin family, before its rows are registered: empties the
// achievement queue, reads its cache file and asks the platform whether it has an achievement service.
void PlatformServices_Start();
// The frame pass, run once per frame right after the input update.
void PlatformServices_Tick();
// The first step of the engine's end: writes the achievement cache.
void PlatformServices_Shutdown();
// Adds the platform's constants (os_*, device_*, browser_*, achievement_*, asset_*, ds_type_*,
// fb_login_*) to the constant table, after the built-in ones.
void PlatformServices_AddConstants();

// The window lost (true) or regained key focus. Losing it is a pause event for the next frame pass;
// regaining it before that pass withdraws the event.
void PlatformServices_SetPauseEvent(bool lost);
// True during the frame after a pause event (os_is_paused).
bool PlatformServices_IsPaused();

// ---- The script-callback queue ----

// Asks for script `script` to run on the main thread with these arguments (strings as their text,
// any other argument as its 8 bytes read as a real). Any thread may call it.
void ScriptCallbackQueue_Push(int32_t script, int32_t argCount, const RValue* args);
// Appends raw values to the queue as a platform that writes it value by value would: the script
// index, the argument count, then the arguments.
void ScriptCallbackQueue_PushValues(int32_t count, const RValue* values);
// Runs the queued calls in order, at the start of the asynchronous pass, until the queue is empty:
// a call that a script it runs pushes runs in the same pass (another thread's push waits for the
// pass to end). A head value that is not a non-negative real is dropped; an argument count is
// bounded by the values present; an index that names no script is reported on the console and its
// call skipped. An error a call raised while errors are caught is reported (Error_Report) once the
// call is over.
void ScriptCallbackQueue_Run();
// The number of values queued.
int32_t ScriptCallbackQueue_Size();
// Drops every queued value (end of the game, tests).
void ScriptCallbackQueue_Clear();
