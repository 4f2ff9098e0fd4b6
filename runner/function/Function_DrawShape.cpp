// Shape, pixel and primitive builtins: each reads its arguments in order and calls one drawing core.
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_Graphics.h"
#include "graphics/Graphics_Colour.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Window.h"
#include "path/Path_Main.h"
#include "room/Room_RunState.h"

namespace {

constexpr float kDefaultCornerRadius = 10.0f;

uint32_t Colour(RValue* args, int i) { return uint32_t(Arg_GetInt32(args, i)); }

// The outline rule of the builtins that read it as a float: any value above 0.
bool FloatOutline(RValue* args, int i) { return Arg_GetFloat(args, i) > 0.0f; }

void F_draw_point(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[2];
  Arg_GetFloats(args, 0, 2, p);
  GR_Draw_Point(p[0], p[1]);
}

void F_draw_point_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[2];
  Arg_GetFloats(args, 0, 2, p);
  GR_Draw_Point_Colour(p[0], p[1], Colour(args, 2));
}

void F_draw_line(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  GR_Draw_Line(p[0], p[1], p[2], p[3]);
}

void F_draw_line_width(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[5];
  Arg_GetFloats(args, 0, 5, p);
  GR_Draw_Line_Width(p[0], p[1], p[2], p[3], p[4]);
}

void F_draw_line_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  const uint32_t c1 = Colour(args, 4);
  GR_Draw_Line_Colour(p[0], p[1], p[2], p[3], c1, Colour(args, 5));
}

void F_draw_line_width_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[5];
  Arg_GetFloats(args, 0, 5, p);
  const uint32_t c1 = Colour(args, 5);
  GR_Draw_Line_Width_Colour(p[0], p[1], p[2], p[3], p[4], c1, Colour(args, 6));
}

void F_draw_rectangle(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  GR_Draw_Rectangle(p[0], p[1], p[2], p[3], Arg_GetBool(args, 4));
}

void F_draw_rectangle_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = Colour(args, 4 + i);
  GR_Draw_Rectangle_Colour(p[0], p[1], p[2], p[3], c[0], c[1], c[2], c[3], Arg_GetBool(args, 8));
}

void F_draw_roundrect(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  GR_Draw_RoundRect(p[0], p[1], p[2], p[3], kDefaultCornerRadius, kDefaultCornerRadius, Arg_GetBool(args, 4));
}

void F_draw_roundrect_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[6];
  Arg_GetFloats(args, 0, 6, p);
  GR_Draw_RoundRect(p[0], p[1], p[2], p[3], p[4], p[5], FloatOutline(args, 6));
}

void F_draw_roundrect_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  const uint32_t c1 = Colour(args, 4), c2 = Colour(args, 5);
  GR_Draw_RoundRect_Colour(p[0], p[1], p[2], p[3], kDefaultCornerRadius, kDefaultCornerRadius, c1, c2,
                           Arg_GetBool(args, 6));
}

void F_draw_roundrect_colour_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[6];
  Arg_GetFloats(args, 0, 6, p);
  const uint32_t c1 = Colour(args, 6), c2 = Colour(args, 7);
  GR_Draw_RoundRect_Colour(p[0], p[1], p[2], p[3], p[4], p[5], c1, c2, Arg_GetBool(args, 8));
}

void F_draw_triangle(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[6];
  Arg_GetFloats(args, 0, 6, p);
  GR_Draw_Triangle(p[0], p[1], p[2], p[3], p[4], p[5], FloatOutline(args, 6));
}

void F_draw_triangle_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[6];
  Arg_GetFloats(args, 0, 6, p);
  uint32_t c[3];
  for (int i = 0; i < 3; ++i) c[i] = Colour(args, 6 + i);
  GR_Draw_Triangle_Colour(p[0], p[1], p[2], p[3], p[4], p[5], c[0], c[1], c[2], Arg_GetBool(args, 9));
}

void F_draw_circle(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[3];
  Arg_GetFloats(args, 0, 3, p);
  GR_Draw_Circle(p[0], p[1], p[2], Arg_GetBool(args, 3));
}

void F_draw_circle_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[3];
  Arg_GetFloats(args, 0, 3, p);
  const uint32_t c1 = Colour(args, 3), c2 = Colour(args, 4);
  GR_Draw_Circle_Colour(p[0], p[1], p[2], c1, c2, Arg_GetBool(args, 5));
}

void F_draw_ellipse(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  GR_Draw_Ellipse(p[0], p[1], p[2], p[3], Arg_GetBool(args, 4));
}

void F_draw_ellipse_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  const uint32_t c1 = Colour(args, 4), c2 = Colour(args, 5);
  GR_Draw_Ellipse_Colour(p[0], p[1], p[2], p[3], c1, c2, Arg_GetBool(args, 6));
}

void F_draw_arrow(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[5];
  Arg_GetFloats(args, 0, 5, p);
  GR_Draw_Arrow(p[0], p[1], p[2], p[3], p[4]);
}

void F_draw_button(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  GR_Draw_Button(p[0], p[1], p[2], p[3], Arg_GetBool(args, 4));
}

void F_draw_healthbar(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[5];
  Arg_GetFloats(args, 0, 5, p);
  const int32_t back = Arg_GetInt32(args, 5), low = Arg_GetInt32(args, 6), high = Arg_GetInt32(args, 7);
  const int32_t direction = Arg_GetInt32(args, 8);
  const bool showBack = Arg_GetBool(args, 9), showBorder = Arg_GetBool(args, 10);
  const uint32_t middle = uint32_t(MergeColour(low, high, 0.5f));
  GR_Draw_Healthbar(p[0], p[1], p[2], p[3], p[4], uint32_t(back), uint32_t(low), middle, uint32_t(high), direction,
                    showBack, showBorder);
}

void F_draw_path(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t path = Arg_GetInt32(args, 0);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  const bool absolute = Arg_GetBool(args, 3);
  if (!Path_Exists(path)) {
    Error_Report("Trying to drawn non-existing path.", false);
    return;
  }
  // Drawn where it lies when absolute; otherwise moved to start at (x, y).
  Path_Draw(path, absolute ? 0.0f : x, absolute ? 0.0f : y, absolute);
}

// The pixel word under a room position, through the view being drawn (view 0 outside the view loop).
uint32_t PixelUnder(RValue* args) {
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  int32_t wx = 0, wy = 0;
  GR_Window_Room_To_Window(uint32_t(RunState_CurrentView), x, y, &wx, &wy);
  return GR_Screen_Get_Pixel(wx, wy);
}

void F_draw_getpixel(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, PixelUnder(args) & 0xFFFFFFu);
}

void F_draw_getpixel_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, PixelUnder(args));
}

void F_draw_primitive_begin(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  GR_Draw_Primitive_Begin(Arg_GetInt32(args, 0), -1);
}

// The texture is checked by the core: -1, a texture id in use or a live page-entry handle, else
// "Illegal texture supplied." and no primitive is begun.
void F_draw_primitive_begin_texture(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const int32_t kind = Arg_GetInt32(args, 0);
  GR_Draw_Primitive_Begin(kind, int64_t(Arg_GetPtrOrInt(args, 1)));
}

void F_draw_primitive_end(RValue&, CInstance*, CInstance*, int32_t, RValue*) { GR_Draw_Primitive_End(); }

void F_draw_vertex(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[2];
  Arg_GetFloats(args, 0, 2, p);
  GR_Draw_Vertex(p[0], p[1]);
}

void F_draw_vertex_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[2];
  Arg_GetFloats(args, 0, 2, p);
  const uint32_t c = Colour(args, 2);
  GR_Draw_Vertex_Colour(p[0], p[1], c, Arg_GetFloat(args, 3));
}

void F_draw_vertex_texture(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  GR_Draw_Vertex_Texture(p[0], p[1], p[2], p[3]);
}

void F_draw_vertex_texture_colour(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float p[4];
  Arg_GetFloats(args, 0, 4, p);
  const uint32_t c = Colour(args, 4);
  GR_Draw_Vertex_Texture_Colour(p[0], p[1], p[2], p[3], c, Arg_GetFloat(args, 5));
}

const BuiltinTableEntry kDrawShapeBuiltins[] = {
    {"draw_point", F_draw_point, 2, 0},
    {"draw_point_colour", F_draw_point_colour, 3, 1},
    {"draw_point_color", F_draw_point_colour, 3, 1},
    {"draw_line", F_draw_line, 4, 0},
    {"draw_line_width", F_draw_line_width, 5, 0},
    {"draw_line_colour", F_draw_line_colour, 6, 1},
    {"draw_line_color", F_draw_line_colour, 6, 1},
    {"draw_line_width_colour", F_draw_line_width_colour, 7, 1},
    {"draw_line_width_color", F_draw_line_width_colour, 7, 1},
    {"draw_rectangle", F_draw_rectangle, 5, 0},
    {"draw_rectangle_colour", F_draw_rectangle_colour, 9, 1},
    {"draw_rectangle_color", F_draw_rectangle_colour, 9, 1},
    {"draw_roundrect", F_draw_roundrect, 5, 0},
    {"draw_roundrect_ext", F_draw_roundrect_ext, 7, 0},
    {"draw_roundrect_colour", F_draw_roundrect_colour, 7, 1},
    {"draw_roundrect_color", F_draw_roundrect_colour, 7, 1},
    {"draw_roundrect_colour_ext", F_draw_roundrect_colour_ext, 9, 1},
    {"draw_roundrect_color_ext", F_draw_roundrect_colour_ext, 9, 1},
    {"draw_triangle", F_draw_triangle, 7, 0},
    {"draw_triangle_colour", F_draw_triangle_colour, 10, 1},
    {"draw_triangle_color", F_draw_triangle_colour, 10, 1},
    {"draw_circle", F_draw_circle, 4, 0},
    {"draw_circle_colour", F_draw_circle_colour, 6, 1},
    {"draw_circle_color", F_draw_circle_colour, 6, 1},
    {"draw_ellipse", F_draw_ellipse, 5, 0},
    {"draw_ellipse_colour", F_draw_ellipse_colour, 7, 1},
    {"draw_ellipse_color", F_draw_ellipse_colour, 7, 1},
    {"draw_arrow", F_draw_arrow, 5, 0},
    {"draw_button", F_draw_button, 5, 0},
    {"draw_healthbar", F_draw_healthbar, 11, 0},
    {"draw_path", F_draw_path, 4, 0},
    {"draw_getpixel", F_draw_getpixel, 2, 0},
    {"draw_getpixel_ext", F_draw_getpixel_ext, 2, 0},
    {"draw_primitive_begin", F_draw_primitive_begin, 1, 1},
    {"draw_primitive_begin_texture", F_draw_primitive_begin_texture, 2, 1},
    {"draw_primitive_end", F_draw_primitive_end, 0, 1},
    {"draw_vertex", F_draw_vertex, 2, 1},
    {"draw_vertex_colour", F_draw_vertex_colour, 4, 1},
    {"draw_vertex_color", F_draw_vertex_colour, 4, 1},
    {"draw_vertex_texture", F_draw_vertex_texture, 4, 1},
    {"draw_vertex_texture_colour", F_draw_vertex_texture_colour, 6, 1},
    {"draw_vertex_texture_color", F_draw_vertex_texture_colour, 6, 1},
};

}  // namespace

void Function_DrawShape_Register() { Builtin_RegisterTable(kDrawShapeBuiltins); }
