// The one service of another area that the object and variable code still reach by name: the
// pending room change of the main loop, which stops event dispatch while a room change waits.
#pragma once
#include <cstdint>

extern int32_t NewRoom;  // pending room change: -1 none, a room index, -100, -200, -300, -400
