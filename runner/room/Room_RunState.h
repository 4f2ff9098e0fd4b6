// The run-state values that the main loop, the drawing pass and the builtins share, set once when
// the engine starts and released when it shuts down. Score, lives, health, their captions and the
// cursor sprite live with the built-in variables (g_Score, g_CursorSprite); the transition kind
// with the room-facing state (Run_TransitionKind); the draw-event switch with the main loop's game
// globals (g_Game); the rest is here.
#pragma once
#include <cstdint>

#include "graphics/Graphics_Surface.h"  // the application surface's id and size

extern int32_t RunState_CurrentView;       // view_current
extern int32_t RunState_CursorImageIndex;  // advanced by the main loop
extern bool RunState_DrawAppSurface;
extern int32_t RunState_RequestedWidth, RunState_RequestedHeight;
extern bool RunState_PendingResize;
extern void* RunState_ViewSurfaceTexture;
extern bool RunState_MainLoopFlags[2];

// Sets every value to its start value and makes the three caption texts.
void RunState_Init();
// Frees the caption texts, resets the application-surface values, frees the global-variables
// object and empties the object free list.
void RunState_Release();
