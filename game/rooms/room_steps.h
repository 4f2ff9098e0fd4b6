// The steps room creation code is made of, shared by the creation code of every room family.
#pragma once

#include <cstdint>

#include "facade/Game_Facade.h"

namespace roomstep {

// Element k of the music table, which the global controller fills at start-up.
pvl::Value TrackSound(pvl::Ctx& c, int32_t k);

// Whether music track k is playing.
bool Playing(pvl::Ctx& c, int32_t k);

// Changes the music to track k: fade times in milliseconds, gain 0 to 1.
void Music(pvl::Ctx& c, int32_t k, double fadeOut, double fadeIn, double gain);

// Shows or hides every background circle; a room without one is fine.
void CirclesVisible(pvl::Ctx& c, bool visible);

// Shows or hides the background circles through their object: the rooms that do this place one.
void CirclesVisibleWrite(pvl::Ctx& c, bool visible);

bool HardMode(pvl::Ctx& c);

// In hard mode a tutorial passes on to the next room of the room order, and the level count moves on.
void SkipInHardMode(pvl::Ctx& c);

// A level: the level start, then the file the room names (by default the one the room derives).
void Level(pvl::Ctx& c, const char* file = nullptr);

// The level start of the rooms with their own copy of it: the level controller when there is none,
// and hard mode in co-op play unless the room's start leaves that out.
void LevelControllerWhenMissing(pvl::Ctx& c, bool coopMakesHard = true);

// The room's level file read once into the level controller (a restart keeps the text it has), with
// a save request when asked; the circles stay where they are.
void ReadRoomFile(pvl::Ctx& c, bool saveRequest);

// Scatters the background circles over the room.
void ScatterCircles(pvl::Ctx& c);

// The palette retargeted to the current room type, through the global controller.
void Palette(pvl::Ctx& c);

// The room's placed walls (those `which` takes, every one when it is null) count on the two owner
// instances `layer` and `group` as their layer and group; both owners start active with no wall
// counted.
void OwnPlacedWalls(pvl::Ctx& c, int32_t layer, int32_t group, bool (*which)(pvl::Ctx& wall) = nullptr);

}  // namespace roomstep
