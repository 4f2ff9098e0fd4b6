// Window builtins: thin adapters over the window settings and the view mapping of the graphics
// layer (graphics/Graphics_Window.h), which hand the requests to the window layer. Without a window
// layer (headless runs) the settings are still kept and the window queries answer 0.
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "graphics/Graphics_Window.h"
#include "platform/MemoryManager.h"
#include "run/Run_Room.h"
#include "function/Function_Result.h"

namespace {

// Connects the script's window functions to the graphics layer: each getter turns one GR_Window
// value into a script value, and each setter converts its arguments and passes them on. The state
// is kept outside these functions, so they can be called in any order. Setters leave the result
// untouched. The table at the end binds names to functions and gives the argument counts, which
// the functions do not test themselves; several names are bound to shared builtins that answer
// zero or do nothing.
void F_window_set_fullscreen(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Window_Set_Fullscreen(Arg_GetBool(args, 0));
}

void F_window_get_fullscreen(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Window_Get_Fullscreen() ? 1.0 : 0.0);
}

void F_window_set_caption(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Goes through the public F_WindowSetCaption below, so scripts and other callers set the caption
  // in the same way.
  F_WindowSetCaption(Arg_GetText(args, 0));
}

void F_window_get_caption(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  const char* caption = GR_Window_Get_Caption();
  // A null caption becomes an empty string, so the script gets a string in either case.
  RValue_SetString(&result, caption ? caption : "");
}

void F_window_set_cursor(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Window_Set_Cursor(Arg_GetInt32(args, 0));
}

void F_window_get_cursor(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Window_Get_Cursor());
}

void F_window_set_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Read as a signed integer, then cast with its bits unchanged: -1 arrives as 0xFFFFFFFF.
  GR_Window_Set_Colour(uint32_t(Arg_GetInt32(args, 0)));
}

void F_window_get_colour(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Window_Get_Colour());
}

void F_window_set_position(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // x is read into a local first because C++ does not fix the order in which call arguments are
  // evaluated. The conversions, and any error they raise, thus come in script order.
  const int32_t x = Arg_GetInt32(args, 0);
  GR_Window_Set_Position(x, Arg_GetInt32(args, 1));
}

void F_window_set_size(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t width = Arg_GetInt32(args, 0);
  GR_Window_Set_Size(width, Arg_GetInt32(args, 1));
}

void F_window_set_rectangle(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t a[4];
  // The loop converts the four arguments from left to right before the window is touched, so one
  // call applies the whole rectangle.
  for (int i = 0; i < 4; ++i) a[i] = Arg_GetInt32(args, i);
  GR_Window_Set_Rectangle(a[0], a[1], a[2], a[3]);
}

void F_window_center(RValue&, CInstance*, CInstance*, int32_t, RValue*) { GR_Window_Center(); }

void F_window_get_x(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { SetReal(result, GR_Window_Get_X()); }
void F_window_get_y(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { SetReal(result, GR_Window_Get_Y()); }

void F_window_get_width(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Window_Get_Width());
}

void F_window_get_height(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Window_Get_Height());
}

// Eight reals per display; an empty array when there is no display to ask.
void F_window_get_visible_rects(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  double r[4];
  for (int i = 0; i < 4; ++i) r[i] = Arg_GetReal(args, i);
  // Stays null unless the call below supplies a block, which this function then has to free.
  double* rects = nullptr;
  const int32_t count = GR_Window_Get_Visible_Rects(r[0], r[1], r[2], r[3], &rects);
  // The count is in displays, while the array length is in reals: two displays give 16. The block
  // is read here, so it can be freed only afterwards.
  CreateRealArray(&result, count * 8, rects);
  if (rects) MemoryManager::Free(rects);
}

void F_window_mouse_get_x(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Window_Mouse_Get_X());
}

void F_window_mouse_get_y(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Window_Mouse_Get_Y());
}

void F_window_mouse_set(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t x = Arg_GetInt32(args, 0);
  GR_Window_Mouse_Set(x, Arg_GetInt32(args, 1));
}

void F_window_view_mouse_get_x(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The view number is passed on as the script gave it; its range is not checked here.
  SetReal(result, GR_Window_View_Mouse_Get_X(Arg_GetInt32(args, 0)));
}

void F_window_view_mouse_get_y(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, GR_Window_View_Mouse_Get_Y(Arg_GetInt32(args, 0)));
}

void F_window_views_mouse_get_x(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // The script function takes no argument, so a fixed 0 is passed. The y version below does the
  // same.
  SetReal(result, GR_Window_Views_Mouse_Get_X(0));
}

void F_window_views_mouse_get_y(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Window_Views_Mouse_Get_Y(0));
}

void F_window_get_visible(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // Reads the global flag directly. The matching window_set_visible is bound to Builtin_Nothing,
  // so scripts cannot change the flag through it.
  SetReal(result, WindowVisible ? 1.0 : 0.0);
}

// The setter is a template argument, so each of the four size limits gets its own plain function
// with the signature the table needs. A setter used here must take a single int32_t.
template <void (*Store)(int32_t)>
void F_window_limit(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Store(Arg_GetInt32(args, 0));
}

// Both spellings of colour point to the same function, so a change reaches both. Names bound to
// Builtin_Zero or Builtin_Nothing still have to be listed with their argument counts, so that
// scripts that call them find a builtin. The four limit entries differ only in the setter they
// name.
const BuiltinTableEntry kWindowBuiltins[] = {
    {"window_set_fullscreen", F_window_set_fullscreen, 1, 0},
    {"window_get_fullscreen", F_window_get_fullscreen, 0, 0},
    {"window_set_caption", F_window_set_caption, 1, 0},
    {"window_get_caption", F_window_get_caption, 0, 0},
    {"window_set_cursor", F_window_set_cursor, 1, 0},
    {"window_get_cursor", F_window_get_cursor, 0, 0},
    {"window_set_colour", F_window_set_colour, 1, 0},
    {"window_set_color", F_window_set_colour, 1, 0},
    {"window_get_colour", F_window_get_colour, 0, 0},
    {"window_get_color", F_window_get_colour, 0, 0},
    {"window_set_position", F_window_set_position, 2, 0},
    {"window_set_size", F_window_set_size, 2, 0},
    {"window_set_rectangle", F_window_set_rectangle, 4, 0},
    {"window_center", F_window_center, 0, 0},
    {"window_get_x", F_window_get_x, 0, 0},
    {"window_get_y", F_window_get_y, 0, 0},
    {"window_get_width", F_window_get_width, 0, 0},
    {"window_get_height", F_window_get_height, 0, 0},
    {"window_get_visible_rects", F_window_get_visible_rects, 4, 0},
    {"window_mouse_get_x", F_window_mouse_get_x, 0, 0},
    {"window_mouse_get_y", F_window_mouse_get_y, 0, 0},
    {"window_mouse_set", F_window_mouse_set, 2, 0},
    {"window_view_mouse_get_x", F_window_view_mouse_get_x, 1, 0},
    {"window_view_mouse_get_y", F_window_view_mouse_get_y, 1, 0},
    {"window_views_mouse_get_x", F_window_views_mouse_get_x, 0, 0},
    {"window_views_mouse_get_y", F_window_views_mouse_get_y, 0, 0},
    {"window_get_visible", F_window_get_visible, 0, 0},
    {"window_get_showborder", Builtin_Zero, 0, 0},
    {"window_get_showicons", Builtin_Zero, 0, 0},
    {"window_get_stayontop", Builtin_Zero, 0, 0},
    {"window_get_sizeable", Builtin_Zero, 0, 0},
    {"window_set_visible", Builtin_Nothing, 1, 0},
    {"window_set_showborder", Builtin_Nothing, 1, 0},
    {"window_set_showicons", Builtin_Nothing, 1, 0},
    {"window_set_stayontop", Builtin_Nothing, 1, 0},
    {"window_set_sizeable", Builtin_Nothing, 1, 0},
    {"window_view_mouse_set", Builtin_Nothing, 3, 0},
    {"window_views_mouse_set", Builtin_Nothing, 2, 0},
    {"window_default", Builtin_Nothing, 0, 0},
    {"window_set_min_width", F_window_limit<GR_Window_Set_Min_Width>, 1, 0},
    {"window_set_max_width", F_window_limit<GR_Window_Set_Max_Width>, 1, 0},
    {"window_set_min_height", F_window_limit<GR_Window_Set_Min_Height>, 1, 0},
    {"window_set_max_height", F_window_limit<GR_Window_Set_Max_Height>, 1, 0},
};

}  // namespace

// Stands outside the unnamed namespace so that code elsewhere can call it. The script builtin
// above uses it too.
void F_WindowSetCaption(const char* caption) { GR_Window_Set_Caption(caption, false); }

// The table is private to this file, so this call is the way its builtins become known to the
// runner.
void Function_Window_Register() { Builtin_RegisterTable(kWindowBuiltins); }
