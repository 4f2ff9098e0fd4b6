// obj_pawn_up and obj_pawn_down, the triangle prince's pawns: small triangles the prince places
// every step (it writes the apex `apex_x`, `apex_y`, the side directions and the turn). The first
// body's segments paint a pawn: it lowers the prince's count of pawns to paint, chimes a little
// higher each time, and its outline glides to the prince's centre, morphing there three seconds
// later. A pawn ends itself once no prince is left. The down pawn's painted outline always opens
// downwards.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kChime = 56, kLineStrip = 3, kTriangleStrip = 5;

void Create(pvl::Ctx& c, bool down) {
  c[iv::apex_x] = 0;
  c[iv::apex_y] = 0;
  c[iv::painted_x] = 0;
  c[iv::painted_y] = 0;
  c[iv::side_length] = 0;
  c[iv::angle_1] = 0;
  c[iv::angle_2] = 0;
  c[iv::owner_id] = 0;
  c[iv::painted] = 0;
  if (down) {
    c[iv::paint_angle_1] = 240;
    c[iv::paint_angle_2] = 300;
  }
  c[iv::morphed] = 0;
  c[iv::lerp_amt] = 0.01;
  c[iv::alpha] = 1;
  c[iv::rot] = 0;
}

void Step(pvl::Ctx& c) {
  c[bv::x] = c[iv::apex_x];
  c[bv::y] = c[iv::apex_y];
  if (!c[iv::painted]) {
    c[iv::painted_x] = c[iv::apex_x];
    c[iv::painted_y] = c[iv::apex_y];
  }
}

// The first touch of a body segment paints the pawn; later touches do nothing.
void Touched(pvl::Ctx& c) {
  if (c[iv::painted]) return;
  const Value prince = c[iv::owner_id];
  const bool owned = bool(c.call(fn::instance_exists, {prince}));
  if (owned) c.of(prince, iv::collision_mask) = c.of(prince, iv::collision_mask).Get() - 1;
  c[iv::painted] = 1;
  const Value chime = c.call(fn::audio_play_sound, {kChime, 5, false});
  if (owned) {
    c.of(prince, iv::pitch) = c.of(prince, iv::pitch).Get() + c.call(fn::random_range, {0.02, 0.1});
    c.call(fn::audio_sound_pitch, {chime, c.of(prince, iv::pitch).Get()});
  }
  for (int32_t k = 0; k < 8; ++k)
    c.call(fn::instance_create,
           {c.x() + c[bv::sprite_width] / 2, c.y() + c[bv::sprite_height] / 2, obj::obj_wallParticles});
  c.at(bv::alarm, 0) = c[bv::room_speed] * 3;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 2;
}

void Vertex(pvl::Ctx& c, const Value& x, const Value& y, const Value& len, const Value& angle) {
  c.call(fn::draw_vertex, {x + c.call(fn::lengthdir_x, {len, angle}), y + c.call(fn::lengthdir_y, {len, angle})});
}

void Draw(pvl::Ctx& c, bool down) {
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  if (!c.call(fn::instance_exists, {obj::obj_triangle_prince_multi})) {
    c.call(fn::instance_destroy);
    return;
  }
  const Value prince = c[iv::owner_id];
  // A pawn whose own prince is gone while another lives on draws nothing of its prince.
  const bool owned = bool(c.call(fn::instance_exists, {prince}));
  const bool painted = bool(c[iv::painted]);
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  const int32_t kind = painted ? kLineStrip : kTriangleStrip;
  const Value len = c[iv::side_length], turn = c.call(fn::radtodeg, {c[iv::rot]});
  if (owned && c.of(prince, iv::state).Get() == "active") {
    const Value ax = c[iv::apex_x], ay = c[iv::apex_y];
    c.call(fn::draw_primitive_begin, {kind});
    c.call(fn::draw_vertex, {ax, ay});
    Vertex(c, ax, ay, len, c[iv::angle_1] + turn);
    Vertex(c, ax, ay, len, c[iv::angle_2] + turn);
    if (painted) c.call(fn::draw_vertex, {ax, ay});
    c.call(fn::draw_primitive_end);
  }
  if (!painted) return;
  if (owned) {
    const Value tx = c.of(prince, bv::x).Get();
    const Value ty = c.of(prince, bv::y).Get() - c.of(prince, iv::height).Get() * 2 / 3;
    if (c[iv::morphed]) {
      c[iv::painted_x] = tx;
      c[iv::painted_y] = ty;
    } else {
      c[iv::painted_x] = c.call(fn::lerp, {c[iv::painted_x], tx, c[iv::lerp_amt]});
      c[iv::painted_y] = c.call(fn::lerp, {c[iv::painted_y], ty, c[iv::lerp_amt]});
    }
  }
  const Value px = c[iv::painted_x], py = c[iv::painted_y];
  c.call(fn::draw_primitive_begin, {kLineStrip});
  c.call(fn::draw_vertex, {px, py});
  Vertex(c, px, py, len, down ? c[iv::paint_angle_1] : c[iv::angle_1]);
  Vertex(c, px, py, len, down ? c[iv::paint_angle_2] : c[iv::angle_2]);
  c.call(fn::draw_vertex, {px, py});
  c.call(fn::draw_primitive_end);
  if (c[iv::alpha] > 0) c[iv::alpha] -= Value(1) / c[bv::room_speed];
}
}  // namespace

// The six events of a pawn object; the two objects differ only in the down pawn's painted outline.
#define QUORRIN_PAWN_EVENTS(object, down)                                             \
  void code::pvl_Object_##object##_Create_0(CInstance* self, CInstance* other) {      \
    pvl::Ctx c(__func__, self, other);                                                \
    Create(c, down);                                                                  \
  }                                                                                   \
  void code::pvl_Object_##object##_Alarm_0(CInstance* self, CInstance* other) {       \
    pvl::Ctx c(__func__, self, other);                                                \
    c[iv::morphed] = 1;                                                               \
  }                                                                                   \
  void code::pvl_Object_##object##_Alarm_1(CInstance* self, CInstance* other) {       \
    pvl::Ctx c(__func__, self, other);                                                \
    c[iv::lerp_amt] = 0.03;                                                           \
  }                                                                                   \
  void code::pvl_Object_##object##_Step_0(CInstance* self, CInstance* other) {        \
    pvl::Ctx c(__func__, self, other);                                                \
    Step(c);                                                                          \
  }                                                                                   \
  void code::pvl_Object_##object##_Collision_152(CInstance* self, CInstance* other) { \
    pvl::Ctx c(__func__, self, other);                                                \
    Touched(c);                                                                       \
  }                                                                                   \
  void code::pvl_Object_##object##_Draw_0(CInstance* self, CInstance* other) {        \
    pvl::Ctx c(__func__, self, other);                                                \
    Draw(c, down);                                                                    \
  }

QUORRIN_PAWN_EVENTS(obj_pawn_up, false)
QUORRIN_PAWN_EVENTS(obj_pawn_down, true)

#undef QUORRIN_PAWN_EVENTS
