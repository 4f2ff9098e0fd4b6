// The room table: the rooms of the game-data file ("ROOM" chunk) and those added at run time, their
// names, the room order, the current room, the id counters, and the table builtins' cores.
#pragma once
#include <cstdint>

#include "bytes/Bytes_Reader.h"

class CRoom;

// The chunk walk's handler of "ROOM": builds every room of the chunk. False for a damaged chunk
// (the table is then left as it was).
bool Room_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image);

// Start of the chunk walk: empties the room table and the names, and puts the GUI settings and the
// port scale back to their start values.
void Room_Init();
// Destroys every room (clearing the current one first), the names, the collision state and the
// indexed code list of instance creation codes.
void Room_Shutdown();
bool Room_Prepare();

int32_t Room_Count();
// 0 <= index < count and the slot holds a room. Room_Exists, Room_First and Room_Last go through
// the room table hooks below, which answer with these unless a test stands in for the table.
bool RoomTable_Exists(int32_t index);
bool Room_Exists(int32_t index);
CRoom* Room_Data(int32_t index);
// "<undefined>" when the room does not exist.
const char* Room_GetName(int32_t index);
// First existing room whose name equals the text (case-sensitive); -1 when none.
int32_t Room_Find(const char* name);

// The room order of the general-information chunk: first and last entry (-1 when empty), and the
// neighbours of a room (-1 when the order has fewer than two entries or the room is not in it).
int32_t RoomTable_First();
int32_t RoomTable_Last();
int32_t Room_First();
int32_t Room_Last();
// The room table as `room_exists`, `room_first`, `room_last` and room changes see it: this table,
// which tests may stand in for by setting these (a null entry falls back to the table).
struct RoomTableHooks {
  bool (*exists)(int32_t index) = nullptr;
  int32_t (*first)() = nullptr;  // first room of the room order, -1 when none
  int32_t (*last)() = nullptr;   // last room of the room order, -1 when none
};
extern RoomTableHooks g_RoomTable;
int32_t Room_Previous(int32_t room);
int32_t Room_Next(int32_t room);

void Room_SetCurrent(CRoom* room);
// The room order of the general-information chunk, read at the reader's position (its count, then
// that many room indices, the order of play), copied into the game's room order (emptied for a
// count of 0). False when the chunk ends before it.
bool Room_ReadOrder(ChunkReader& reader);
void Room_SetLastInstanceId(int32_t id);
int32_t Room_GetLastInstanceId();
void Room_SetLastTileId(int32_t id);
int32_t Room_GetLastTileId();
// ++ the last tile id.
int32_t Room_NextTileId();

// room_add, room_duplicate and room_assign.
int32_t Room_Add();
int32_t Room_Duplicate(int32_t index);
bool Room_Assign(int32_t target, int32_t source);

// Whether a pointer lies inside the loaded game-data image (start to end, both inclusive).
bool GameData_Contains(const void* p);
