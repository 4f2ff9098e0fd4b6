// obj_snake_baby, the triangle prince's baby snake, and the colour trail's timeline.
//
// The baby does not steer itself: it sits on a hidden seeking bullet, its leader, and takes its
// direction, while a trail of 120 points eases after its head. Its alarm bursts it into two rings of
// pool bullets; without a leader it fades out. A baby its creator marked leaves a visible seeking
// bullet and a sound behind.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "content/Game_Timelines.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kHead = 5, kLineStrip = 3, kTriangleStrip = 5, kReleaseSound = 23;

// The rear corner of the head triangle at `turn` degrees from the direction, `reach` pixels away.
Value CornerX(pvl::Ctx& c, const Value& reach, double turn) {
  return c.x() + c.call(fn::lengthdir_x, {reach, c[bv::direction] + turn});
}
Value CornerY(pvl::Ctx& c, const Value& reach, double turn) {
  return c.y() + c.call(fn::lengthdir_y, {reach, c[bv::direction] + turn});
}
}  // namespace

QUORRIN_EVENT(pvl_Object_obj_snake_baby_Create_0) {
  c[iv::maxCoords] = 120;
  c[iv::side_length] = 12;
  const int32_t points = Value(c[iv::maxCoords]).Int();
  for (int32_t k = 0; k < points; ++k) {
    c[iv::trail_pos_x][k] = c.x();
    c[iv::trail_pos_y][k] = c.y();
  }
  c[iv::alpha] = 1;
  c[iv::spawn] = 0;
  c[iv::lerpAmt] = Value(40) / c[bv::room_speed];
  c[iv::projectile] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_projectileSeeking});
  const Value life = c[bv::room_speed] * 3.2;
  c.with(c[iv::projectile], [&](pvl::Ctx& leader) {
    leader[bv::visible] = false;
    leader[iv::trail_draw] = 0;
    leader[iv::mode] = 1;
    leader[iv::maxSpeed] = 1.2;
    leader.at(bv::alarm, 0) = life;
  });
  c[bv::visible] = true;
  c.with(c[iv::projectile], [](pvl::Ctx& leader) {
    leader[bv::direction] = leader.call(fn::random, {360});
    leader[bv::image_angle] = leader.call(fn::random, {360});
  });
}

QUORRIN_EVENT(pvl_Object_obj_snake_baby_Step_0) {
  const bool led = bool(c.call(fn::instance_exists, {c[iv::projectile]}));
  if (led) {
    c[bv::x] = c.of(c[iv::projectile], bv::x);
    c[bv::y] = c.of(c[iv::projectile], bv::y);
  } else if (c[iv::alpha] > 0) {
    c[iv::alpha] -= 0.025;
  } else {
    c.call(fn::instance_destroy);
  }
  if (c.call(fn::instance_exists, {c[iv::projectile]})) c[bv::direction] = c.of(c[iv::projectile], bv::direction);
  const int32_t points = Value(c[iv::maxCoords]).Int();
  if (points <= kHead) return;
  pvl::Reals tx(c.self(), iv::trail_pos_x, points), ty(c.self(), iv::trail_pos_y, points);
  tx.Set(kHead, c.x());
  ty.Set(kHead, c.y());
  const double amount = Value(c[iv::lerpAmt]).Real();
  for (int32_t k = kHead + 1; k < points; ++k) {
    tx.Set(k, tx.Get(k) + (tx.Get(k - 1) - tx.Get(k)) * amount);
    ty.Set(k, ty.Get(k) + (ty.Get(k - 1) - ty.Get(k)) * amount);
  }
}

// The burst: eight bullets and thirteen small ones around the baby.
QUORRIN_EVENT(pvl_Object_obj_snake_baby_Alarm_0) {
  for (int32_t i = 0; i < 8; ++i) c.script(code::pvl_Script_projectile_spawn, {c.x(), c.y(), 0.25, i / 8.0 * 360});
  for (int32_t i = 0; i < 13; ++i)
    c.script(code::pvl_Script_projectile_spawn_small, {c.x(), c.y(), 0.2, i / 13.0 * 360});
  c.call(fn::instance_destroy);
}

QUORRIN_EVENT(pvl_Object_obj_snake_baby_Destroy_0) {
  if (!c[iv::spawn]) return;
  if (!(c.call(fn::audio_is_playing, {kReleaseSound}) > 0.5)) c.call(fn::audio_play_sound, {kReleaseSound, 20, false});
  const Value seeker = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_projectileSeeking});
  c.with(seeker, [](pvl::Ctx& bullet) { bullet[iv::mode] = 1; });
}

// The trail from the head, the filled head triangle and its outline.
QUORRIN_EVENT(pvl_Object_obj_snake_baby_Draw_0) {
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  const int32_t points = Value(c[iv::maxCoords]).Int();
  for (int32_t k = kHead + 1; k < points; ++k)
    c.call(fn::draw_line,
           {c[iv::trail_pos_x][k - 1], c[iv::trail_pos_y][k - 1], c[iv::trail_pos_x][k], c[iv::trail_pos_y][k]});
  const Value side = c[iv::side_length];
  c.call(fn::draw_primitive_begin, {kTriangleStrip});
  c.call(fn::draw_vertex, {c.x(), c.y()});
  c.call(fn::draw_vertex, {CornerX(c, side, 150), CornerY(c, side, 150)});
  c.call(fn::draw_vertex, {CornerX(c, side, 210), CornerY(c, side, 210)});
  c.call(fn::draw_primitive_end);
  c.call(fn::draw_primitive_begin, {kLineStrip});
  c[iv::random_grow] = 0;
  const Value reach = side + c[iv::random_grow];
  c.call(fn::draw_vertex, {c.x(), c.y()});
  c.call(fn::draw_vertex, {CornerX(c, reach, 150), CornerY(c, reach, 150)});
  c.call(fn::draw_vertex, {CornerX(c, reach, 210), CornerY(c, reach, 210)});
  c.call(fn::draw_vertex, {c.x(), c.y()});
  c.call(fn::draw_primitive_end);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// ---- timeline_colorTrail: white, the wall colour, a flicker of yellows, the first body's colour ----

#define QUORRIN_MOMENT(n, colour)                                                  \
  void code::Timeline_timeline_colorTrail_##n(CInstance* self, CInstance* other) { \
    pvl::Ctx c(__func__, self, other);                                             \
    c[iv::color] = colour;                                                         \
  }

namespace {
Value Rgb(pvl::Ctx& c, int32_t r, int32_t g, int32_t b) { return c.call(fn::make_colour_rgb, {r, g, b}); }
}  // namespace

QUORRIN_MOMENT(0, 16777215)
QUORRIN_MOMENT(1, c[gv::wallColor])
QUORRIN_MOMENT(2, Rgb(c, 244, 244, 155))
QUORRIN_MOMENT(3, Rgb(c, 243, 189, 24))
QUORRIN_MOMENT(4, Rgb(c, 241, 241, 116))
QUORRIN_MOMENT(5, Rgb(c, 213, 213, 21))
QUORRIN_MOMENT(6, Rgb(c, 239, 239, 97))
QUORRIN_MOMENT(7, Rgb(c, 213, 213, 21))
QUORRIN_MOMENT(8, Rgb(c, 237, 237, 73))
QUORRIN_MOMENT(9, Rgb(c, 227, 227, 23))
QUORRIN_MOMENT(10, Rgb(c, 236, 236, 62))
QUORRIN_MOMENT(11, c[gv::player1Color])

#undef QUORRIN_MOMENT

// The dotted trail of the trail test room runs the colour trail once.
void code::pvl_RoomCC_room_trail_test_190001_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::timeline_index] = tl::timeline_colorTrail;
  c[bv::timeline_position] = 0;
  c[bv::timeline_speed] = 1;
  c[bv::timeline_loop] = false;
  c[bv::timeline_running] = true;
}

// The first baby of the baby test room is set off as the triangle prince sets off its babies (it
// bursts after 2 seconds, its leader heads for a point 500 pixels away) and is marked besides, which
// the prince's babies are not: its end leaves a seeker.
void code::pvl_RoomCC_room_baby_test_190002_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::spawn] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 2;
  const Value tx = c.x() + 500, ty = c.y();
  c.with(c[iv::projectile], [&](pvl::Ctx& leader) {
    leader[iv::target] = 1;
    leader[iv::target_x] = tx;
    leader[iv::target_y] = ty;
  });
}
