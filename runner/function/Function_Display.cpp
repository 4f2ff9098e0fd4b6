// Display and screen builtins: the screen's properties (most of them fixed on this platform), the
// display-reset request of the main loop, and the drawn frame saved as a PNG file.
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_PNGWrite.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_ReadBack.h"
#include "platform/MemoryManager.h"
#include "graphics/Graphics_Window.h"
#include "function/Function_Result.h"

namespace {

// Reads arguments 0..count-1 as integers (so kind errors are reported) and leaves them unused.
void ReadInts(RValue* args, int count) {
  for (int i = 0; i < count; ++i) Arg_GetInt32(args, i);
}

// A rectangle of the back buffer as a fully opaque PNG file; nothing when the read fails.
void SaveScreen(const char* fileName, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!fileName) return;
  uint8_t* pixels = GR_Screen_Read_Pixels(0, 0, x, y, &width, &height);
  if (!pixels) return;
  const size_t count = size_t(width) * size_t(height);
  for (size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 255;
  write_png_file(fileName, pixels, width, height);
  MemoryManager::Free(pixels);
}

void F_display_get_width(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Display_Get_Width());
}

void F_display_get_height(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Display_Get_Height());
}

void F_display_get_colordepth(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Display_Get_Colour_Depth());
}

void F_display_get_frequency(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Display_Get_Frequency());
}

void F_display_set_size(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  ReadInts(args, 2);
  SetReal(result, 1.0);
  GR_Display_Reset();
}

void F_display_set_one(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  ReadInts(args, 1);
  SetReal(result, 1.0);
  GR_Display_Reset();
}

void F_display_set_all(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t a[4];
  for (int i = 0; i < 4; ++i) a[i] = Arg_GetInt32(args, i);
  GR_Display_Set_Mode(a[0], a[1], a[2], a[3]);
  SetReal(result, 1.0);
  GR_Display_Reset();
}

void F_display_test_all(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  ReadInts(args, 4);
  SetReal(result, 1.0);
}

// The vsync setting is kept for the reset that the main loop makes before the next frame.
void F_display_reset(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  ReadInts(args, 1);
  GR_Display_Set_VSync(Arg_GetBool(args, 1));
  GR_Window_SetDisplayCountdown(1);
}

void F_display_mouse_set(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Display_Mouse_Set(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_screen_save(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  SaveScreen(Arg_GetText(args, 0), 0, 0, GR_Get_Backbuffer_Width(), GR_Get_Backbuffer_Height());
}

// The rectangle is clipped to the drawn area first; nothing is written when nothing is left.
void F_screen_save_part(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* fileName = Arg_GetText(args, 0);
  int64_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
  int64_t width = Arg_GetInt32(args, 3), height = Arg_GetInt32(args, 4);
  const int64_t W = GR_Get_Backbuffer_Width(), H = GR_Get_Backbuffer_Height();
  if (x < 0) {
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  if (x + width > W) width = W - x;
  if (y + height > H) height = H - y;
  if (width <= 0 || height <= 0) return;
  SaveScreen(fileName, int32_t(x), int32_t(y), int32_t(width), int32_t(height));
}

const BuiltinTableEntry kDisplayBuiltins[] = {
    {"display_get_width", F_display_get_width, 0, 0},
    {"display_get_height", F_display_get_height, 0, 0},
    {"display_get_colordepth", F_display_get_colordepth, 0, 0},
    {"display_get_frequency", F_display_get_frequency, 0, 0},
    {"display_get_orientation", Builtin_Zero, 0, 0},
    {"display_set_size", F_display_set_size, 2, 1},
    {"display_set_colordepth", F_display_set_one, 1, 1},
    {"display_set_frequency", F_display_set_one, 1, 1},
    {"display_set_all", F_display_set_all, 4, 1},
    {"display_test_all", F_display_test_all, 4, 1},
    {"display_reset", F_display_reset, 2, 1},
    {"display_mouse_get_x", Builtin_Zero, 0, 0},
    {"display_mouse_get_y", Builtin_Zero, 0, 0},
    {"display_mouse_set", F_display_mouse_set, 2, 0},
    {"display_get_windows_vertex_buffer_method", Builtin_Zero, 0, 0},
    {"display_get_windows_alternate_sync", Builtin_Zero, 0, 0},
    {"display_set_windows_vertex_buffer_method", Builtin_Zero, 1, 0},
    {"display_set_windows_alternate_sync", Builtin_Zero, 1, 0},
    {"display_set_ui_visibility", Builtin_Zero, 1, 0},
    {"screen_save", F_screen_save, 1, 0},
    {"screen_save_part", F_screen_save_part, 5, 0},
};

}  // namespace

void Function_Display_Register() { Builtin_RegisterTable(kDisplayBuiltins); }
