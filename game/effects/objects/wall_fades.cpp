// The marks a wall leaves when it is painted, removed or hit: obj_wallFade steps a filled copy of the
// wall's shape through a short colour sequence of the room type, obj_wall_growfade swells an outline
// of the shape while it drifts and fades, and obj_bulletWall jolts a square in the wall colour for a
// few drawn frames.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "effects/effect_shapes.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kSubtract = 3;
// Sets the length of both the colour rows and the step table in obj_wallFade, which are read in
// pairs by the same index.
constexpr int32_t kScheduleLength = 6;

// Red sits in the lowest byte: Rgb(233, 88, 46) is 233 + 22528 + 3014656 = 3037417. Each part must
// stay within 0 to 255, or it spills into the next one.
constexpr int32_t Rgb(int32_t r, int32_t g, int32_t b) { return r + g * 256 + b * 65536; }
constexpr int32_t kWhite = 16777215, kBlack = 0;

// The wall fade's colours per room type; every type without a row of its own takes the first.
struct FadeColours {
  // A row with fewer than six entries would still compile, and the rest would be 0, which is
  // black.
  int32_t col[kScheduleLength];
};
constexpr FadeColours kWarm = {
    {kWhite, Rgb(233, 88, 46), Rgb(244, 244, 155), Rgb(243, 189, 24), Rgb(241, 241, 116), Rgb(213, 213, 21)}};
constexpr FadeColours kGreen = {{Rgb(200, 255, 139), Rgb(49, 153, 139), Rgb(170, 244, 139), Rgb(49, 160, 139),
                                 Rgb(140, 237, 139), Rgb(49, 175, 139)}};
constexpr FadeColours kCrimson = {
    {Rgb(255, 47, 102), Rgb(112, 21, 47), Rgb(242, 45, 97), Rgb(126, 23, 50), Rgb(234, 43, 94), Rgb(144, 27, 58)}};
constexpr FadeColours kRose = {
    {Rgb(255, 54, 111), Rgb(132, 54, 11), Rgb(240, 54, 101), Rgb(142, 54, 17), Rgb(228, 54, 90), Rgb(156, 54, 23)}};
constexpr FadeColours kPink = {
    {Rgb(255, 0, 120), Rgb(200, 0, 80), Rgb(253, 0, 117), Rgb(208, 0, 83), Rgb(251, 0, 114), Rgb(213, 0, 90)}};
constexpr FadeColours kGrey = {
    {kWhite, Rgb(152, 152, 152), Rgb(240, 240, 240), Rgb(162, 162, 162), Rgb(243, 243, 243), Rgb(170, 170, 170)}};
constexpr FadeColours kDark = {
    {kBlack, Rgb(152, 152, 152), Rgb(15, 15, 15), Rgb(102, 102, 102), Rgb(12, 12, 12), Rgb(65, 65, 65)}};

// The rows are constants that live as long as the program, so the returned reference stays valid.
// Types 0 and 4 are among those that fall through to kWarm.
const FadeColours& ColoursOf(int32_t roomType) {
  switch (roomType) {
    case 1:
    case 3:
      return kGreen;
    case 2:
      return kCrimson;
    case 5:
      return kRose;
    case 6:
    case 7:
      return kPink;
    case 8:
      return kGrey;
    case 9:
    case 97:
      return kDark;
    default:
      return kWarm;
  }
}

int32_t RoomType(pvl::Ctx& c) { return c[gv::g_room_type].Get().Int(); }
}  // namespace

// ---- obj_wallFade ----

void code::pvl_Object_obj_wallFade_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::color] = kWhite;
  c[iv::count] = 0;
  c[iv::number] = 4;
  c[iv::active] = 0;
  c[iv::size] = 32;
  for (InstanceSlot corner : {iv::x1, iv::y1, iv::x2, iv::y2}) c[corner] = 0;
  c[iv::shape] = 0;
  for (int32_t i = 0; i < kScheduleLength; ++i) c[iv::num][i] = c[iv::number] * i;
  // Moves the second change from 4 to 7, so the colours start at counts 0, 7, 8, 12, 16 and 20:
  // the first holds for seven steps and the second for one.
  c[iv::num][1] = c[iv::number] + 3;
  // Create runs before the creator can set the shape on the new instance, so the corners are
  // worked out an alarm later, and `active` keeps Draw quiet until then.
  c.at(bv::alarm, 1) = 1;
  const FadeColours& colours = ColoursOf(RoomType(c));
  for (int32_t i = 0; i < kScheduleLength; ++i) c[iv::col][i] = colours.col[i];
  // This has to outlast the last entry of the step table: the sixth colour starts at count 20, so
  // a longer table needs a later alarm.
  c.at(bv::alarm, 0) = 22;
}

void code::pvl_Object_obj_wallFade_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_wallFade_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Set before the shape test, because circles and squares leave through the return below and must
  // be drawn too.
  c[iv::active] = 1;
  const effects::Corners corners = effects::TriangleCorners(c[iv::shape].Real());
  if (!corners.triangle) return;
  c[iv::x1] = c.x() + pvl::LengthdirX(45, corners.a);
  c[iv::y1] = c.y() + pvl::LengthdirY(45, corners.a);
  c[iv::x2] = c.x() + pvl::LengthdirX(45, corners.b);
  c[iv::y2] = c.y() + pvl::LengthdirY(45, corners.b);
}

void code::pvl_Object_obj_wallFade_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The count starts at 0 and rises by 1 after the comparison, so it meets every entry exactly;
  // between entries the colour stays as it was. If two entries were equal, the later one would
  // win.
  for (int32_t i = 0; i < kScheduleLength; ++i)
    if (c[iv::count].Get() == c[iv::num].Get().At(i)) c[iv::color] = c[iv::col].Get().At(i);
  c[iv::count] += 1;
}

void code::pvl_Object_obj_wallFade_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::active]) return;
  const int32_t type = RoomType(c);
  if (type == 0) c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  if (type == 3) c.call(fn::draw_set_blend_mode, {kSubtract});
  c.call(fn::draw_set_colour, {c[iv::color]});
  const double x = c.x(), y = c.y();
  const pvl::Value shape = c[iv::shape];
  // The position means something different per shape: the centre of a circle, the shared corner of
  // a triangle, but the top left corner of a square. obj_wall_growfade centres its square instead,
  // so the two need different positions for the same wall.
  if (shape == 1 || shape == 2) {
    c.call(fn::draw_circle, {x, y, shape == 1 ? 32 : 64, false});
  } else if (effects::TriangleCorners(shape.Real()).triangle) {
    c.call(fn::draw_triangle, {x, y, c[iv::x1], c[iv::y1], c[iv::x2], c[iv::y2], false});
  } else {
    c.call(fn::draw_rectangle, {x, y, x + c[iv::size].Real(), y + c[iv::size].Real(), false});
  }
  // Blend mode is global drawing state, so subtracting has to be undone here or whatever is drawn
  // next would subtract as well.
  if (type == 3) c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// ---- obj_wall_growfade ----

void code::pvl_Object_obj_wall_growfade_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::size] = 16;
  c[iv::grow] = c.call(fn::random, {1.5});
  c[iv::grow_size] = c.call(fn::random_range, {0.2, 0.5});
  c[iv::alpha] = c.call(fn::random_range, {0.8, 1});
  // The random number is a fade time in seconds: 2 seconds at a room speed of 60 gives 1 / 120 a
  // step. Step takes this rate as it is or five times over.
  c[iv::alpha_fade] = pvl::Value(1) / (c.call(fn::random_range, {0.5, 5}) * c[bv::room_speed]);
  c[iv::color] = c[gv::player1Color];
  c[iv::shape] = 0;
  c[iv::active] = 0;
  c.at(bv::alarm, 1) = 1;
  c[bv::direction] = c.call(fn::random, {360});
  c[bv::speed] = c.call(fn::random, {0.5});
  // After 0.7 seconds Alarm_2 cuts the drift to 0.005 pixels a step, which all but stops the
  // outline while it goes on growing and fading.
  c.at(bv::alarm, 2) = c[bv::room_speed] * 0.7;
  c[iv::angle1] = 0;
  c[iv::angle2] = 0;
}

void code::pvl_Object_obj_wall_growfade_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
  const effects::Corners corners = effects::TriangleCorners(c[iv::shape].Real());
  if (!corners.triangle) return;
  c[iv::angle1] = corners.a;
  c[iv::angle2] = corners.b;
}

void code::pvl_Object_obj_wall_growfade_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::speed] = 0.005;
}

void code::pvl_Object_obj_wall_growfade_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The growth is the square of grow_size, so the range 0.2 to 0.5 means 0.04 to 0.25 pixels a
  // step.
  c[iv::grow] += c[iv::grow_size] * c[iv::grow_size];
  // The existence test comes first so that the state is read only from a controller that is there;
  // a room without one counts as not complete.
  const bool complete = c.call(fn::instance_exists, {obj::obj_level_controller}) &&
                        c.of(obj::obj_level_controller, iv::state).Get() == pvl::Value("complete");
  // Marks linger once the level is complete and go five times faster otherwise: from alpha 1 at 1
  // / 120 a step, about 120 steps against 24.
  c[iv::alpha] -= complete ? c[iv::alpha_fade].Get() : c[iv::alpha_fade] * 5;
  if (c[iv::alpha].Get() < 0) c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_wall_growfade_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::active]) return;
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {c[iv::color]});
  const double x = c.x(), y = c.y(), grow = c[iv::grow].Real(), r = grow + c[iv::size].Real();
  const pvl::Value shape = c[iv::shape];
  // Both circle shapes use the same radius here, so a larger circle needs a larger `size`;
  // obj_wallFade picks its radius from the shape.
  if (shape == 1 || shape == 2) {
    c.call(fn::draw_circle, {x, y, r, true});
    return;
  }
  if (shape == 7) {
    pvl::DrawPrimitiveBegin(effects::kLineStrip);
    effects::DiamondVertices(x, y, r);
    pvl::DrawPrimitiveEnd();
    return;
  }
  // The square is the fallback for every shape that is not a circle, a diamond or a triangle,
  // including the default 0.
  if (!effects::TriangleCorners(shape.Real()).triangle) {
    c.call(fn::draw_rectangle, {x - r, y - r, x + r, y + r, true});
    return;
  }
  // The apex moves away from the base by half the growth, the far corners outward by all of it.
  double ax = x, ay = y;
  const int32_t kind = shape.Int();
  if (kind == 3) ay -= grow / 2;
  if (kind == 4) ay += grow / 2;
  if (kind == 5) ax -= grow / 2;
  if (kind == 6) ax += grow / 2;
  const double a1 = c[iv::angle1].Real(), a2 = c[iv::angle2].Real();
  // The far corners are measured from the instance's position, not from the moved apex: with kind
  // 3 and a growth of 6 the apex rises by 3 and the corners lie 51 away from x, y.
  c.call(fn::draw_triangle, {ax, ay, x + pvl::LengthdirX(45 + grow, a1), y + pvl::LengthdirY(45 + grow, a1),
                             x + pvl::LengthdirX(45 + grow, a2), y + pvl::LengthdirY(45 + grow, a2), true});
}

// ---- obj_bulletWall ----

void code::pvl_Object_obj_bulletWall_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha] = 1;
  c[iv::size] = 16;
  c[iv::grow] = 0;
  c[iv::growRate] = 0.25;
  c[iv::growMax] = 1;
  c[iv::lowRange] = -0.5;
  c[iv::highRange] = 0.5;
  c[bv::hspeed] = c.call(fn::random_range, {c[iv::lowRange], c[iv::highRange]});
  c[bv::vspeed] = c.call(fn::random_range, {c[iv::lowRange], c[iv::highRange]});
}

void code::pvl_Object_obj_bulletWall_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {c[gv::wallColor]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  effects::DrawSquare(c, c[iv::size].Real() + c[iv::grow].Real(), false);
  // Growth happens here after drawing, so the square is drawn at 0, 0.25, 0.5, 0.75 and 1, then
  // 1.25 passes the bound and ends it after five draws. Its half side goes from 16 to 17.
  c[iv::grow] += c[iv::growRate];
  if (c[iv::grow].Get() > c[iv::growMax].Get()) c.call(fn::instance_destroy);
}
