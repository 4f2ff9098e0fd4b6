// Draw state and colour builtins: current colour and alpha, blend modes, colour-write mask, alpha
// test, circle precision, clears, the per-frame draw switch, and building and taking colours apart.
#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "function/Function_Graphics.h"
#include "graphics/Graphics_Colour.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "run/Run_Room.h"
#include "sprite/Sprite_Vector.h"
#include "function/Function_Result.h"

namespace {

void F_draw_set_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Draw_Set_Colour(uint32_t(Arg_GetInt32(args, 0)));
}

void F_draw_get_colour(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Draw_Get_Colour() & 0xFFFFFFu);
}

void F_draw_set_alpha(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Draw_Set_Alpha(Arg_GetFloat(args, 0));
}

void F_draw_get_alpha(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_Draw_Get_Alpha());
}

void F_make_colour_rgb(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t r = Arg_GetInt32(args, 0), g = Arg_GetInt32(args, 1), b = Arg_GetInt32(args, 2);
  SetReal(result, F_MakeColourRGB(r, g, b));
}

void F_make_colour_hsv(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t h = Arg_GetInt32(args, 0), s = Arg_GetInt32(args, 1), v = Arg_GetInt32(args, 2);
  SetReal(result, HSVToColour(MakeHSV(h, s, v)));
}

// The channel readers work on the signed colour with truncating division, so a negative colour
// gives results from -255 to 0.
void F_colour_get_red(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, Arg_GetInt32(args, 0) % 256);
}

void F_colour_get_green(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, (Arg_GetInt32(args, 0) / 256) % 256);
}

void F_colour_get_blue(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, (Arg_GetInt32(args, 0) / 65536) % 256);
}

void F_colour_get_hue(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, ColourToHSV(Arg_GetInt32(args, 0)).hue);
}

void F_colour_get_saturation(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, ColourToHSV(Arg_GetInt32(args, 0)).saturation);
}

void F_colour_get_value(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, ColourToHSV(Arg_GetInt32(args, 0)).value);
}

void F_merge_colour(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t c1 = Arg_GetInt32(args, 0), c2 = Arg_GetInt32(args, 1);
  SetReal(result, MergeColour(c1, c2, Arg_GetFloat(args, 2)));
}

void F_draw_set_blend_mode(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  F_DrawSetBlendMode(Arg_GetInt32(args, 0));
}

void F_draw_set_blend_mode_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t source = Arg_GetInt32(args, 0);
  GR_D3D_Set_Blend_Mode_Ext(source, Arg_GetInt32(args, 1));
}

void F_draw_set_colour_write_enable(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const bool r = Arg_GetBool(args, 0), g = Arg_GetBool(args, 1), b = Arg_GetBool(args, 2);
  GR_D3D_Set_Colour_Write_Enable(r, g, b, Arg_GetBool(args, 3));
}

void F_draw_set_alpha_test(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_D3D_Set_Alpha_Test(Arg_GetBool(args, 0));
}

void F_draw_get_alpha_test(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_D3D_Get_Alpha_Test() ? 1.0 : 0.0);
}

void F_draw_set_alpha_test_ref_value(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_D3D_Set_Alpha_Test_Ref(Arg_GetInt32(args, 0));
}

void F_draw_get_alpha_test_ref_value(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, GR_D3D_Get_Alpha_Test_Ref());
}

void F_draw_set_circle_precision(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Draw_Set_Circle_Precision(Arg_GetInt32(args, 0));
}

void F_draw_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Draw_Clear(uint32_t(Arg_GetInt32(args, 0)) | 0xFF000000u);
}

void F_draw_clear_alpha(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const uint32_t colour = uint32_t(Arg_GetInt32(args, 0));
  GR_Draw_Clear_Alpha(colour, Arg_GetFloat(args, 1));
}

void F_draw_enable_drawevent(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  g_Game.DrawEventsEnabled = Arg_GetBool(args, 0);
}

void F_shader_enable_corner_id(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CornerIdEnabled = Arg_GetBool(args, 0);
}

void F_draw_enable_swf_aa(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Sprite_SetVectorAA(Arg_GetBool(args, 0));
}

void F_draw_set_swf_aa_level(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Sprite_SetVectorAALevel(Arg_GetFloat(args, 0));
}

void F_draw_get_swf_aa_level(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  SetReal(result, Sprite_GetVectorAALevel());
}

const BuiltinTableEntry kDrawStateBuiltins[] = {
    {"draw_set_colour", F_draw_set_colour, 1, 0},
    {"draw_set_color", F_draw_set_colour, 1, 0},
    {"draw_get_colour", F_draw_get_colour, 0, 0},
    {"draw_get_color", F_draw_get_colour, 0, 0},
    {"draw_set_alpha", F_draw_set_alpha, 1, 0},
    {"draw_get_alpha", F_draw_get_alpha, 0, 0},
    {"make_colour_rgb", F_make_colour_rgb, 3, 0},
    {"make_color_rgb", F_make_colour_rgb, 3, 0},
    {"make_colour", F_make_colour_rgb, 3, 0},
    {"make_color", F_make_colour_rgb, 3, 0},
    {"make_colour_hsv", F_make_colour_hsv, 3, 0},
    {"make_color_hsv", F_make_colour_hsv, 3, 0},
    {"colour_get_red", F_colour_get_red, 1, 0},
    {"color_get_red", F_colour_get_red, 1, 0},
    {"colour_get_green", F_colour_get_green, 1, 0},
    {"color_get_green", F_colour_get_green, 1, 0},
    {"colour_get_blue", F_colour_get_blue, 1, 0},
    {"color_get_blue", F_colour_get_blue, 1, 0},
    {"colour_get_hue", F_colour_get_hue, 1, 0},
    {"color_get_hue", F_colour_get_hue, 1, 0},
    {"colour_get_saturation", F_colour_get_saturation, 1, 0},
    {"color_get_saturation", F_colour_get_saturation, 1, 0},
    {"colour_get_value", F_colour_get_value, 1, 0},
    {"color_get_value", F_colour_get_value, 1, 0},
    {"merge_colour", F_merge_colour, 3, 0},
    {"merge_color", F_merge_colour, 3, 0},
    {"draw_set_blend_mode", F_draw_set_blend_mode, 1, 1},
    {"draw_set_blend_mode_ext", F_draw_set_blend_mode_ext, 2, 1},
    {"draw_set_colour_write_enable", F_draw_set_colour_write_enable, 4, 1},
    {"draw_set_color_write_enable", F_draw_set_colour_write_enable, 4, 1},
    {"draw_set_alpha_test", F_draw_set_alpha_test, 1, 0},
    {"draw_get_alpha_test", F_draw_get_alpha_test, 0, 0},
    {"draw_set_alpha_test_ref_value", F_draw_set_alpha_test_ref_value, 1, 0},
    {"draw_get_alpha_test_ref_value", F_draw_get_alpha_test_ref_value, 0, 0},
    {"draw_set_circle_precision", F_draw_set_circle_precision, 1, 1},
    {"draw_clear", F_draw_clear, 1, 0},
    {"draw_clear_alpha", F_draw_clear_alpha, 2, 0},
    {"draw_enable_drawevent", F_draw_enable_drawevent, 1, 0},
    {"shader_enable_corner_id", F_shader_enable_corner_id, 1, 1},
    {"draw_enable_swf_aa", F_draw_enable_swf_aa, 1, 1},
    {"draw_set_swf_aa_level", F_draw_set_swf_aa_level, 1, 1},
    {"draw_get_swf_aa_level", F_draw_get_swf_aa_level, 0, 1},
};

}  // namespace

int32_t F_MakeColourRGB(int32_t red, int32_t green, int32_t blue) {
  // Wrapping 32-bit arithmetic: a channel above 255 carries into the next.
  return int32_t(uint32_t(red) + uint32_t(green) * 256u + uint32_t(blue) * 65536u);
}

void F_DrawSetBlendMode(int32_t mode) { GR_D3D_Set_Blend_Mode(mode); }

void Function_DrawState_Register() { Builtin_RegisterTable(kDrawStateBuiltins); }
