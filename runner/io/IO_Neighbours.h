// Services of other areas that the input layer calls, declared with the names their owners give
// them. Until an owning area lands, IO_Neighbours.cpp gives each a weak interim definition; the
// owner's ordinary definition replaces it at link time and the owner then deletes the interim one.
#pragma once
#include <cstdint>

struct TextureRecord;

// ---- Rendering ----

// Saves the render states and matrices and sets up drawing in window pixels; paired with
// GR_Overlay_End, which restores them.
void GR_Overlay_Begin();
void GR_Overlay_End();
// Room for count vertices of the given stride in the vertex batch, drawn as primitive kind (4 a
// triangle list) with the texture (null: none); null when there is no batch.
void* GR_Batch_Alloc(int32_t kind, TextureRecord* texture, int32_t stride, int32_t count);
// The rectangle of the window, in window pixels, where the application surface is shown.
void GR_Window_Get_Application_Position(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// The window's size in pixels.
int32_t GR_Window_Get_Width();
int32_t GR_Window_Get_Height();
// The GUI transform (16 floats, column-major) from window pixels to GUI coordinates.
void GR_GUI_Get_Matrix(float* matrix);
// The GUI size set by the game; false when none is set (the window size then serves).
bool GR_GUI_Get_Size(int32_t* width, int32_t* height);
