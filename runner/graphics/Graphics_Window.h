// The engine's side of the game window: the sizes rendering asks for, where the application surface
// lies in the window (letterboxed when the keep-aspect option holds), the per-frame table of view
// ports through which window pixels and room positions are converted, and the window settings the
// scripts change. The window itself belongs to the application shell, which installs a link and
// reports the window's and the display's size; this code stores the settings and forwards requests.
#pragma once
#include <cstdint>

// ---- What the window layer gives ----
struct GRPlatformWindowLink {
  void (*setCaption)(const char* text) = nullptr;
  void (*showCursor)(bool visible) = nullptr;
  void (*setPosition)(int32_t x, int32_t y) = nullptr;
  void (*center)() = nullptr;
  int32_t (*getX)() = nullptr;
  int32_t (*getY)() = nullptr;
  void (*setSize)(int32_t width, int32_t height) = nullptr;
  void (*mouseSet)(int32_t x, int32_t y) = nullptr;
  // The window position of mouse device 0..9; false when the device has none.
  bool (*mousePosition)(int32_t device, int32_t* x, int32_t* y) = nullptr;
  // The displays: their number, and the bounds of one (left, top, right, bottom in screen pixels
  // measured from the top-left of the main display); false for an index it cannot answer.
  int32_t (*displayCount)() = nullptr;
  bool (*displayBounds)(int32_t index, int32_t bounds[4]) = nullptr;
  // The display reset: the window takes the full-screen wish and the vertical-sync setting.
  void (*displayReset)(bool fullscreen, bool vsync) = nullptr;
  // Shows (true) or hides the window's border and title bar.
  void (*setBordered)(bool bordered) = nullptr;
  // The limits of the window's content size while the user resizes it (GR_Window_Get_Limits order).
  void (*setLimits)(const int32_t limits[4]) = nullptr;
  // The window update: the window takes the full-screen wish and the size asked for since the last
  // update, all at once, and the view measures the window anew.
  void (*update)(bool fullscreen) = nullptr;
};
void GR_Window_Install_Platform(const GRPlatformWindowLink& link);  // a default link removes it

// ---- What the rooms and the input give ----
// The size of the current room (false outside a room), whether view 0 to 7 of the current room is
// visible, and the input layer's own position of a mouse device, which serves when the window layer
// gives none. Start-up installs them; until then (and for a null member) there is no room, no view is
// visible and a device's input position is (0, 0).
struct GRWindowRoomInputLink {
  bool (*roomSize)(int32_t* width, int32_t* height) = nullptr;
  bool (*viewVisible)(int32_t view) = nullptr;
  int32_t (*mouseX)(int32_t device) = nullptr;
  int32_t (*mouseY)(int32_t device) = nullptr;
};
void GR_Window_Install_Room_Input(const GRWindowRoomInputLink& link);  // a default link removes it
// The window layer reports the size of the game's OpenGL view and of the display whenever they
// change. Until the first report (and after a report of 0 x 0) the window is taken to be the screen
// size given to graphics start-up.
void GR_Window_Report_Size(int32_t width, int32_t height);
void GR_Display_Report_Size(int32_t width, int32_t height);
bool GR_Window_Size_Reported();
// The display size as reported (0 before a report).
int32_t GR_Display_Reported_Width();
int32_t GR_Display_Reported_Height();

// ---- Sizes ----
int32_t GR_Window_Get_Width();
int32_t GR_Window_Get_Height();

// ---- The application surface in the window ----
// Room drawing says each frame whether the application surface is in use and the port scale factors
// (application surface width / width of the union of the visible ports, likewise for the height).
void GR_Window_Set_Application_Surface_State(bool inUse, float portScaleX, float portScaleY);
struct GRWindowPosition {
  int32_t left, top, right, bottom;
};
GRWindowPosition GR_Window_Get_Application_Position();

// ---- View mappings ----
constexpr int kViewMappingCount = 32;
struct GRViewMapping {
  bool valid;
  float viewX, viewY, viewWidth, viewHeight;
  float portX, portY, portWidth, portHeight;
  float angle;
  int32_t surface;  // -1: the view draws to the application surface
  int32_t camera;
};
void GR_Window_Clear_View_Mappings();
void GR_Window_Add_View_Mapping(uint32_t index, float portX, float portY, float portWidth, float portHeight,
                                float viewX, float viewY, float viewWidth, float viewHeight, float angle,
                                int32_t surface, int32_t camera);
void GR_Window_Remove_View_Mapping(uint32_t index);
int32_t GR_Window_View_Mapping_Count();

// Window point to room through one view; false (outputs untouched) when the entry cannot be used.
bool GR_Window_To_Room_Via_View(uint32_t index, int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY);
// Room point to window through one view; the outputs always get the point rounded first.
void GR_Window_Room_To_Window(uint32_t index, float roomX, float roomY, int32_t* windowX, int32_t* windowY);
// The room position under a window point through the views of the frame.
void GR_Window_Views_To_Room(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY);

// ---- Mouse ----
int32_t GR_Window_Mouse_Get_X();
int32_t GR_Window_Mouse_Get_Y();
int32_t GR_Window_Views_Mouse_Get_X(int32_t device);
int32_t GR_Window_Views_Mouse_Get_Y(int32_t device);
int32_t GR_Window_View_Mouse_Get_X(int32_t view);
int32_t GR_Window_View_Mouse_Get_Y(int32_t view);

// ---- Window settings ----
void GR_Window_Set_Colour(uint32_t colour);
uint32_t GR_Window_Get_Colour();
// Keeps a copy of the text (null or empty: the empty text) and hands it to the window.
void GR_Window_Set_Caption(const char* text);
// Shows or hides the window's border and title bar; the last request is kept (true at start).
void GR_Window_Set_Bordered(bool bordered);
bool GR_Window_Get_Bordered();
// The scripts' form: unless forced, only a window mode of 2 or 3 lets a caption through.
void GR_Window_Set_Caption(const char* text, bool force);
// The window mode the game data's settings choose (0 until the start-up sets one).
void GR_Window_Set_Mode(int32_t mode);
const char* GR_Window_Get_Caption();
void GR_Window_Set_Fullscreen(bool on);
// The wish the window layer's own switches give (the start-up's and the player's), kept without a
// display reset.
void GR_Window_Record_Fullscreen(bool on);
bool GR_Window_Get_Fullscreen();
// Before a frame is drawn: the window takes what the game asked of it during the step (its latest
// full-screen wish and size), so the frame is drawn at the size the window shows it.
void GR_Window_Update();
void GR_Window_Set_Cursor(int32_t cursor);
int32_t GR_Window_Get_Cursor();
void GR_Window_Set_Min_Width(int32_t value);
void GR_Window_Set_Max_Width(int32_t value);
void GR_Window_Set_Min_Height(int32_t value);
void GR_Window_Set_Max_Height(int32_t value);
// The limits the window layer applies while the user resizes (-1: none): min w, max w, min h, max h.
void GR_Window_Get_Limits(int32_t out[4]);
void GR_Window_Set_Position(int32_t x, int32_t y);
void GR_Window_Center();
int32_t GR_Window_Get_X();
int32_t GR_Window_Get_Y();
void GR_Window_Mouse_Set(int32_t x, int32_t y);
void GR_Window_Set_Size(int32_t width, int32_t height);
void GR_Window_Set_Rectangle(int32_t x, int32_t y, int32_t width, int32_t height);
// The parts of a rectangle (screen pixels) on each display: a new memory-manager block of 8 doubles
// per display in *out (left, top, right, bottom of the part, all 0 when the rectangle misses that
// display, then the display's own left, top, right, bottom), owned by the caller. Answers the number
// of displays; with none (no window layer) *out is null.
int32_t GR_Window_Get_Visible_Rects(double left, double top, double right, double bottom, double** out);
// Hands the full-screen wish and the vertical-sync setting to the window (the display reset).
void GR_Window_Apply_Display_Reset(bool vsync);
// display_reset's countdown: a request sets it to 1; the main loop counts it down and resets the
// display when it is 1.
extern const int32_t& Run_DisplayCountdown;
void GR_Window_SetDisplayCountdown(int32_t countdown);

// Back to the start values (caption freed, settings and mappings cleared); the game's end.
void GR_Window_Reset();
