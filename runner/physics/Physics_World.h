// The physics world of a room as the frame step drives it; the room code makes and frees worlds
// (room/Room_Neighbours.h). The simulation is not part of this runner (see Physics_World.cpp).
#pragma once
#include <cstdint>

// Steps the room's physics world at the frame rate.
void Physics_StepWorld(void* world, int32_t rate, bool anyPath);
