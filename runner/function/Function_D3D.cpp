// The 3D builtins of first-generation games (3D mode and its switches, immediate primitives and
// shapes, models, the light table, alpha blending) and the light builtins of second-generation games:
// thin adapters over the 3D cores of the renderer.
#include <cmath>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "function/Function_Matrix.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_3DModel.h"
#include "graphics/Graphics_3DPrimitive.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_State.h"

namespace {

// Script arguments are converted to floats, integers, flags and texture values and handed to the
// GR_D3D, GR_Light and D3DModel cores, which hold all the state. Shapes and model items of like
// layout share a template, with the core or the item kind as its argument. An immediate primitive
// is made of a begin call, vertex calls and an end call; a model records the same steps as items
// and draws them later. Three tables publish the functions, two for first-generation games and one
// for second-generation games, and the light functions appear in both generations under different
// names.
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args)

// Shared by the direction, point and enable builtins, which report it when their core returns
// false. draw_light_get has a text of its own.
constexpr const char* kLightIndexError = "Light index out of range - must be between 0 and 7 (inclusive)";

// F, I, B and T read argument i as a float, an integer, a flag or a texture value. They do not
// check that the argument exists, so every index used must be below the count in the tables.
inline float F(RValue* a, int i) { return Arg_GetFloat(a, i); }
inline int32_t I(RValue* a, int i) { return Arg_GetInt32(a, i); }
inline bool B(RValue* a, int i) { return Arg_GetBool(a, i); }
// Texture arguments may arrive as a pointer or as a number; both are widened to 64 bits. The begin
// builtin without a texture passes -1 in this place.
inline int64_t T(RValue* a, int i) { return int64_t(Arg_GetPtrOrInt(a, i)); }

// ---- 3D mode and its switches ----

BUILTIN(F_d3d_start) {
  (void)argc, (void)args;
  GR_D3D_Set_3D_Mode(true);
  // Answers 1 unconditionally; it reports nothing about whether the mode changed.
  RValue_SetReal(&result, 1);
}
BUILTIN(F_d3d_end) {
  (void)argc, (void)args;
  GR_D3D_Set_3D_Mode(false);
  RValue_SetReal(&result, 1);
}
// The comma expression discards the unused parameters and then makes the call, which keeps the
// adapter to one line. The result stays as it came in.
BUILTIN(F_d3d_set_perspective) { (void)result, (void)argc, GR_D3D_Set_Perspective(B(args, 0)); }
// The argument is read as a truth value first, so the core gets exactly 1 or 0 whatever number the
// script passes.
BUILTIN(F_d3d_set_hidden) { (void)result, (void)argc, GR_D3D_Set_Hidden(B(args, 0) ? 1 : 0); }
BUILTIN(F_d3d_set_depth) { (void)result, (void)argc, GR_D3D_Set_Depth(F(args, 0)); }
BUILTIN(F_d3d_set_shading) { (void)result, (void)argc, GR_D3D_Set_Shading(B(args, 0) ? 1 : 0); }
BUILTIN(F_d3d_set_culling) { (void)result, (void)argc, GR_D3D_Set_Culling(B(args, 0) ? 1 : 0); }
BUILTIN(F_d3d_set_zwriteenable) { (void)result, (void)argc, GR_D3D_Set_ZWrite_Enable(B(args, 0) ? 1 : 0); }
BUILTIN(F_d3d_set_fog) {
  (void)result, (void)argc;
  const bool on = B(args, 0);
  // The colour is rounded to the nearest integer here, unlike the other colours in these adapters,
  // which go through Arg_GetInt32.
  const int32_t colour = Double_ToInt32(std::nearbyint(Arg_GetReal(args, 1)));
  // The two last arguments are passed as integers, so any fractional part a script gives does not
  // reach the core.
  GR_D3D_Set_Fog(on ? 1 : 0, colour, I(args, 2), I(args, 3));
}
BUILTIN(F_enable_alphablend) {
  (void)result, (void)argc;
  // The number goes into the render state as it is, not reduced to 1 or 0 as in the 3D switches
  // above.
  g_GPUState.SetRenderState(RS_BlendEnable, uint32_t(I(args, 0)));
}

// ---- Immediate primitives and shapes ----

BUILTIN(F_d3d_primitive_begin) { (void)result, (void)argc, GR_D3D_Primitive_Begin(I(args, 0), -1); }
BUILTIN(F_d3d_primitive_begin_texture) { (void)result, (void)argc, GR_D3D_Primitive_Begin(I(args, 0), T(args, 1)); }
// Closes what either begin builtin opened; both share this one end.
BUILTIN(F_d3d_primitive_end) { (void)result, (void)argc, (void)args, GR_D3D_Primitive_End(); }
BUILTIN(F_d3d_vertex) { (void)result, (void)argc, GR_D3D_Vertex(F(args, 0), F(args, 1), F(args, 2)); }
// Vertex values come in a fixed order: position, normal, texture coordinates, colour, alpha, with
// the parts not in the name left out. The colour index therefore shifts: 3 here, 5 with a texture,
// 6 with a normal and 8 with both. It is the only integer among floats.
BUILTIN(F_d3d_vertex_colour) {
  (void)result, (void)argc;
  GR_D3D_Vertex_Colour(F(args, 0), F(args, 1), F(args, 2), I(args, 3), F(args, 4));
}
BUILTIN(F_d3d_vertex_texture) {
  (void)result, (void)argc;
  GR_D3D_Vertex_Texture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_d3d_vertex_texture_colour) {
  (void)result, (void)argc;
  GR_D3D_Vertex_Texture_Colour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), I(args, 5), F(args, 6));
}
BUILTIN(F_d3d_vertex_normal) {
  (void)result, (void)argc;
  GR_D3D_Vertex_Normal(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN(F_d3d_vertex_normal_colour) {
  (void)result, (void)argc;
  GR_D3D_Vertex_Normal_Colour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), I(args, 6),
                              F(args, 7));
}
BUILTIN(F_d3d_vertex_normal_texture) {
  (void)result, (void)argc;
  GR_D3D_Vertex_Normal_Texture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                               F(args, 7));
}
// The fullest layout: three position values, three of the normal, two texture coordinates, then
// colour and alpha, ten arguments in all.
BUILTIN(F_d3d_vertex_normal_texture_colour) {
  (void)result, (void)argc;
  GR_D3D_Vertex_Normal_Texture_Colour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                      F(args, 6), F(args, 7), I(args, 8), F(args, 9));
}

// The shapes: the corners, the texture, the repeats, then the shape's own values.
template <void (*Core)(float, float, float, float, float, float, int64_t, float, float)>
BUILTIN(F_d3d_draw_flat) {
  (void)result, (void)argc;
  // Block, wall and floor take the same nine values, so the core is the template argument. The
  // texture sits in the middle, at index 6, with the two repeats after it.
  Core(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), T(args, 6), F(args, 7), F(args, 8));
}
// Cylinder and cone extend the flat layout by the closed flag at index 9 and an integer at index
// 10.
template <void (*Core)(float, float, float, float, float, float, int64_t, float, float, bool, int32_t)>
BUILTIN(F_d3d_draw_round) {
  (void)result, (void)argc;
  Core(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), T(args, 6), F(args, 7), F(args, 8),
       B(args, 9), I(args, 10));
}
// Has no closed flag, so its trailing integer is at index 9, where the round shapes have the flag.
// That keeps it out of their template.
BUILTIN(F_d3d_draw_ellipsoid) {
  (void)result, (void)argc;
  GR_D3D_Draw_Ellipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), T(args, 6), F(args, 7),
                        F(args, 8), I(args, 9));
}

// ---- Models ----

BUILTIN(F_d3d_model_create) {
  (void)argc, (void)args;
  // The new model's index is the handle that every other model builtin takes as its first
  // argument.
  RValue_SetReal(&result, D3DModel_Create());
}
BUILTIN(F_d3d_model_destroy) { (void)result, (void)argc, D3DModel_Destroy(I(args, 0)); }
BUILTIN(F_d3d_model_clear) { (void)result, (void)argc, D3DModel_Clear(I(args, 0)); }
BUILTIN(F_d3d_model_load) {
  (void)argc;
  // C++ leaves the evaluation order of call arguments open; reading the index into a local first
  // makes sure it is converted before the file name.
  const int32_t index = I(args, 0);
  RValue_SetReal(&result, D3DModel_Load(index, Arg_GetText(args, 1)));
}
// Saving gives the script no answer, while loading passes on what D3DModel_Load returns.
BUILTIN(F_d3d_model_save) {
  (void)result, (void)argc;
  const int32_t index = I(args, 0);
  D3DModel_Save(index, Arg_GetText(args, 1));
}
BUILTIN(F_d3d_model_draw) {
  (void)result, (void)argc;
  // The position offsets and the texture are given at drawing time; the recorded shape items carry
  // no texture, which is why they have one value fewer than the immediate shapes.
  const int32_t index = I(args, 0);
  D3DModel_Draw(index, F(args, 1), F(args, 2), F(args, 3), T(args, 4));
}

// Appends an item of a kind: values read in order after the model index, the integer ones as integers
// (the closed flag as a truth value), the primitive kind of kind 0 as a float.
template <int32_t kKind, int32_t kValues>
BUILTIN(F_d3d_model_item) {
  (void)result, (void)argc;
  // Just the first kValues slots are filled below, and the kind tells a reader how many of them
  // count. For kind 1, the end of a primitive, the loop fills none.
  D3DModelItem item;
  item.kind = kKind;
  const int32_t index = I(args, 0);
  // Value n comes from argument n + 1, because argument 0 is the model. For
  // d3d_model_vertex_color, kind 3 with five values, arguments 1 to 5 land in slots 0 to 4.
  for (int32_t n = 0; n < kValues; ++n) {
    // Each slot is written through either the float or the integer member, and D3DModel_IsInteger
    // has to be asked the same way by whoever reads it. The primitive kind goes through an integer
    // before it is stored as a float, so 4 is kept as 4.0. In kinds 11 and 12, slot 8 is the
    // closed flag, read from argument 9 as in the immediate cylinder and cone.
    if (!D3DModel_IsInteger(kKind, n))
      item.value[n].f = kKind == 0 ? float(I(args, 1 + n)) : F(args, 1 + n);
    else if ((kKind == 11 || kKind == 12) && n == 8)
      item.value[n].i = B(args, 1 + n) ? 1 : 0;
    else
      item.value[n].i = I(args, 1 + n);
  }
  // The item is appended after all its values have been read, so the items stand in the model in
  // the order of the script's calls.
  D3DModel_Append(index, item);
}

// ---- The light table ----

BUILTIN(F_light_define_ambient) { (void)result, (void)argc, GR_Light_Define_Ambient(I(args, 0)); }
// The index, the direction and then the colour are read. The locals fix the order of conversion,
// and the core alone decides whether the index is in range.
BUILTIN(F_light_define_direction) {
  (void)result, (void)argc;
  const int32_t index = I(args, 0);
  const float dx = F(args, 1), dy = F(args, 2), dz = F(args, 3);
  if (!GR_Light_Define_Direction(index, dx, dy, dz, I(args, 4))) Error_Report(kLightIndexError, false);
}
BUILTIN(F_light_define_point) {
  (void)result, (void)argc;
  const int32_t index = I(args, 0);
  // A point light has a position and a range where a directional light has a direction, which
  // moves its colour from argument 4 to argument 5.
  const float x = F(args, 1), y = F(args, 2), z = F(args, 3), range = F(args, 4);
  if (!GR_Light_Define_Point(index, x, y, z, range, I(args, 5))) Error_Report(kLightIndexError, false);
}
BUILTIN(F_light_enable) {
  (void)result, (void)argc;
  const int32_t index = I(args, 0);
  // Switches a single light of the table on or off; lighting as a whole is switched by
  // F_set_lighting.
  if (!GR_Light_Enable(index, B(args, 1))) Error_Report(kLightIndexError, false);
}
BUILTIN(F_set_lighting) { (void)result, (void)argc, GR_Light_Set_Lighting(B(args, 0)); }
BUILTIN(F_draw_light_get_ambient) {
  (void)argc, (void)args;
  RValue_SetReal(&result, double(GR_Light_Table().ambient));
}
BUILTIN(F_draw_light_get) {
  // The one builtin here that checks its own argument count. Both failures report and return
  // before the result is written, so the script gets no array.
  if (argc != 1) return Error_Report("draw_light_get() - wrong number of arguments - should take light index", false);
  // Seven must match the count given to CreateRealArray and what GR_Light_Get fills in; change all
  // of them together.
  double values[7];
  // The core's return value is tested before values is used, because the array starts out
  // uninitialised.
  if (!GR_Light_Get(I(args, 0), values)) return Error_Report("draw_light_get() - light index out of range", false);
  CreateRealArray(&result, 7, values);
}
BUILTIN(F_draw_get_lighting) {
  (void)argc, (void)args;
  RValue_SetReal(&result, GR_Light_Get_Lighting() ? 1 : 0);
}

#undef BUILTIN

// Tags every entry of the next two tables, so that these names are meant for first-generation
// games alone.
constexpr BuiltinWhen kFirst = BuiltinWhen::FirstGeneration;

// Both spellings, color and colour, lead to the same function. Each count is one more than the
// highest argument index the function reads: d3d_vertex_normal_texture_color reads 0 to 9 and
// lists 10.
const BuiltinTableEntry kSwitchesAndPrimitives[] = {
    {"d3d_start", F_d3d_start, 0, 1, kFirst},
    {"d3d_end", F_d3d_end, 0, 1, kFirst},
    {"d3d_set_perspective", F_d3d_set_perspective, 1, 1, kFirst},
    {"d3d_set_hidden", F_d3d_set_hidden, 1, 1, kFirst},
    {"d3d_set_depth", F_d3d_set_depth, 1, 1, kFirst},
    {"d3d_set_shading", F_d3d_set_shading, 1, 1, kFirst},
    {"d3d_set_fog", F_d3d_set_fog, 4, 1, kFirst},
    {"d3d_set_culling", F_d3d_set_culling, 1, 1, kFirst},
    {"d3d_set_zwriteenable", F_d3d_set_zwriteenable, 1, 1, kFirst},
    {"d3d_primitive_begin", F_d3d_primitive_begin, 1, 1, kFirst},
    {"d3d_primitive_begin_texture", F_d3d_primitive_begin_texture, 2, 1, kFirst},
    {"d3d_primitive_end", F_d3d_primitive_end, 0, 1, kFirst},
    {"d3d_vertex", F_d3d_vertex, 3, 1, kFirst},
    {"d3d_vertex_color", F_d3d_vertex_colour, 5, 1, kFirst},
    {"d3d_vertex_colour", F_d3d_vertex_colour, 5, 1, kFirst},
    {"d3d_vertex_texture", F_d3d_vertex_texture, 5, 1, kFirst},
    {"d3d_vertex_texture_color", F_d3d_vertex_texture_colour, 7, 1, kFirst},
    {"d3d_vertex_texture_colour", F_d3d_vertex_texture_colour, 7, 1, kFirst},
    {"d3d_vertex_normal", F_d3d_vertex_normal, 6, 1, kFirst},
    {"d3d_vertex_normal_color", F_d3d_vertex_normal_colour, 8, 1, kFirst},
    {"d3d_vertex_normal_colour", F_d3d_vertex_normal_colour, 8, 1, kFirst},
    {"d3d_vertex_normal_texture", F_d3d_vertex_normal_texture, 8, 1, kFirst},
    {"d3d_vertex_normal_texture_color", F_d3d_vertex_normal_texture_colour, 10, 1, kFirst},
    {"d3d_vertex_normal_texture_colour", F_d3d_vertex_normal_texture_colour, 10, 1, kFirst},
    {"d3d_draw_block", F_d3d_draw_flat<GR_D3D_Draw_Block>, 9, 1, kFirst},
    {"d3d_draw_cylinder", F_d3d_draw_round<GR_D3D_Draw_Cylinder>, 11, 1, kFirst},
    {"d3d_draw_cone", F_d3d_draw_round<GR_D3D_Draw_Cone>, 11, 1, kFirst},
    {"d3d_draw_ellipsoid", F_d3d_draw_ellipsoid, 10, 1, kFirst},
    {"d3d_draw_wall", F_d3d_draw_flat<GR_D3D_Draw_Wall>, 9, 1, kFirst},
    {"d3d_draw_floor", F_d3d_draw_flat<GR_D3D_Draw_Floor>, 9, 1, kFirst},
};

// In the model item entries the template arguments are the item kind and its number of values, and
// the listed count is always that number plus one: a block is kind 10 with 8 values and takes 9
// arguments. The kinds must agree with those D3DModel_IsInteger and the model code use, so do not
// renumber them here.
const BuiltinTableEntry kModelsAndLights[] = {
    {"d3d_model_create", F_d3d_model_create, 0, 1, kFirst},
    {"d3d_model_destroy", F_d3d_model_destroy, 1, 1, kFirst},
    {"d3d_model_clear", F_d3d_model_clear, 1, 1, kFirst},
    {"d3d_model_load", F_d3d_model_load, 2, 1, kFirst},
    {"d3d_model_save", F_d3d_model_save, 2, 1, kFirst},
    {"d3d_model_draw", F_d3d_model_draw, 5, 1, kFirst},
    {"d3d_model_primitive_begin", F_d3d_model_item<0, 1>, 2, 1, kFirst},
    {"d3d_model_primitive_end", F_d3d_model_item<1, 0>, 1, 1, kFirst},
    {"d3d_model_vertex", F_d3d_model_item<2, 3>, 4, 1, kFirst},
    {"d3d_model_vertex_color", F_d3d_model_item<3, 5>, 6, 1, kFirst},
    {"d3d_model_vertex_colour", F_d3d_model_item<3, 5>, 6, 1, kFirst},
    {"d3d_model_vertex_texture", F_d3d_model_item<4, 5>, 6, 1, kFirst},
    {"d3d_model_vertex_texture_color", F_d3d_model_item<5, 7>, 8, 1, kFirst},
    {"d3d_model_vertex_texture_colour", F_d3d_model_item<5, 7>, 8, 1, kFirst},
    {"d3d_model_vertex_normal", F_d3d_model_item<6, 6>, 7, 1, kFirst},
    {"d3d_model_vertex_normal_color", F_d3d_model_item<7, 8>, 9, 1, kFirst},
    {"d3d_model_vertex_normal_colour", F_d3d_model_item<7, 8>, 9, 1, kFirst},
    {"d3d_model_vertex_normal_texture", F_d3d_model_item<8, 8>, 9, 1, kFirst},
    {"d3d_model_vertex_normal_texture_color", F_d3d_model_item<9, 10>, 11, 1, kFirst},
    {"d3d_model_vertex_normal_texture_colour", F_d3d_model_item<9, 10>, 11, 1, kFirst},
    {"d3d_model_block", F_d3d_model_item<10, 8>, 9, 1, kFirst},
    {"d3d_model_cylinder", F_d3d_model_item<11, 10>, 11, 1, kFirst},
    {"d3d_model_cone", F_d3d_model_item<12, 10>, 11, 1, kFirst},
    {"d3d_model_ellipsoid", F_d3d_model_item<13, 9>, 10, 1, kFirst},
    {"d3d_model_wall", F_d3d_model_item<14, 8>, 9, 1, kFirst},
    {"d3d_model_floor", F_d3d_model_item<15, 8>, 9, 1, kFirst},
    {"d3d_light_define_ambient", F_light_define_ambient, 1, 1, kFirst},
    {"d3d_light_define_direction", F_light_define_direction, 5, 1, kFirst},
    {"d3d_light_define_point", F_light_define_point, 6, 1, kFirst},
    {"d3d_light_enable", F_light_enable, 2, 1, kFirst},
    {"d3d_set_lighting", F_set_lighting, 1, 1, kFirst},
    {"Varn_EnableAlphaBlend", F_enable_alphablend, 1, 0, kFirst},
    {"draw_enable_alphablend", F_enable_alphablend, 1, 0, kFirst},
};

constexpr BuiltinWhen kSecond = BuiltinWhen::SecondGeneration;

// The define, enable and set entries reuse the functions of the d3d_light names, so a change to
// one of them affects both generations. The three queries, draw_light_get_ambient, draw_light_get
// and draw_get_lighting, are published only here.
const BuiltinTableEntry kDrawLights[] = {
    {"draw_light_define_ambient", F_light_define_ambient, 1, 1, kSecond},
    {"draw_light_define_direction", F_light_define_direction, 5, 1, kSecond},
    {"draw_light_define_point", F_light_define_point, 6, 1, kSecond},
    {"draw_light_enable", F_light_enable, 2, 1, kSecond},
    {"draw_set_lighting", F_set_lighting, 1, 1, kSecond},
    {"draw_light_get_ambient", F_draw_light_get_ambient, 0, 1, kSecond},
    {"draw_light_get", F_draw_light_get, 1, 1, kSecond},
    {"draw_get_lighting", F_draw_get_lighting, 0, 1, kSecond},
};

}  // namespace

// The three tables have separate entry points, so a caller can register each group on its own. The
// tables are static, so their entries stay valid for the whole run.
void Function_D3DSwitches_Register() { Builtin_RegisterTable(kSwitchesAndPrimitives); }
void Function_D3DModels_Register() { Builtin_RegisterTable(kModelsAndLights); }
void Function_DrawLights_Register() { Builtin_RegisterTable(kDrawLights); }
