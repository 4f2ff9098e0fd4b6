// The game globals that a saved game carries, kept by the room changes and read by the rooms, the
// main loop and the builtins.
#pragma once
#include <cstdint>

// The game globals (score, lives, health and their captions, the cursor sprite, the frame counter
// and the draw-event flag). Captions are owned texts (malloc).
struct GameGlobals {
  int32_t score = 0;
  bool showScore = true;
  bool captionSet = false;
  char* scoreCaption = nullptr;  // "Score: '"
  int32_t lives = -1;
  bool showLives = false;
  char* livesCaption = nullptr;  // "Lives: "
  double health = 100;
  bool showHealth = false;
  char* healthCaption = nullptr;  // "Health: "
  int32_t cursorSprite = -1;
  int32_t roomFrameCounter = 0;
  bool drawEventEnabled = true;
};
extern GameGlobals g_Game;
// The window-visible flag (window_get_visible); the mouse pass runs only while it is set.
extern bool WindowVisible;
// Sets the globals to their start values and makes the three captions.
void Game_InitGlobals();
void Game_FreeGlobals();
// Replaces one caption text with a copy.
void Game_SetCaption(char** caption, const char* text);
