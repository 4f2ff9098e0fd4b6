// Services of other areas that the game, instance, collision, motion and room builtins call: the
// instance, movement, collision and room commands and the room order are the room code's.
#pragma once
#include "room/Room_Command.h"
#include "room/Room_Main.h"
