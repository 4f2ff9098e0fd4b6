// The link to the remote debugger. It is not part of this runner: no debugger ever connects, so the
// game never waits for one and the error path never serves one.
#include "debug/Debug_Link.h"

bool Debug_IsConnected() { return false; }
void Debug_StartServiceThread() {}
void Debug_StopServiceThread() {}
void Debug_InitRemoteInterface() {}
bool Debug_WaitForDebugger() { return false; }
void Debug_FrameTick() {}
