// Services of other areas that the object and variable code calls, declared with the names their
// owners give them.
#pragma once
#include <cstdint>
#include <ctime>

// ---- Application shell and main loop ----
extern int32_t NewRoom;  // pending room change: -1 none, a room index, -100, -200, -300, -400

// ---- Builtin library ----
extern double Math_Epsilon;  // the tolerance of math_set_epsilon (1e-10 at start)
