// The window settings, the letterbox of the application surface and the view-to-window mapping.
#include "graphics/Graphics_Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Base_Truncate.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "platform/MemoryManager.h"
#include "graphics/Graphics_Surface.h"
#include "base/Base_Flags.h"

namespace {
// Set to 1 by a fullscreen request, or to any value through the setter below.
int32_t g_displayCountdown = 0;
}
// A read-only view of the live value; writes go through GR_Window_SetDisplayCountdown.
const int32_t& Run_DisplayCountdown = g_displayCountdown;
void GR_Window_SetDisplayCountdown(int32_t countdown) { g_displayCountdown = countdown; }

namespace {

constexpr int kMouseDevices = 10;
// The first eight mapping entries belong to the room's views; GR_Window_Views_To_Room looks at no
// others.
constexpr int kRoomViews = 8;
constexpr double kPi = 3.141592653589793;

// A table of optional platform functions. Each one is tested before it is called, so a request
// without its function is at most recorded here.
GRPlatformWindowLink g_link;
GRWindowRoomInputLink g_roomInput;
bool g_bordered = true;
int32_t Window_Width = 0, Window_Height = 0;
int32_t g_displayWidth = 0, g_displayHeight = 0;
// True while the last reported size was positive in both directions. Otherwise the width and
// height getters ask the renderer for its screen size.
bool g_sizeReported = false;

bool g_appSurfaceInUse = false;
float g_portScaleX = 1.0f, g_portScaleY = 1.0f;

GRViewMapping g_mappings[kViewMappingCount] = {};
// The number of valid entries in g_mappings; adding, removing and clearing must keep the two in
// step.
int32_t g_mappingCount = 0;

uint32_t g_windowColour = 0xFF000000u;
// An owned copy, or null when no caption is set. It is released when replaced and at the reset.
char* g_caption = nullptr;
bool FullScreenFlag = false;
int32_t CurrentCursor = 0;
int32_t g_windowMode = 0;
// The size limits of the window's content (-1: none; a maximum of 0 or less: no maximum).
int32_t MinWindowWidth = -1, MaxWindowWidth = -1, MinWindowHeight = -1, MaxWindowHeight = -1;

// False without an installed function or when that function reports no size; callers take this as
// being outside a room.
bool CurrentRoomSize(int32_t* width, int32_t* height) {
  return g_roomInput.roomSize && g_roomInput.roomSize(width, height);
}

// Nearest integer, ties to even, in double precision.
int32_t Nearest(double v) { return Double_ToInt32(std::nearbyint(v)); }

// The letterbox bars: left and top bar widths (each side), both 0 without letterbox.
void Bars(int32_t* left, int32_t* top) {
  const GRWindowPosition p = GR_Window_Get_Application_Position();
  *left = p.left;
  *top = p.top;
}

// The entry for an index, or null if it is out of range, not valid or has an empty port. The port
// size is a divisor in the mapping, so a zero must be stopped here. The index is unsigned, so a
// negative view number cast to it is refused as too large.
const GRViewMapping* Usable(uint32_t index) {
  if (index >= kViewMappingCount) return nullptr;
  const GRViewMapping& m = g_mappings[index];
  if (!m.valid || m.portWidth == 0.0f || m.portHeight == 0.0f) return nullptr;
  return &m;
}

// The window point scaled into port space (the application surface's pixels). The pointer is in
// the pixels of the window's drawable, over which the picture is spread: the window's size, not the
// display's, is what the point is measured against.
void ToPortSpace(int32_t windowX, int32_t windowY, double* x, double* y) {
  int32_t left = 0, top = 0;
  Bars(&left, &top);
  // Both bars come off the window, leaving the width of the picture. The bars are not taken off
  // the point itself: callers here do that first. With a 1024 x 768 surface in a 1920 x 1080
  // window the bars are 240 each, the picture is 1440 wide, and at scale 1 an x of 720 becomes
  // 512.
  const double dw = double(GR_Window_Get_Width()) - 2.0 * left;
  const double dh = double(GR_Window_Get_Height()) - 2.0 * top;
  *x = double(RunState_AppSurfaceWidth) / (dw * g_portScaleX) * windowX;
  *y = double(RunState_AppSurfaceHeight) / (dh * g_portScaleY) * windowY;
}

}  // namespace

void GR_Window_Install_Platform(const GRPlatformWindowLink& link) { g_link = link; }

void GR_Window_Install_Room_Input(const GRWindowRoomInputLink& link) { g_roomInput = link; }

void GR_Window_Report_Size(int32_t width, int32_t height) {
  Window_Width = width;
  Window_Height = height;
  // An empty size is stored but not used; the getters fall back to the screen size until a
  // positive one is reported.
  g_sizeReported = width > 0 && height > 0;
}

void GR_Display_Report_Size(int32_t width, int32_t height) {
  g_displayWidth = width;
  g_displayHeight = height;
}

bool GR_Window_Size_Reported() { return g_sizeReported; }
int32_t GR_Display_Reported_Width() { return g_displayWidth; }
int32_t GR_Display_Reported_Height() { return g_displayHeight; }

int32_t GR_Window_Get_Width() {
  if (g_sizeReported) return Window_Width;
  int32_t width = 0, height = 0;
  GR_D3D_Get_Screen_Size(&width, &height);
  return width;
}

int32_t GR_Window_Get_Height() {
  if (g_sizeReported) return Window_Height;
  int32_t width = 0, height = 0;
  GR_D3D_Get_Screen_Size(&width, &height);
  return height;
}

void GR_Window_Set_Application_Surface_State(bool inUse, float portScaleX, float portScaleY) {
  g_appSurfaceInUse = inUse;
  g_portScaleX = portScaleX;
  g_portScaleY = portScaleY;
}

GRWindowPosition GR_Window_Get_Application_Position() {
  const int32_t w = GR_Window_Get_Width(), h = GR_Window_Get_Height();
  // Without a usable surface the picture covers the whole window. Testing for positive sizes first
  // also keeps the aspect division below from meeting a zero.
  if (!GR_Keep_Aspect_Option() || !g_appSurfaceInUse || RunState_AppSurfaceWidth <= 0 ||
      RunState_AppSurfaceHeight <= 0) {
    return {0, 0, w, h};
  }
  const float aw = float(RunState_AppSurfaceWidth), ah = float(RunState_AppSurfaceHeight);
  const float aspect = aw / ah;
  const float W = float(w), H = float(h);
  // The window is relatively wider than the surface, so the bars stand at the sides. For 1024 x
  // 768 in 1920 x 1080, 1920 / 1.333 = 1440 >= 1080; the shown width is 1440, left is 240 and the
  // third value is the right edge, 1680, not a width.
  if (W / aspect >= H) {
    const float shown = H * aspect;
    const int32_t left = Double_ToInt32((W - shown) * 0.5f);
    return {left, 0, Double_ToInt32(float(left) + shown), h};
  }
  // The bars lie above and below. For 1024 x 768 in an 800 x 800 window the shown height is 600,
  // so top is 100 and the bottom edge 700.
  const float shown = W * (ah / aw);
  const int32_t top = Double_ToInt32((H - shown) * 0.5f);
  return {0, top, w, Double_ToInt32(float(top) + shown)};
}

void GR_Window_Clear_View_Mappings() {
  for (GRViewMapping& m : g_mappings) m = GRViewMapping{};
  g_mappingCount = 0;
}

void GR_Window_Add_View_Mapping(uint32_t index, float portX, float portY, float portWidth, float portHeight,
                                float viewX, float viewY, float viewWidth, float viewHeight, float angle,
                                int32_t surface, int32_t camera) {
  if (index >= kViewMappingCount) return;
  GRViewMapping& m = g_mappings[index];
  // Only a free slot raises the count; adding to a valid index overwrites it.
  if (!m.valid) ++g_mappingCount;
  // The values are given by position in the field order of GRViewMapping, view rectangle before
  // port rectangle, which is the reverse of the parameters. Reordering the fields would mix them
  // up without an error.
  m = GRViewMapping{true,  viewX,     viewY,      viewWidth, viewHeight, portX,
                    portY, portWidth, portHeight, angle,     surface,    camera};
}

void GR_Window_Remove_View_Mapping(uint32_t index) {
  if (index >= kViewMappingCount || !g_mappings[index].valid) return;
  // Only the flag is cleared. The old numbers stay in the slot, so readers must check `valid`
  // first.
  g_mappings[index].valid = false;
  --g_mappingCount;
}

int32_t GR_Window_View_Mapping_Count() { return g_mappingCount; }

// Turns a window point into port pixels and then into room coordinates. On false the outputs are
// untouched, and ViewMouse relies on that to keep its own point.
bool GR_Window_To_Room_Via_View(uint32_t index, int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY) {
  const GRViewMapping* m = Usable(index);
  if (!m) return false;
  double sx = 0, sy = 0;
  ToPortSpace(windowX, windowY, &sx, &sy);
  // The differences in 64 bits, held to the 32-bit range (a port at the lowest value is allowed).
  auto minus = [](int32_t a, int32_t b) { return int32_t(std::clamp<int64_t>(int64_t(a) - b, INT32_MIN, INT32_MAX)); };
  // Both values become integers before the subtraction, so the result is a whole pixel offset from
  // the port's corner.
  const int32_t px = minus(Double_ToInt32(sx), Double_ToInt32(m->portX));
  const int32_t py = minus(Double_ToInt32(sy), Double_ToInt32(m->portY));
  *roomX = px;
  *roomY = py;
  if (SecondGeneration) {
    Matrix4 viewProjection, inverse;
    // Without camera matrices the answer is still true, and the outputs keep the port-relative
    // point stored just above.
    if (!Camera_GetMatrices(m->camera, &viewProjection, &inverse)) return true;
    // Maps the port to -1..1: in a port 640 wide, 0 gives -1 and 320 gives 0. The inverse
    // view-projection then takes that point, at depth 0 and without division by w, into the room.
    const float nx = float(px) / m->portWidth * 2.0f - 1.0f;
    const float ny = float(py) / m->portHeight * 2.0f - 1.0f;
    const float* M = inverse.m;
    *roomX = Double_ToInt32(M[0] * nx + M[4] * ny + M[12]);
    *roomY = Double_ToInt32(M[1] * nx + M[5] * ny + M[13]);
    return true;
  }
  // Scales port pixels to view units: with a view 320 wide in a port 640 wide, 100 pixels become
  // 50.
  const double c = double(px) * m->viewWidth / m->portWidth;
  const double d = double(py) * m->viewHeight / m->portHeight;
  // Angles below 0.01 degrees take the plain path. Others turn the point about the view's centre,
  // so half the view size is taken off before the rotation and added back after. In a 200 x 100
  // view at (0, 0) turned by 90 degrees, (100, 0) becomes (150, 50).
  if (std::fabs(m->angle) >= 0.01f) {
    const double a = -double(m->angle) * kPi / 180.0;
    const double hw = m->viewWidth / 2.0, hh = m->viewHeight / 2.0;
    *roomX = Nearest(m->viewX + hw + std::cos(a) * (c - hw) + std::sin(a) * (d - hh));
    *roomY = Nearest(std::cos(a) * (d - hh) + (hh + m->viewY - std::sin(a) * (c - hw)));
  } else {
    *roomX = Nearest(m->viewX + c);
    *roomY = Nearest(m->viewY + d);
  }
  return true;
}

// The outputs are first set to the rounded room point, which stands as the result when the view or
// its camera cannot be used.
void GR_Window_Room_To_Window(uint32_t index, float roomX, float roomY, int32_t* windowX, int32_t* windowY) {
  *windowX = Nearest(roomX);
  *windowY = Nearest(roomY);
  const GRViewMapping* m = Usable(index);
  if (!m) return;
  if (SecondGeneration) {
    Matrix4 viewProjection, inverse;
    if (!Camera_GetMatrices(m->camera, &viewProjection, &inverse)) return;
    const float* M = viewProjection.m;
    // The reciprocal of w for the perspective division. The result in -1..1 is halved and shifted
    // to 0..1, then spread over the port, so 0 lands at the port's centre.
    const float q = 1.0f / (M[3] * roomX + M[7] * roomY + M[15]);
    *windowX = Double_ToInt32(((M[0] * roomX + M[4] * roomY + M[12]) * 0.5f * q + 0.5f) * m->portWidth + m->portX);
    *windowY = Double_ToInt32(((M[1] * roomX + M[5] * roomY + M[13]) * 0.5f * q + 0.5f) * m->portHeight + m->portY);
    return;
  }
  // The inverse of the scaling in GR_Window_To_Room_Via_View: 50 units into a view 320 wide become
  // 100 pixels in a port 640 wide.
  const double c = (double(roomX) - m->viewX) * m->portWidth / m->viewWidth;
  const double d = (double(roomY) - m->viewY) * m->portHeight / m->viewHeight;
  if (std::fabs(m->angle) >= 0.01f) {
    // The sign is opposite to the one used on the way to the room, and the centre is that of the
    // port, so this rotation undoes the other.
    const double a = double(m->angle) * kPi / 180.0;
    const double hw = m->portWidth / 2.0, hh = m->portHeight / 2.0;
    *windowX = Nearest(std::cos(a) * (c - hw) + m->portX + hw + std::sin(a) * (d - hh));
    *windowY = Nearest(std::cos(a) * (d - hh) + (hh + m->portY - std::sin(a) * (c - hw)));
  } else {
    *windowX = Nearest(m->portX + c);
    *windowY = Nearest(m->portY + d);
  }
}

void GR_Window_Views_To_Room(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY) {
  int32_t left = 0, top = 0;
  Bars(&left, &top);
  const int32_t wx = windowX - left, wy = windowY - top;
  int32_t roomWidth = 0, roomHeight = 0;
  // Outside a room there is nothing to map to; the result is the window point less the bars.
  if (!CurrentRoomSize(&roomWidth, &roomHeight)) {
    *roomX = wx;
    *roomY = wy;
    return;
  }
  // Only the entries of the room's visible views that draw to the application surface take part.
  auto eligible = [](int i) {
    const GRViewMapping& m = g_mappings[i];
    // Without an installed visibility function no view is eligible, and the whole-room mapping
    // below is used.
    return m.valid && m.surface == -1 && g_roomInput.viewVisible && g_roomInput.viewVisible(i);
  };
  bool any = false;
  for (int i = kRoomViews - 1; i >= 0; --i) any = any || eligible(i);
  // With no eligible view the whole room is stretched over the picture: in a room 1280 wide shown
  // 1440 wide, 720 maps to 640.
  if (!any) {
    const double dw = double(GR_Window_Get_Width()) - 2.0 * left;
    const double dh = double(GR_Window_Get_Height()) - 2.0 * top;
    *roomX = Double_ToInt32(wx * double(roomWidth) / dw);
    *roomY = Double_ToInt32(wy * double(roomHeight) / dh);
    return;
  }
  int32_t lastX = wx, lastY = wy;
  // Runs from view 7 down to 0 and stops at the first view that holds the point, so the higher
  // index wins where views overlap. If none holds it, the result of the last view mapped, the
  // lowest usable index, stands.
  for (int i = kRoomViews - 1; i >= 0; --i) {
    if (!eligible(i)) continue;
    const GRViewMapping& m = g_mappings[i];
    int32_t x = lastX, y = lastY;
    if (!GR_Window_To_Room_Via_View(uint32_t(i), wx, wy, &x, &y)) continue;
    lastX = x;
    lastY = y;
    bool inside;
    // With cameras the point is tested against the port rectangle, in port space; otherwise the
    // mapped room point is tested against the view rectangle. Both tests leave out the far edge,
    // so of two ports meeting at 320 only the second takes a point at 320.
    if (SecondGeneration) {
      double px = 0, py = 0;
      ToPortSpace(wx, wy, &px, &py);
      inside = px >= m.portX && px < m.portX + m.portWidth && py >= m.portY && py < m.portY + m.portHeight;
    } else {
      inside = x >= m.viewX && x < m.viewX + m.viewWidth && y >= m.viewY && y < m.viewY + m.viewHeight;
    }
    if (inside) break;
  }
  *roomX = lastX;
  *roomY = lastY;
}

namespace {
struct Point {
  int32_t x, y;
};

// The window position of a mouse device: from the window layer when it gives one, else the input
// layer's own position of the device.
Point WindowMouse(int32_t device) {
  // The input layer's values are filled in first, so they remain if the window layer leaves the
  // point alone.
  Point p{g_roomInput.mouseX ? g_roomInput.mouseX(device) : 0, g_roomInput.mouseY ? g_roomInput.mouseY(device) : 0};
  if (g_link.mousePosition) g_link.mousePosition(device, &p.x, &p.y);
  return p;
}

// The room position of a mouse device, or its raw window position outside a room.
Point ViewsMouse(int32_t device) {
  // The cast turns a negative device into a huge number, so one comparison refuses both ends of
  // the range.
  if (static_cast<uint32_t>(device) >= kMouseDevices) return {0, 0};
  const Point w = WindowMouse(device);
  int32_t roomWidth = 0, roomHeight = 0;
  if (!CurrentRoomSize(&roomWidth, &roomHeight)) return w;
  Point room{0, 0};
  GR_Window_Views_To_Room(w.x, w.y, &room.x, &room.y);
  return room;
}

// Mouse device 0 less the letterbox bars, mapped through one view; unmapped when the view's entry
// cannot be used.
Point ViewMouse(int32_t view) {
  int32_t left = 0, top = 0;
  Bars(&left, &top);
  const Point w = WindowMouse(0);
  Point p{w.x - left, w.y - top};
  // The point serves as input and output. The inputs are passed by value, so writing the result
  // cannot disturb them, and on failure the point less the bars remains.
  GR_Window_To_Room_Via_View(static_cast<uint32_t>(view), p.x, p.y, &p.x, &p.y);
  return p;
}
}  // namespace

int32_t GR_Window_Mouse_Get_X() { return WindowMouse(0).x; }
int32_t GR_Window_Mouse_Get_Y() { return WindowMouse(0).y; }
int32_t GR_Window_Views_Mouse_Get_X(int32_t device) { return ViewsMouse(device).x; }
int32_t GR_Window_Views_Mouse_Get_Y(int32_t device) { return ViewsMouse(device).y; }
int32_t GR_Window_View_Mouse_Get_X(int32_t view) { return ViewMouse(view).x; }
int32_t GR_Window_View_Mouse_Get_Y(int32_t view) { return ViewMouse(view).y; }

// The top byte is forced to FF whatever the caller passes, and the getter strips it again:
// 0x123456 is kept as 0xFF123456 and read back as 0x123456.
void GR_Window_Set_Colour(uint32_t colour) { g_windowColour = (colour & 0xFFFFFFu) | 0xFF000000u; }
uint32_t GR_Window_Get_Colour() { return g_windowColour & 0xFFFFFFu; }

void GR_Window_Set_Caption(const char* text) {
  if (!text) text = "";
  const size_t length = std::strlen(text);
  // The copy is made before the old caption is freed. The text may be the pointer from
  // GR_Window_Get_Caption, and a failed allocation must leave the old caption in place.
  char* copy = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + 1), false));
  if (!copy) return;
  std::memcpy(copy, text, length + 1);
  MEM_FREE(g_caption);
  g_caption = copy;
  if (g_link.setCaption) g_link.setCaption(g_caption);
}

void GR_Window_Set_Bordered(bool bordered) {
  g_bordered = bordered;
  if (g_link.setBordered) g_link.setBordered(bordered);
}

bool GR_Window_Get_Bordered() { return g_bordered; }

// Unless forced, the caption changes only in window modes 2 and 3; in other modes the text is
// dropped, not stored for later.
void GR_Window_Set_Caption(const char* text, bool force) {
  if (force || g_windowMode == 2 || g_windowMode == 3) GR_Window_Set_Caption(text);
}

void GR_Window_Set_Mode(int32_t mode) { g_windowMode = mode; }

const char* GR_Window_Get_Caption() { return g_caption; }

// Records the wanted state and starts the countdown; the platform is not called here but gets the
// flag through GR_Window_Update or GR_Window_Apply_Display_Reset.
void GR_Window_Set_Fullscreen(bool on) {
  FullScreenFlag = on;
  g_displayCountdown = 1;
}

// Changes the flag alone, without starting the countdown that GR_Window_Set_Fullscreen starts.
void GR_Window_Record_Fullscreen(bool on) { FullScreenFlag = on; }

bool GR_Window_Get_Fullscreen() { return FullScreenFlag; }

void GR_Window_Update() {
  if (g_link.update) g_link.update(FullScreenFlag);
}

void GR_Window_Set_Cursor(int32_t cursor) {
  CurrentCursor = cursor;
  // The values -1 and -5 hide the pointer; any other value shows it.
  if (g_link.showCursor) g_link.showCursor(cursor != -1 && cursor != -5);
}

int32_t GR_Window_Get_Cursor() { return CurrentCursor; }

namespace {
void SetLimit(int32_t* limit, int32_t value) {
  *limit = value;
  int32_t limits[4];
  // All four limits are read back after the one change, because the platform function takes the
  // full set each time.
  GR_Window_Get_Limits(limits);
  if (g_link.setLimits) g_link.setLimits(limits);
}
}  // namespace
void GR_Window_Set_Min_Width(int32_t value) { SetLimit(&MinWindowWidth, value); }
void GR_Window_Set_Max_Width(int32_t value) { SetLimit(&MaxWindowWidth, value); }
void GR_Window_Set_Min_Height(int32_t value) { SetLimit(&MinWindowHeight, value); }
void GR_Window_Set_Max_Height(int32_t value) { SetLimit(&MaxWindowHeight, value); }
// The order is minimum then maximum width, then minimum and maximum height; the platform's
// setLimits receives the array in this same order.
void GR_Window_Get_Limits(int32_t out[4]) {
  out[0] = MinWindowWidth;
  out[1] = MaxWindowWidth;
  out[2] = MinWindowHeight;
  out[3] = MaxWindowHeight;
}

void GR_Window_Set_Position(int32_t x, int32_t y) {
  if (g_link.setPosition) g_link.setPosition(x, y);
}
void GR_Window_Center() {
  if (g_link.center) g_link.center();
}
int32_t GR_Window_Get_X() { return g_link.getX ? g_link.getX() : 0; }
int32_t GR_Window_Get_Y() { return g_link.getY ? g_link.getY() : 0; }
void GR_Window_Mouse_Set(int32_t x, int32_t y) {
  if (g_link.mouseSet) g_link.mouseSet(x, y);
}

void GR_Window_Set_Size(int32_t width, int32_t height) {
  // A size with either side at 0 or below is ignored as a whole, so GR_Window_Set_Rectangle with
  // such a size still moves the window.
  if (width <= 0 || height <= 0) return;
  if (g_link.setSize) g_link.setSize(width, height);
}

void GR_Window_Set_Rectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
  GR_Window_Set_Position(x, y);
  GR_Window_Set_Size(width, height);
}

// Gives eight doubles per display: first the part of the display inside the asked rectangle, then
// the display's own bounds. The buffer passes to the caller through `out`, which stays null when
// the answer is 0.
int32_t GR_Window_Get_Visible_Rects(double left, double top, double right, double bottom, double** out) {
  *out = nullptr;
  constexpr int32_t kMaxDisplays = 64;
  // Both display functions are needed; if either is absent the count is 0. The cap of 64 bounds
  // the allocation.
  const int32_t count = std::min(g_link.displayCount && g_link.displayBounds ? g_link.displayCount() : 0, kMaxDisplays);
  if (count <= 0) return 0;
  auto* rects = static_cast<double*>(MEM_ALLOC(static_cast<uint32_t>(sizeof(double) * 8 * size_t(count)), true));
  if (!rects) return 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t b[4] = {0, 0, 0, 0};
    if (!g_link.displayBounds(i, b)) continue;
    // The slot follows the display's index, so a display that gives no bounds leaves a gap and
    // does not shift the later ones.
    double* r = rects + size_t(i) * 8;
    for (int k = 0; k < 4; ++k) r[4 + k] = b[k];
    // Strict comparisons leave out a display that only touches the rectangle. A display of 0, 0,
    // 1920, 1080 asked with 1800, 100, 2100, 300 gives 1800, 100, 1920, 300.
    if (b[0] < right && b[1] < bottom && b[2] > left && b[3] > top) {
      r[0] = std::max(double(b[0]), left);
      r[1] = std::max(double(b[1]), top);
      r[2] = std::min(double(b[2]), right);
      r[3] = std::min(double(b[3]), bottom);
    }
  }
  *out = rects;
  return count;
}

void GR_Window_Apply_Display_Reset(bool vsync) {
  if (g_link.displayReset) g_link.displayReset(FullScreenFlag, vsync);
}

// Puts back the start values of the caption, colour, cursor, mode, limits and view mappings. The
// installed functions, reported sizes, border flag and countdown are kept.
void GR_Window_Reset() {
  MEM_FREE(g_caption);
  g_caption = nullptr;
  g_windowColour = 0xFF000000u;
  FullScreenFlag = false;
  CurrentCursor = 0;
  g_windowMode = 0;
  MinWindowWidth = MaxWindowWidth = MinWindowHeight = MaxWindowHeight = -1;
  g_appSurfaceInUse = false;
  g_portScaleX = g_portScaleY = 1.0f;
  GR_Window_Clear_View_Mappings();
}
