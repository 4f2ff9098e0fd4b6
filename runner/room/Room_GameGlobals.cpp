// The game globals.
#include "room/Room_GameGlobals.h"

GameGlobals g_Game;
bool WindowVisible = true;

void Game_InitGlobals() { g_Game = GameGlobals{}; }
