// Weak interim definitions of the services declared in Code_Neighbours.h. Each is replaced by its
// owning area's definition; none of them is reached by a running game once those areas exist.
#include "code/Code_Neighbours.h"

#include <cstdio>

#define NEIGHBOUR __attribute__((weak))



NEIGHBOUR int32_t Sound_Find(const char*) { return -1; }

NEIGHBOUR void Platform_AddConstants() {}
NEIGHBOUR bool Debug_IsConnected() { return false; }
NEIGHBOUR void Debug_StartServiceThread() {}
NEIGHBOUR void Debug_StopServiceThread() {}
