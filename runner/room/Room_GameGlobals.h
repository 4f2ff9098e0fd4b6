// The game globals that a saved game carries, kept by the room changes and read by the rooms, the
// main loop and the builtins.
#pragma once
#include <cstdint>

// The game globals of the main loop: the frame counter and the draw-event flag. Score, lives,
// health, their captions and the cursor sprite are the run state's (Room_RunState.h).
struct GameGlobals {
  int32_t roomFrameCounter = 0;
  bool DrawEventsEnabled = true;
};
extern GameGlobals g_Game;
// The window-visible flag (window_get_visible); the mouse pass runs only while it is set.
extern bool WindowVisible;
// Sets the globals to their start values.
void Game_InitGlobals();
