// Surfaces: off-screen drawing targets that scripts create, draw into and draw with. Each surface is a
// texture page whose record is a render target with its own frame buffer. This keeps the table of
// surfaces, redirects drawing into up to four of them at once (slot 0 with a stack that restores the
// previous target, viewport and view), draws a surface like a texture, reads one back and copies a
// region of one surface into another. The application surface is an ordinary entry whose id room
// drawing keeps (RunState_ApplicationSurface).
#pragma once
#include <cstdint>

class CBitmap32;
struct TextureRecord;

struct Surface {
  int32_t id;
  int32_t texturePage;  // -1 while the surface has no texture
  int32_t width, height;
};

constexpr int kSurfaceSlots = 4;
constexpr int kSurfaceStackEntries = 36;
// Sides a surface may have (the largest a texture record holds).
constexpr int32_t kSurfaceMaxSide = 8192;

// The application surface: its id (kNoApplicationSurface while there is none) and its size, which
// room drawing keeps and the window's letterbox and mouse mapping read (-1 until it is made).
constexpr int32_t kNoApplicationSurface = int32_t(0xFEEEDEADu);
extern const int32_t& RunState_ApplicationSurface;
void Surface_SetApplication(int32_t id);
extern const int32_t& RunState_AppSurfaceWidth;
extern const int32_t& RunState_AppSurfaceHeight;
void Surface_SetApplicationSize(int32_t width, int32_t height);

// Room drawing installs what a reset target does while the GUI layer is drawn: it sets up the GUI's
// viewport and projection and answers true; false (or none installed) restores the pushed view.
void GR_Surface_Install_GUI_Restore(bool (*restoreGUI)());

Surface* Surface_Find(int32_t id);
bool Surface_Exists(int32_t id);
// id < 0 makes a new surface; id >= 0 gives the existing surface a texture again (-1 when there is
// none). The id, or -1 when no texture could be made or a side is outside 1..8192.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id);
int32_t Surface_Create_Special(int32_t width, int32_t height, int32_t id, int32_t formatKind);
// The application surface is freed only when the flag is exactly 1.
void GR_Surface_Free(int32_t id, int32_t freeApplicationSurface);
bool GR_Surface_Resize(int32_t id, int32_t width, int32_t height);
// Frees every surface and forgets the application surface (display reset).
void GR_Surface_Free_All();
// Deletes every surface record without touching texture pages (the texture table's shut-down).
void GR_Surface_Forget_All();
int32_t GR_Surface_Count();
// The id counter starts again from 0 (a new game in the same process).
void GR_Surface_Reset_Ids();

int32_t GR_Surface_Get_Width(int32_t id);
int32_t GR_Surface_Get_Height(int32_t id);
int32_t GR_Surface_Get_Texture(int32_t id);
// The surface bound at a colour attachment (-1 for none or a slot outside 0..3).
int32_t GR_Surface_Get_Target(int32_t slot);
int32_t GR_Surface_Stack_Depth();  // entries pushed by slot-0 targets

bool GR_Surface_Set_Target(int32_t slot, int32_t id);
bool GR_Surface_Reset_Target();

// Drawing; angles in degrees. False (nothing drawn) when the id has no surface; the part draw
// reports that itself.
bool GR_Surface_Draw(int32_t id, float x, float y);
bool GR_Surface_Draw_Ext(int32_t id, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                         float alpha);
bool GR_Surface_Draw_Stretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
// Whether GR_Surface_Draw_Stretched of the surface over (x, y, width, height) in white at alpha 1, with
// culling, depth test, lighting, fog, blending, alpha test and stencil test off, would put each texel
// unchanged on one window pixel: the surface drawn at its size at a whole pixel of the window, no game
// shader set, every colour channel written, the window's own pixel mapping (GR_D3D_Draws_In_Window_Pixels).
bool GR_Surface_Draws_As_Copy(int32_t id, float x, float y, float width, float height);
// Whether that draw of the surface over all of the window, under those states, writes every channel
// of every window pixel, whatever the window held: the surface is all of its render target and
// reaches the window as it is (no game shader, every colour channel written, the window's own pixel
// mapping), so that its copy or its stretched draw with the blend off gives each pixel its colour.
bool GR_Surface_Covers_Window(int32_t id);
// That draw as a copy of the surface's pixels onto the window, when GR_Surface_Draws_As_Copy holds;
// false, with nothing done, when it does not.
bool GR_Surface_Copy_To_Window(int32_t id, float x, float y, float width, float height);
// That draw over all of the window, (0, 0, window width, window height), as a clear of the window,
// when every texel of the surface holds one colour (a clear of all of it was the last write to it),
// the surface is all of its render target and it reaches the window as it is: each window pixel then
// gets that colour whatever the stretch and the filter. False, with nothing done, otherwise.
bool GR_Surface_Fill_Window(int32_t id, float x, float y, float width, float height);
bool GR_Surface_Draw_Part(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                          float yScale, uint32_t colour, float alpha);
bool GR_Surface_Draw_General(int32_t id, float left, float top, float width, float height, float x, float y,
                             float xScale, float yScale, float angle, uint32_t colourTopLeft, uint32_t colourTopRight,
                             uint32_t colourBottomRight, uint32_t colourBottomLeft, float alpha);
bool GR_Surface_Draw_Tiled(int32_t id, float x, float y, float xScale, float yScale, bool tileHorizontally,
                           bool tileVertically, int32_t viewLeft, int32_t viewTop, int32_t viewWidth,
                           int32_t viewHeight, uint32_t colour, float alpha);

// The RGBA pixels of a rectangle of a surface, top row first, clipped to the surface: a new
// memory-manager block with the clipped rectangle written back; null when nothing is left, the id has
// no surface or graphics has not started. (The bitmap of sprite_create_from_surface is made from it.)
uint8_t* GR_Surface_Read_Pixels(int32_t id, int32_t* x, int32_t* y, int32_t* width, int32_t* height);

// A new bitmap of a rectangle of a surface's pixels, clipped to the surface; null when the surface is
// missing, graphics has not started or nothing is left. The caller deletes it.
CBitmap32* GR_Surface_Create_Bitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
// A new bitmap of a rectangle of the back buffer (window pixels, y down): the rectangle is clamped to
// the current view's size (x and y below 0 become 0); null when nothing is left. The caller deletes it.
CBitmap32* GR_Screen_Capture_Bitmap(int32_t x, int32_t y, int32_t width, int32_t height);
// Hands width x height RGBA pixels (the surface's size, top row first) to the render target's pixel
// upload, which does nothing on this platform: the surface keeps its pixels.
void GR_Surface_Write_Pixels(int32_t id, const uint8_t* pixels);

// Draws the source rectangle into the destination render target at (x, y).
bool GR_Surface_Copy(TextureRecord* destination, float x, float y, TextureRecord* source, float sourceX, float sourceY,
                     float width, float height);
