// Graphics start-up and shut-down, the viewport and scissor, the 2D view (view and projection from a
// rectangle and an angle), the world-space culling rectangle, clears, the frame bracket with its
// present request, the display queries of this platform, screen reads and the colour packing helpers.
// Every operation that touches OpenGL does nothing before graphics start-up.
#pragma once
#include <cstdint>

struct TextureRecord;

struct GRRect {
  int32_t left, top, right, bottom;
};
struct GRViewport {
  int32_t x, y, width, height;
};
struct GRView {
  float x, y, width, height, angle;
};

// ---- Start-up and shut-down ----
// Brings the renderer up on the current OpenGL context for a drawing size (clamped to the display)
// and the game's general-information flags (kInfoInterpolate, kInfoKeepAspect of code/Code_General.h).
// The window argument is not used on this platform. True when graphics started.
bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t flags);
bool GR_D3D_Start_Device(uint32_t flags);
// The freed memory that graphics start-up keeps for the driver's next frames goes back to the system
// (the room change's step: the room before's surfaces and blocks are freed, and what the new room's
// frames take again comes back page by page in its first frames).
void GR_Release_Kept_Memory();
void GR_GL_Log_Capabilities();
// Frees the white texture, all surfaces and all vertex formats (program end).
void GR_D3D_Shutdown();
// Deletes the shader programs, the default texture and every texture's OpenGL objects.
void GR_Release_Device_Objects();

// ---- Viewport, screen size and view ----
void GR_D3D_Set_Viewport(int32_t x, int32_t y, int32_t width, int32_t height);
GRViewport GR_D3D_Get_Viewport();
void GR_GL_Set_Viewport(int32_t x, int32_t y, int32_t width, int32_t height);
GRViewport GR_GL_Get_Viewport();
void GR_D3D_Set_Screen_Size(int32_t width, int32_t height);
void GR_D3D_Get_Screen_Size(int32_t* width, int32_t* height);
void GR_D3D_Set_View(float x, float y, float width, float height, float angle);
GRView GR_D3D_Get_View();
// The current view's values and bounding box without building matrices (cameras bring their own).
void GR_D3D_Set_Current_View(float x, float y, float width, float height, float angle);
// Only the view bounding box (the cameras).
void GR_D3D_Set_View_Bounds(float x, float y, float width, float height, float angle);
GRRect GR_D3D_Get_View_Bounds();
void GR_D3D_Set_Perspective(bool on);
bool GR_D3D_Get_Perspective();
// Whether a 2D vertex (x, y) at the drawing depth lands on window pixel corner (x, y) unclipped: the
// window is the target with its whole area as viewport, the world matrix is the identity and the view
// and projection are those GR_D3D_Set_View (0, 0, window width, window height, 0) gives outside 3D
// mode, and the depth lies well between the near and far planes.
bool GR_D3D_Draws_In_Window_Pixels();
// Orthographic (true) or perspective projection built by the last GR_D3D_Set_View.
bool GR_D3D_Projection_Is_Ortho();
void GR_D3D_Mark_Cull_Dirty();
void GR_D3D_Update_Cull_Rect();
// The culling rectangle (brought up to date first).
GRRect GR_D3D_Get_Cull_Rect();

// ---- Clears and frames ----
// The flags of GR_D3D_Clear. The clear takes the stencil with the depth (kClearDepthStencil);
// callers that mean the stencil also set kClearStencil, which adds nothing here.
constexpr uint32_t kClearColour = 0x1;
constexpr uint32_t kClearDepthStencil = 0x2;
constexpr uint32_t kClearStencil = 0x4;
constexpr uint32_t kClearAll = kClearColour | kClearDepthStencil | kClearStencil;
// Flags as above (0: nothing). The colour has red in bits 0..7 and alpha in 24..31.
void GR_D3D_Clear(uint32_t colour, float depth, int32_t stencil, uint32_t flags);
// GR_D3D_Clear of the depth and stencil of the window for the draws that follow: carried out only
// before the first of them on the window that tests depth or stencil (see
// GRDevice_ClearWindowDepthStencilForDraws).
void GR_D3D_Clear_Depth_Stencil_For_Draws(int32_t stencil);
// "-intel": clears are drawn as a screen quad.
void GR_D3D_Set_Quad_Clear(bool on);
// Opens the frame's scene (once) and withdraws an earlier present request (PresentRequested).
bool GR_D3D_Start_Frame();
// The number of frames started so far (the glyph caches stamp their cells with it).
int32_t GR_D3D_Frame_Number();
// Closes the scene; with present set it raises PresentRequested, the one request to show the frame,
// which the state machine consumes when it has the shell swap the buffers.
bool GR_D3D_Finish_Frame(bool present);
bool GR_D3D_Present_Frame();
bool GR_D3D_Scene_Open();
int64_t GR_D3D_Present_Time();

// ---- Display queries and resets ----
int32_t GR_Display_Get_Width();
int32_t GR_Display_Get_Height();
int32_t GR_Display_Get_Frequency();
int32_t GR_Display_Get_Colour_Depth();
bool GR_Display_Test_Mode();
bool GR_Display_Set_Size(int32_t width, int32_t height);
bool GR_Display_Set_Frequency(int32_t frequency);
bool GR_Display_Set_Colour_Depth(int32_t depth);
bool GR_Display_Set_Mode(int32_t width, int32_t height, int32_t frequency, int32_t depth);
void GR_Display_Set_Reset_Option(int32_t option);
int32_t GR_Display_Mouse_Get_X();
int32_t GR_Display_Mouse_Get_Y();
// The platform's hooks that do nothing here: moving the mouse on the display, the frames of a
// display reset that is counting down, and the moment before a message or a dialog is shown.
void GR_Display_Mouse_Set(int32_t x, int32_t y);
void GR_Display_Change_Pending();
void GR_Prepare_For_Message();
// The vertical-sync setting that the next display reset hands to the window.
void GR_Display_Set_VSync(bool on);
bool GR_Display_Get_VSync();
// Frees all surfaces, hands the full-screen wish and the vertical-sync setting to the window and
// re-applies the start-up state (after display changes); true when the reset succeeded (always).
bool GR_Display_Reset();
bool GR_Shaders_Supported();

// ---- Screen reads ----
// The back-buffer rectangle whose top-left is (x, y) in window coordinates (y down), top row first.
// The size is clipped to the window and written back (x and y below 0 are clipped too, the block
// then starts at 0); null when nothing is left. The first two arguments are not used.
uint8_t* GR_Screen_Read_Pixels(int32_t, int32_t, int32_t x, int32_t y, int32_t* width, int32_t* height);
// The pixels of a rectangle of the back buffer clipped to the view bounding box's size: a new
// memory-manager block of width x height RGBA pixels, rows from the top, with the clipped size
// written back; null when nothing is left. (The bitmap form of this capture belongs to the bitmaps.)
uint8_t* GR_Screen_Capture_Pixels(int32_t x, int32_t y, int32_t* width, int32_t* height);
// The pixel word at (x, y) of the back buffer (red in bits 0..7); 0 when it cannot be read.
uint32_t GR_Screen_Get_Pixel(int32_t x, int32_t y);

// ---- The white texture and capabilities ----
int32_t GR_White_Texture();  // texture-page id, -1 before start-up
TextureRecord* GR_White_Texture_Record();
// Fills the whole render target with a colour (low 24 bits) and alpha (0..1, clamped) through the
// white texture, under identity matrices and without culling; matrices and states are restored.
void GR_Draw_Fill_Target(uint32_t colour, float alpha);
int32_t GR_Get_Max_Texture_Size();
bool GR_Keep_Aspect_Option();
void GR_Set_Keep_Aspect_Option(bool on);

// ---- Colour packing ----
uint32_t GR_Make_Colour(int32_t red, int32_t green, int32_t blue);
// A script alpha (clamped to 0..1) as a byte: x 255 in single precision, truncated.
uint32_t GR_Alpha_To_Byte(float alpha);
uint32_t GR_Pack_Bytes(uint32_t p, uint32_t q, uint32_t r, uint32_t s);
uint32_t GR_Colour_Blend(uint32_t a, uint32_t b, float t);
