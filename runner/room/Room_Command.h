// The typed cores of the instance, motion, collision and room builtins, acting on the current
// room: region and point queries, counting and nearest/furthest search, place tests, grid and
// contact movement and bouncing, instance creation, destruction and change, room changes, game
// end and restart, and the screen snapshot.
//
// Targets: -3 all instances; 0 to 99999 an object with its descendants; above 99999 an instance
// id. Marked and deactivated instances never take part.
#pragma once
#include <cstdint>

class CInstance;

// ---- Queries ----
CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notMe);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notMe);
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notMe);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                                 bool notMe);
// 1: query the tree, 2: walk the lists, -1: no such object.
int32_t Command_CollisionQueryMode(int32_t target);
int32_t Command_InstanceNumber(int32_t target);
CInstance* Command_InstancePosition(float x, float y, int32_t target);
bool Command_PositionOccupied(float x, float y, int32_t target);
// The collision tree's answer for an object target (query mode 1): the first instance of the object
// or a descendant whose shape contains the integer point.
CInstance* Command_TreeInstanceAtPoint(int32_t x, int32_t y, int32_t target);
CInstance* Command_InstanceNearest(float x, float y, int32_t target);
CInstance* Command_InstanceFurthest(float x, float y, int32_t target);
CInstance* Command_InstancePlace(CInstance* self, float x, float y, int32_t target);
bool Command_PlaceMeeting(CInstance* self, int32_t target, float x, float y);
bool Command_PlaceEmpty(CInstance* self, float x, float y);
bool Command_PlaceFree(CInstance* self, float x, float y);

// ---- Movement ----
void Command_MoveSnap(CInstance* self, float hsnap, float vsnap);
void Command_MoveWrap(CInstance* self, bool horizontal, bool vertical);
void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed);
// Contact and outside moves step one pixel at a time, at most the maximum distance (1000 steps for
// one of 0 or less) and never more than kMaxContactSteps, so that a distance far beyond any room
// costs a bounded time; a move also ends where a step no longer changes the position.
constexpr int32_t kMaxContactSteps = 1 << 20;
void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all);
void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all);
void Command_MoveBounce(CInstance* self, bool advanced, bool all);

// ---- Instances and rooms ----
CInstance* Command_InstanceCreate(int32_t object, float x, float y);
// As Command_InstanceCreate, with the new instance's speed and then its direction set before its
// Create event runs.
CInstance* Command_InstanceCreateMoving(int32_t object, float x, float y, float speed, float direction);
CInstance* Command_InstanceCreateDepth(int32_t object, float x, float y, float depth);
CInstance* Command_InstanceCreateLayer(int32_t object, float x, float y, int32_t layerId);
CInstance* Command_InstanceCreateLayerName(int32_t object, float x, float y, const char* layerName);
void Command_InstanceDestroy(CInstance* instance);
void Command_InstanceChange(CInstance* instance, int32_t object, bool performEvents);
void Command_PositionDestroy(float x, float y);
void Command_PositionChange(float x, float y, int32_t object, bool performEvents);
void Command_SetSprite(CInstance* instance, int32_t sprite);
// Room changes set the pending room change; a missing room is a fatal error (pending -400).
void Command_RoomGoto(int32_t index);
void Command_RoomGotoPrevious();
void Command_RoomGotoNext();
void Command_RoomRestart();
void Command_GameEnd();
void Command_GameRestart();
void Command_ScreenSave(const char* fileName);

// ---- Archives ----
// Expands a zip archive into a directory; returns the number of entries (0 when the archive
// cannot be opened). The joined paths of the first `nameCapacity` entries go into the name buffer
// at multiples of `nameStride`. Entries whose names are absolute, contain "..", or are links are
// refused; the permission bits an entry records are ignored (written files get the save area's
// mode). Entries are streamed to their files in blocks; an archive whose entries would expand to
// more than 100 times its size (beyond 64 MB) or to more than 1 GB is refused whole with a console
// line (0 entries).
int32_t UnzipArchive(const char* archive, const char* destination, int32_t nameCapacity, int32_t nameStride,
                     char* names);
int32_t LoadSave_Unzip(const char* destination, const char* archive, char* names, int32_t nameStride,
                       int32_t nameCapacity);
