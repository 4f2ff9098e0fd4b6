// The run-state values that the main loop, the drawing pass and the builtins share, set once when
// the engine starts and released when it shuts down. The transition kind lives with the room-facing
// state of the object code (Run_TransitionKind); the draw-event switch with the main loop's game
// globals (g_Game); the rest is here.
#pragma once
#include <cstdint>

#include "graphics/Graphics_Surface.h"  // the application surface's id and size

struct StringRecord;

extern int32_t RunState_CurrentView;       // view_current
extern int32_t RunState_CursorImageIndex;  // advanced by the main loop
extern const bool& RunState_DrawAppSurface;
void RunState_SetDrawAppSurface(bool draw);
extern const int32_t& RunState_RequestedWidth;
extern const int32_t& RunState_RequestedHeight;
void RunState_SetRequestedSize(int32_t width, int32_t height);
extern const bool& RunState_PendingResize;
void RunState_SetPendingResize(bool pending);
extern void* RunState_ViewSurfaceTexture;
extern bool RunState_MainLoopFlags[2];

// Score, lives, health and their display flags and captions.
struct ScoreState {
  int32_t score = 0;
  int32_t lives = -1;
  double health = 100.0;
  bool showScore = true, showLives = false, showHealth = false;
  bool scoreSetByGame = false;
  StringRecord* captionScore = nullptr;
  StringRecord* captionLives = nullptr;
  StringRecord* captionHealth = nullptr;
};
extern ScoreState g_Score;
// Store lives (health): when the count was above 0 and the new one is not, every usable instance
// performs the Other event 6 (9 for health) after the store.
void Score_SetLives(int32_t lives);
void Score_SetHealth(double health);
// Replaces one of the three captions with a new text record (a null text gives the empty text).
void Score_SetCaption(StringRecord** caption, const char* text);
// The cursor sprite index.
extern const int32_t& g_CursorSprite;
void RunState_SetCursorSprite(int32_t sprite);

// Sets every value to its start value and makes the three caption texts.
void RunState_Init();
// Frees the caption texts, resets the application-surface values, frees the global-variables
// object and empties the object free list.
void RunState_Release();
