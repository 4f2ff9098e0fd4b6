// The path table: one slot per path index (slots are appended, never reused; a deleted path leaves
// an empty slot), the names, the "PATH" chunk loader and the table operations of the path builtins.
//
// "PATH" chunk: u32 N, then N record offsets (0: an empty slot). A record: name offset, kind (i32,
// taken as it is), closed (u32, non-zero: closed), precision (i32, taken as it is), point count P
// (i32), then P points of three f32 (x, y, speed).
#pragma once
#include <cstdint>

#include "bytes/Bytes_Reader.h"

class CPath;

// Deletes every path and empties the table (start of the chunk walk).
void Path_Init();
// Deletes every path and name and both arrays (release of the game data, end of the game).
void Path_FreeAll();
// "PATH": fills the table. False for a damaged chunk (the table is then left empty).
bool Path_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image);

int32_t Path_Count();
// True when the index holds a path.
bool Path_Exists(int32_t index);
// The path at an index; null for an index outside the table or an empty slot.
CPath* Path_Data(int32_t index);
// What the instance code reads of a path it follows: its length (negative when the index names no
// path), and the position and speed factor (100 = normal) at a fraction 0..1 of it.
float Path_FollowLength(int32_t index);
void Path_FollowPosition(int32_t index, float t, float* x, float* y, float* speed);
// The name; "<undefined>" when no path is there, "" for a path without a name.
const char* Path_GetName(int32_t index);
// The lowest index holding a path whose name equals the text exactly; −1 when none.
int32_t Path_Find(const char* name);
// Appends a slot named "__newpath<index>" holding an empty path; answers its index.
int32_t Path_Add();
// False for a bad index or an empty slot; otherwise the path and its name go, the slot stays.
bool Path_Delete(int32_t index);
// A new slot (named as by Path_Add) holding a copy; −1 for a bad index or an empty slot.
int32_t Path_Duplicate(int32_t index);
// The target (made when its slot is empty) becomes a copy of the source. False for a bad index or
// an empty source; assigning a path to itself reports "ERROR: Can not assign a path to itself!".
bool Path_Assign(int32_t target, int32_t source);
// Draws the path at an index (nothing for a missing one); see CPath::Draw.
void Path_Draw(int32_t index, float x, float y, bool absolute);
