// Services of other areas that the drawing code calls, declared with the names their owners give
// them. Until an owning area lands, Graphics_Neighbours.cpp gives each a weak interim definition that
// answers as a game without that service would (depth 0, no overlay, no cameras, no room); the
// owner's ordinary definition replaces it at link time and the owner then deletes the interim one.
#pragma once
#include <cstdint>

struct Matrix4;

// ---- 3D mode and projections ----
// The 2D drawing depth (d3d_set_depth): the z of every 2D vertex.
float GR_D3D_Get_Depth();
// The cull-bypass flag: while set, sprites are drawn without the view-culling test.
bool GR_D3D_Get_Cull_Bypass();
void GR_D3D_Set_Cull_Bypass(bool on);

// ---- Frame statistics and the debug overlay ----
void GR_Timing_Begin(uint32_t colour, const char* label);
void GR_Timing_End();
// The start of a frame: the timing markers and counters are reset and "Total" is opened.
void GR_Timing_Start_Frame();
void GR_Debug_Prepare_Overlay();
void GR_Debug_Draw_Overlay();

// ---- Room drawing, cameras and the room ----
// The application surface (0xFEEEDEAD: none) and its size (-1 before the game data gives one).
extern int32_t RunState_ApplicationSurface;
extern int32_t RunState_AppSurfaceWidth, RunState_AppSurfaceHeight;
// True while room drawing runs the GUI events; GUI_Setup re-applies the GUI view.
bool Room_DrawingGUI();
void GUI_Setup();
// The current room's size; false when there is no current room.
bool Room_GetCurrentSize(int32_t* width, int32_t* height);

// ---- Main loop ----
// display_reset's countdown: the display is reset before the frame in which it reaches 1.
extern int32_t Run_DisplayCountdown;
