// Services of other areas that the game, instance, collision, motion and room builtins call,
// declared with the names and signatures their owners give them (the instance, movement and room
// commands, the room order).
//
// Until an owning area lands, Function_Neighbours.cpp gives each a weak interim definition. Those
// that need only instances and objects do the documented work; those that need the collision
// tests answer as a room in which nothing meets anything would (every place free, no instance at
// any point). The owner's ordinary definition replaces the interim one at link time; the owner
// then deletes the interim definition.
#pragma once
#include <cstdint>

class CInstance;

// ---- Instance commands ----
class CRoom;
// CRoom::CreateInstance: a new instance of the object at (x, y) with the next id, in the room's
// active list by depth and in the instance-id map; no event is performed.
CInstance* CRoom_CreateInstance(CRoom* room, float x, float y, int32_t objectIndex);
CInstance* Command_InstanceCreate(int32_t objectIndex, float x, float y);
CInstance* Command_InstanceCreateDepth(int32_t objectIndex, float x, float y, int32_t depth);
CInstance* Command_InstanceCreateLayer(int32_t objectIndex, float x, float y, int32_t layerId);
CInstance* Command_InstanceCreateLayerName(int32_t objectIndex, float x, float y, const char* layerName);
void Command_InstanceDestroy(CInstance* instance);
void Command_InstanceChange(CInstance* instance, int32_t objectIndex, bool performEvents);
void Command_SetSprite(CInstance* instance, int32_t spriteIndex);
int32_t Command_InstanceNumber(int32_t target);
CInstance* Command_InstanceNearest(float x, float y, int32_t target);
CInstance* Command_InstanceFurthest(float x, float y, int32_t target);
CInstance* Command_InstancePosition(float x, float y, int32_t target);
CInstance* Command_InstancePlace(CInstance* instance, float x, float y, int32_t target);
void Command_PositionDestroy(float x, float y);
void Command_PositionChange(float x, float y, int32_t objectIndex, bool performEvents);
bool Command_PositionOccupied(float x, float y, int32_t target);

// ---- Place and collision tests ----
bool Command_PlaceFree(CInstance* instance, float x, float y);
bool Command_PlaceEmpty(CInstance* instance, float x, float y);
bool Command_PlaceMeeting(CInstance* instance, int32_t target, float x, float y);
CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notMe);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notMe);
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notMe);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                 bool precise, bool notMe);
// 2: walk the target's instances; 1: query the collision tree; -1: the object does not exist.
int32_t Command_CollisionQueryMode(int32_t target);

// ---- Movement ----
void Command_MoveContact(CInstance* instance, float direction, float maxDistance, bool all);
void Command_MoveOutside(CInstance* instance, float direction, float maxDistance, bool all);
void Command_MoveBounce(CInstance* instance, bool advanced, bool all);
void Command_MoveSnap(CInstance* instance, float hsnap, float vsnap);
void Command_MoveTowardsPoint(CInstance* instance, float x, float y, float speed);

// ---- Rooms and the game ----
// The neighbours of a room in the room order (-1 with fewer than two rooms).
int32_t Room_Next(int32_t roomIndex);
int32_t Room_Previous(int32_t roomIndex);
void Command_RoomGotoNext();
void Command_RoomGotoPrevious();
void Command_RoomRestart();
void Command_GameEnd();
void Command_GameRestart();
// (Saved games: Game_Save, Game_Load, Game_SaveToBuffer and Game_QueueLoadBuffer, run/Run_Room.h.)
