// The link to the remote debugger as start-up and the main loop use it (see Debug_Link.cpp).
#pragma once

void Debug_InitRemoteInterface();
// True while start-up waits for a debugger to attach.
bool Debug_WaitForDebugger();
void Debug_FrameTick();
// Whether a debugger is connected, and the thread that serves it while an error window blocks the
// main thread.
bool Debug_IsConnected();
void Debug_StartServiceThread();
void Debug_StopServiceThread();
