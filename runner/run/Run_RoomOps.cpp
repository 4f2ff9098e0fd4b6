// The room operations table; the start-up step fills it with the room code's.
#include "run/Run_RoomOps.h"

RoomOps g_RoomOps;
