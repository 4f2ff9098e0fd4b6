// Walls and lines that rooms place as instances.
//
// The four triangular walls (obj_tri_down_multi, obj_tri_up_multi, obj_tri_left_multi,
// obj_tri_right_multi) under obj_wallParent_multi: hidden and unpainted at first; a body touching one
// while its layer is active paints it once (sound, burst, shown, both owners' counts lowered); drawn
// as a filled triangle and its outline, with a pop after the paint and a swelling destroy animation.
// obj_divider, a line through the room's centre that gamepad 0's fourth face button turns a quarter
// turn at a time; obj_quadrant_boundary, the fixed cross that splits the room; obj_rail_wall, the
// breakable block of a wall group that a rail rider breaks once it is armed.
#include <cmath>
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/wall_links.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kLineStrip = 3, kTriangleStrip = 5;
constexpr int32_t kFaceButton4 = 32772, kRailRider = 332, kBreakSound = 155;
constexpr double kPi = 3.14159265358979323846;

// ---- Triangular walls ----

enum class Member { Down, Up, Left, Right };

struct Point {
  double x, y;
};

struct Corners {
  Point p, q, r;
};

// A corner at `degrees` and distance `length` from (x, y) (y pointing down). The direction constants
// are single precision.
Point Corner(double x, double y, double length, float degrees) {
  const double a = double(degrees) * kPi / 180;
  return {x + length * std::cos(a), y - length * std::sin(a)};
}

// The member's triangle with growth g: the body (pop = false) or the pop triangle (pop = true).
Corners Triangle(Member m, double x, double y, double side, double g, bool pop) {
  const double l = side + g;
  switch (m) {
    case Member::Down:
      return {{x, y + g / 3}, Corner(x, y, l, 63.44f), Corner(x, y, l, 116.56f)};
    case Member::Up:
      return {{x, y - g / 3}, Corner(x, y, l, 296.56f), Corner(x, y, l, 243.44f)};
    case Member::Left:
      return pop ? Corners{{x - g / 3, y}, Corner(x, y, l, 30.0f), Corner(x, y, l, 330.0f)}
                 : Corners{{x - g / 3, y}, Corner(x, y, l, 26.56f), Corner(x, y, l, 333.44f)};
    case Member::Right: {
      const Point q = Corner(x, y, l, 26.56f), r = Corner(x, y, l, 333.44f);
      return {{x + g / 3, y}, {2 * x - q.x, 2 * y - q.y}, {2 * x - r.x, 2 * y - r.y}};
    }
  }
  return {};
}

void Filled(pvl::Ctx& c, const Corners& t) {
  c.call(fn::draw_primitive_begin, {kTriangleStrip});
  for (const Point& p : {t.p, t.q, t.r}) c.call(fn::draw_vertex, {p.x, p.y});
  c.call(fn::draw_primitive_end);
}

void Outline(pvl::Ctx& c, const Corners& t) {
  c.call(fn::draw_primitive_begin, {kLineStrip});
  for (const Point& p : {t.p, t.q, t.r, t.p}) c.call(fn::draw_vertex, {p.x, p.y});
  c.call(fn::draw_primitive_end);
}

// The centre of the wall's sprite box, where its bursts start.
double BoxX(pvl::Ctx& c) { return c.x() + c[bv::sprite_width].Real() / 2; }
double BoxY(pvl::Ctx& c) { return c.y() + c[bv::sprite_height].Real() / 2; }

void CreateTriangle(pvl::Ctx& c) {
  c.call(fn::event_inherited);
  c[iv::side_length] = 45;
  c[iv::painted] = 0;
  c[iv::grow] = 0;
  c[iv::grow_rate] = 5;
  c[iv::grow_max] = 40;
  c[iv::grow_done] = 0;
  c[iv::destroy_anim] = 0;
  c[bv::visible] = false;
  c[iv::drawn] = 0;
  c[iv::painted] = 0;
}

// A body's touch paints the wall once while its layer is active, shows it and counts it off its
// layer and its group. The layer test is action_if_variable's equality: a layer owner whose state is
// no text (an owner that is no instance reads undefined) is the runtime's "Cannot compare arguments."
// and counts as not active. A group that is no instance keeps no count.
void PaintTriangle(pvl::Ctx& c) {
  if (!c.call(fn::action_if_variable, {c.of(c[iv::layerID], iv::state), "active", 0})) return;
  if (!(c[iv::painted] == Value(0))) return;
  c[iv::painted] = 1;
  c.script(code::pvl_Script_wall_paintSound_hum);
  walls::Particles(c, BoxX(c), BoxY(c));
  c[bv::visible] = true;
  walls::ChangeLinkCount(c, c[iv::layerID], -1);
  walls::ChangeLinkCount(c, c[iv::groupID], -1);
}

// The growth of the down and up triangles' pop and of every destroy animation.
void LerpGrow(pvl::Ctx& c) { c[iv::grow] += c.call(fn::lerp, {c[iv::grow], c[iv::grow_max], 0.02}); }

// The first-draw sound of the down (chance 401 in 1001, pitch 1.5 to 5) and up (501 in 1001, pitch 2
// to 3) triangles: one of sounds 0 to 7.
void FirstDrawSound(pvl::Ctx& c, double chance, double pitchLow, double pitchHigh) {
  if (!(c[bv::visible].Get().Int() > 0) || c[iv::drawn]) return;
  c[iv::drawn] = 1;
  if (!(c.call(fn::irandom, {1000}) <= Value(chance))) return;
  const Value sound = c.call(fn::irandom, {7});
  c.call(fn::audio_sound_pitch, {sound, c.call(fn::random_range, {pitchLow, pitchHigh})});
  c.call(fn::audio_play_sound, {sound, 5, false});
}

void DrawTriangle(pvl::Ctx& c, Member m) {
  const bool painted = c[iv::painted].Get().Int() >= 1;
  c.call(fn::draw_set_colour, {(c[iv::painted] ? c[gv::wallPaintedColor] : c[gv::wallColor]).Get().Int()});
  c.call(fn::draw_set_alpha, {1});
  const double x = c.x(), y = c.y(), side = c[iv::side_length].Real();
  const double g = c[iv::grow].Real();
  if (!(c[gv::outline_walls] && !painted)) Filled(c, Triangle(m, x, y, side, m == Member::Right ? 0 : g, false));
  Outline(c, Triangle(m, x, y, side, g, false));
  const bool lerpPop = m == Member::Down || m == Member::Up;
  if (c[iv::painted].Get().Int() > 0 && !c[iv::grow_done]) {
    Filled(c, Triangle(m, x, y, side, c[iv::grow].Real(), true));
    if (lerpPop)
      LerpGrow(c);
    else
      c[iv::grow] += c[iv::grow_rate];
    if (c[iv::grow] > c[iv::grow_max]) {
      c[iv::grow_done] = 1;
      c[iv::grow] = 0;
    }
  }
  if (c[iv::destroy_anim]) {
    Filled(c, Triangle(m, x, y, side, c[iv::grow].Real(), true));
    LerpGrow(c);
    if (c[iv::grow] > c[iv::grow_max]) c.call(fn::instance_destroy);
  }
  if (m == Member::Down) FirstDrawSound(c, 400, 1.5, 5);
  if (m == Member::Up) FirstDrawSound(c, 500, 2, 3);
}

// The pitch ratios of the rail wall's break sound (5/3 twice).
constexpr double kBreakPitches[] = {
    1, 1.125, 1.2, 1.25, 1.33333333333333, 1.5, 1.66666666666667, 1.6, 1.77777777777778, 1.66666666666667, 2};

}  // namespace

#define QUORRIN_TRIANGLE(object, member)                                                    \
  QUORRIN_EVENT(pvl_Object_##object##_Create_0) { CreateTriangle(c); }                      \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_0) { c.call(fn::event_inherited); }             \
  QUORRIN_EVENT(pvl_Object_##object##_Step_0) { c.call(fn::event_inherited); }              \
  QUORRIN_EVENT(pvl_Object_##object##_Collision_152) { PaintTriangle(c); }                  \
  QUORRIN_EVENT(pvl_Object_##object##_Destroy_0) { walls::Particles(c, BoxX(c), BoxY(c)); } \
  QUORRIN_EVENT(pvl_Object_##object##_Draw_0) { DrawTriangle(c, member); }

QUORRIN_TRIANGLE(obj_tri_down_multi, Member::Down)
QUORRIN_TRIANGLE(obj_tri_up_multi, Member::Up)
QUORRIN_TRIANGLE(obj_tri_left_multi, Member::Left)
QUORRIN_TRIANGLE(obj_tri_right_multi, Member::Right)

#undef QUORRIN_TRIANGLE

// ---- obj_divider ----

// The line starts upright at the room's centre, faded out and at rest.
QUORRIN_EVENT(pvl_Object_obj_divider_Create_0) {
  c[iv::time_to_rot] = c[bv::room_speed] * 2;
  c[iv::rot] = Value(90) / c[iv::time_to_rot];
  c[bv::direction] = 90;
  c[bv::image_angle] = c[bv::direction];
  c[bv::x] = c[bv::room_width] / 2;
  c[bv::y] = c[bv::room_height] / 2;
  c[iv::length] = c[bv::room_width];
  c[iv::alpha] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 20;
  c[iv::num] = 0;
  c[iv::goal_max] = 4;
  c[iv::rot_goal][0] = 90;
  c[iv::rot_goal][1] = 180;
  c[iv::rot_goal][2] = 270;
  c[iv::rot_goal][3] = 0;
  c[iv::rotating] = 0;
}

// The end of a quarter turn: the line snaps to its goal.
QUORRIN_EVENT(pvl_Object_obj_divider_Alarm_0) {
  c[iv::rotating] = 0;
  c[bv::direction] = c[iv::rot_goal][c[iv::num].Get().Int()].Get();
}

QUORRIN_EVENT(pvl_Object_obj_divider_Step_0) {
  if (c[gv::gameState] == "complete") {
    if (c[iv::alpha] > 0) c[iv::alpha] -= 0.01;
  } else if (c[iv::alpha] < 1) {
    c[iv::alpha] += 0.01;
  }
  if (c[iv::rotating]) {
    c[bv::direction] += c[iv::rot];
    c[bv::image_angle] = c[bv::direction];
  } else if (c.call(fn::gamepad_button_check_pressed, {0, kFaceButton4})) {
    c[iv::rotating] = 1;
    c.at(bv::alarm, 0) = c[iv::time_to_rot];
    if (c[iv::num] < c[iv::goal_max] - 1)
      c[iv::num] += 1;
    else
      c[iv::num] = 0;
  }
}

QUORRIN_EVENT(pvl_Object_obj_divider_Draw_0) {
  c.call(fn::draw_set_colour, {c[gv::bulletColor]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  const Value length = c[iv::length], heading = c[bv::direction];
  const Value back = heading - 180;
  c.call(fn::draw_line_width,
         {c.x() + c.call(fn::lengthdir_x, {length, heading}), c.y() + c.call(fn::lengthdir_y, {length, heading}),
          c.x() + c.call(fn::lengthdir_x, {length, back}), c.y() + c.call(fn::lengthdir_y, {length, back}), 4});
}

// ---- obj_quadrant_boundary ----

QUORRIN_EVENT(pvl_Object_obj_quadrant_boundary_Create_0) { c[bv::visible] = true; }

QUORRIN_EVENT(pvl_Object_obj_quadrant_boundary_Draw_0) {
  c.call(fn::draw_set_colour, {c[gv::turretBaseColor]});
  c.call(fn::draw_set_alpha, {1});
  const Value w = c[bv::room_width], h = c[bv::room_height];
  c.call(fn::draw_line_width, {0, h * 0.5, w, h * 0.5, 16});
  c.call(fn::draw_line_width, {w * 0.5, 0, w * 0.5, h, 16});
}

// ---- obj_rail_wall ----

QUORRIN_EVENT(pvl_Object_obj_rail_wall_Create_0) {
  c[iv::armed] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 5;
  c[iv::spawn_spot] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_rail_wall_Alarm_0) { c[iv::armed] = 1; }

// Once armed, a rail rider's box within 32 pixels of the block's middle breaks it.
QUORRIN_EVENT(pvl_Object_obj_rail_wall_Step_0) {
  if (!c[iv::armed]) return;
  const Value rider =
      c.call(fn::collision_circle, {c.x() + c[bv::sprite_width].Real() * 0.5, c.y() + c[bv::sprite_height].Real() * 0.5,
                                    32, kRailRider, false, true});
  if (rider > Value(0.5)) c.call(fn::instance_destroy);
}

QUORRIN_EVENT(pvl_Object_obj_rail_wall_Destroy_0) {
  c.script(code::pvl_Script_enemy_wall_destroy_logic);
  c[iv::snd] = c.call(fn::audio_play_sound, {kBreakSound, 5, false});
  c.call(fn::audio_sound_pitch,
         {c[iv::snd], c.call(fn::choose, {kBreakPitches[0], kBreakPitches[1], kBreakPitches[2], kBreakPitches[3],
                                          kBreakPitches[4], kBreakPitches[5], kBreakPitches[6], kBreakPitches[7],
                                          kBreakPitches[8], kBreakPitches[9], kBreakPitches[10]})});
}
