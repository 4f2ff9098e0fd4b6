// Services of other areas that the game, instance, collision, motion and room builtins call,
// declared with the names and signatures their owners give them (saved games).
//
// Until an owning area lands, Function_Neighbours.cpp gives each a weak interim definition. The
// owner's ordinary definition replaces the interim one at link time; the owner then deletes the
// interim definition.
#pragma once
#include <cstdint>

// The instance, movement, collision and room commands and the room order are the room code's
// (room/Room_Command.h, room/Room_Main.h).
#include "room/Room_Command.h"
#include "room/Room_Main.h"

// ---- Saved games ----
void Game_Save(const char* fileName);
void Game_Load(const char* fileName);
void Game_SaveBuffer(int32_t buffer);
void Game_LoadBuffer(int32_t buffer);
