// Services of other areas that the object and variable code calls, declared with the names their
// owners give them. Until an owning area lands, Object_Neighbours.cpp gives each a weak interim
// definition that answers as a game without that service would; the owner's ordinary definition
// replaces it at link time and the owner then deletes the interim one.
#pragma once
#include <cstdint>
#include <ctime>

// ---- Application shell and main loop ----
extern int32_t NewRoom;  // pending room change: -1 none, a room index, -100, -200, -300, -400

// ---- Builtin library ----
void Date_GetCurrentTime(struct tm* out);  // the broken-down local time the date builtins use
extern double Math_Epsilon;                // the tolerance of math_set_epsilon (1e-10 at start)
