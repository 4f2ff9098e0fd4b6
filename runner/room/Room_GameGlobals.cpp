// The game globals.
#include "room/Room_GameGlobals.h"

#include <cstdlib>
#include <cstring>

GameGlobals g_Game;
bool WindowVisible = true;

void Game_SetCaption(char** caption, const char* text) {
  std::free(*caption);
  *caption = text ? strdup(text) : nullptr;
}

void Game_InitGlobals() {
  Game_FreeGlobals();
  g_Game = GameGlobals{};
  Game_SetCaption(&g_Game.scoreCaption, "Score: '");
  Game_SetCaption(&g_Game.livesCaption, "Lives: ");
  Game_SetCaption(&g_Game.healthCaption, "Health: ");
}

void Game_FreeGlobals() {
  Game_SetCaption(&g_Game.scoreCaption, nullptr);
  Game_SetCaption(&g_Game.livesCaption, nullptr);
  Game_SetCaption(&g_Game.healthCaption, nullptr);
}
