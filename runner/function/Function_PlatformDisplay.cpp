// The GUI size, the pointer devices and the application surface of the platform-service family.
#include <cmath>

#include "function/Function_GraphicsRest.h"
#include "function/Function_Input.h"
#include "function/Function_Platform.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"
#include "platform/Platform_Hooks.h"
#include "room/Room_Draw.h"
#include "room/Room_RunState.h"

namespace {

// 2^31: an offset that is not set.
constexpr float kUnsetOffset = 2147483648.0f;

// Valid indices run from 0 to IO_MOUSE_DEVICES - 1. The raw and GUI position queries test this
// before they ask IO_MouseX or IO_MouseY for a position.
bool DeviceOk(int32_t device) { return device >= 0 && device < IO_MOUSE_DEVICES; }

// A window coordinate of a pointer in GUI units along one axis: the offset from the application
// area's near edge, scaled by the GUI size over the area's extent. An area without extent maps 1:1.
double ToGui(int32_t raw, int32_t nearEdge, int32_t guiSize, double windowSize) {
  float scale = 1.0f;
  // The near edge is taken off twice because the far margin is taken to be as wide as the near
  // one: a window of 1000 with a near edge of 100 leaves an extent of 800.
  const float extent = float(windowSize) - 2.0f * float(nearEdge);
  // A negative GUI size means none is set and keeps the scale at 1. The test for a zero extent
  // prevents a division by zero. A GUI size of 0 passes, so every position then maps to 0.
  if (guiSize >= 0 && extent != 0.0f) scale = float(guiSize) / extent;
  // With an extent of 800 and a GUI size of 400 the scale is 0.5, so raw 301 with near edge 100
  // gives 100.5 and then 100. Floor also keeps positions before the area negative: raw 99 gives
  // -0.5 and then -1, where truncation would give 0.
  return std::floor(double((float(raw) - float(nearEdge)) * scale));
}

}  // namespace

void F_DisplayGetDpiX(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_GetDpiX());
}

void F_DisplayGetDpiY(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Platform_GetDpiY());
}

// A fixed size and the maximised mode replace each other, so this turns maximising off and puts
// its scales and offsets back to their defaults before it stores the size.
void F_DisplaySetGuiSize(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t width = Arg_GetInt32(args, 0), height = Arg_GetInt32(args, 1);
  Room_SetGUIMaximise(false, 1.0f, 1.0f, kUnsetOffset, kUnsetOffset);
  Room_SetGUISize(width, height);
  RValue_SetReal(&result, 0);
}

// The counterpart of F_DisplaySetGuiSize: it clears the fixed size with -1, the negative value
// that the size getters and ToGui read as unset. The result is left untouched.
void F_DisplaySetGuiMaximise(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  float values[4] = {1.0f, 1.0f, kUnsetOffset, kUnsetOffset};
  // Arguments left out keep their defaults and those past the fourth are ignored. A single
  // argument of 2 gives 2, 1 and two unset offsets.
  for (int32_t k = 0; k < argc && k < 4; ++k) values[k] = Arg_GetFloat(args, k);
  Room_SetGUISize(-1, -1);
  Room_SetGUIMaximise(true, values[0], values[1], values[2], values[3]);
}

// A negative stored width falls back to the window's width, while a stored 0 is reported as 0.
void F_DisplayGetGuiWidth(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  int32_t width = -1, height = -1;
  Room_GetGUISettings(&width, &height);
  RValue_SetReal(&result, width >= 0 ? double(width) : Platform_GetWindowWidth());
}

// The height is judged apart from the width, so one can be fixed while the other follows the
// window.
void F_DisplayGetGuiHeight(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  int32_t width = -1, height = -1;
  Room_GetGUISettings(&width, &height);
  RValue_SetReal(&result, height >= 0 ? double(height) : Platform_GetWindowHeight());
}

// Scripts pass the device first, but the shared mouse check takes the button first. Both are
// int32_t, so the compiler would not notice a swap.
void F_DeviceMouseCheckButton(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  const int32_t device = Arg_GetInt32(args, 0), button = Arg_GetInt32(args, 1);
  Mouse_CheckButton(result, self, other, button, device);
}

void F_DeviceMouseCheckButtonPressed(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  const int32_t device = Arg_GetInt32(args, 0), button = Arg_GetInt32(args, 1);
  Mouse_CheckButtonPressed(result, self, other, button, device);
}

void F_DeviceMouseCheckButtonReleased(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  const int32_t device = Arg_GetInt32(args, 0), button = Arg_GetInt32(args, 1);
  Mouse_CheckButtonReleased(result, self, other, button, device);
}

void F_DeviceMouseX(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, GR_Window_Views_Mouse_Get_X(Arg_GetInt32(args, 0)));
}

void F_DeviceMouseY(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, GR_Window_Views_Mouse_Get_Y(Arg_GetInt32(args, 0)));
}

// An index out of range yields 0, which a script cannot tell from a pointer at coordinate 0.
void F_DeviceMouseRawX(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t device = Arg_GetInt32(args, 0);
  RValue_SetReal(&result, DeviceOk(device) ? IO_MouseX(device) : 0);
}

void F_DeviceMouseRawY(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t device = Arg_GetInt32(args, 0);
  RValue_SetReal(&result, DeviceOk(device) ? IO_MouseY(device) : 0);
}

// Unlike the raw query, an index out of range returns early and leaves the result as the caller
// set it.
void F_DeviceMouseXToGui(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t device = Arg_GetInt32(args, 0);
  if (!DeviceOk(device)) return;
  int32_t width = -1, height = -1;
  Room_GetGUISettings(&width, &height);
  const GRWindowPosition area = GR_Window_Get_Application_Position();
  RValue_SetReal(&result, ToGui(IO_MouseX(device), area.left, width, Platform_GetWindowWidth()));
}

void F_DeviceMouseYToGui(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t device = Arg_GetInt32(args, 0);
  if (!DeviceOk(device)) return;
  int32_t width = -1, height = -1;
  Room_GetGUISettings(&width, &height);
  const GRWindowPosition area = GR_Window_Get_Application_Position();
  RValue_SetReal(&result, ToGui(IO_MouseY(device), area.top, height, Platform_GetWindowHeight()));
}

// A number counts as true only above 0.5, so 1 turns drawing on while 0.5 and negative numbers
// turn it off. This flag is set separately from the one that enables the surface.
void F_AppSurfaceDrawEnable(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  RunState_SetDrawAppSurface(Arg_GetReal(args, 0) > 0.5);
}

void F_AppSurfaceEnable(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Room_SetAppSurfaceEnabled(Arg_GetReal(args, 0) > 0.5);
}

void F_AppSurfaceIsEnabled(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, Room_AppSurfaceEnabled() ? 1 : 0);
}

// The array holds edges in the order left, top, right, bottom, so a script gets the width as
// element 2 minus element 0.
void F_AppGetPosition(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  const GRWindowPosition p = GR_Window_Get_Application_Position();
  const double values[4] = {double(p.left), double(p.top), double(p.right), double(p.bottom)};
  CreateRealArray(&result, 4, values);
}
