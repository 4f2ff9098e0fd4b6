// Services of other areas that the graphics builtins call, declared with the names their owners
// give them. Until an owning area lands, Function_GraphicsNeighbours.cpp gives each a weak interim
// definition; the owner's ordinary definition replaces it and the owner deletes the interim one.
#pragma once
#include <cstdint>

// ---- Paths ----
// True when the index names a path.
bool Path_Exists(int32_t path);
// Draws the path as a line strip in the current colour: with `absolute` clear the path's start
// position is moved to (x, y); length x 0.25 (rounded half to even) segments at evenly spaced
// positions, nothing for a count of 0.
void Path_Draw(int32_t path, float x, float y, bool absolute);
