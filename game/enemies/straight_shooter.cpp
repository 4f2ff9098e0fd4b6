// obj_straightshot_multi, the straight shooter: two nested diamonds that, after a 100-step spawn,
// roam toward a point offset from the first body, and within 500 pixels of it charge for a little
// over a second (the diamonds close and open again, a shot cue shows) and fire one seeking bullet.
// The edges turn it back in. The first body dies in its outer diamond; the second body (the hard
// body in hard mode) destroys it. It counts itself among the level's live enemies.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "enemies/seekers.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kTriangleFan = 6, kCueShape = 7;
constexpr double kOuter = -45, kInner = -27;

// Corner `angle` of the diamond of size grow + `base` + spawnGrow.
Value CornerX(pvl::Ctx& c, double base, double angle) {
  return Value(c.x()) + c.call(fn::lengthdir_x, {c[iv::grow] + base + c[iv::spawnGrow], angle});
}
Value CornerY(pvl::Ctx& c, double base, double angle) {
  return Value(c.y()) + c.call(fn::lengthdir_y, {c[iv::grow] + base + c[iv::spawnGrow], angle});
}

// The white flash and the burst of both the spawn and the death: particleAmount x 4 particles.
void Flash(pvl::Ctx& c) {
  c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashWall});
  c.with(c[iv::a], [](pvl::Ctx& flash) {
    flash[iv::size] = 30;
    flash[iv::color] = 16777215;
  });
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 32, c[gv::particleAmount] * 4, c[gv::player1Color]});
}

// Whether point (px, py) lies in the outer diamond: the triangle of corners 90, 180 and 270, or
// else the one of corners 0, 90 and 270.
bool InDiamond(pvl::Ctx& c, const Value& px, const Value& py) {
  auto triangle = [&](double a, double b, double d) {
    return bool(
        c.call(fn::point_in_triangle, {px, py, CornerX(c, kOuter, a), CornerY(c, kOuter, a), CornerX(c, kOuter, b),
                                       CornerY(c, kOuter, b), CornerX(c, kOuter, d), CornerY(c, kOuter, d)}));
  };
  return triangle(90, 180, 270) || triangle(0, 90, 270);
}

bool BodyInDiamond(pvl::Ctx& c, ObjectIndex body) {
  if (!c.call(fn::instance_exists, {body})) return false;
  return InDiamond(c, c.of(body, bv::x), c.of(body, bv::y));
}

// The first body's two kill rules (its partner free; or no power-up), then the crush by the second
// body, or the hard body in hard mode.
void Contacts(pvl::Ctx& c) {
  static const Value kActive("active"), kFree("free");  // made once: the step allocates nothing
  if (c.call(fn::instance_exists, {obj::obj_player})) {
    auto hurtable = [&] { return c[gv::gameState] == kActive && c.of(obj::obj_player, iv::stun).Get() == Value(0); };
    const Value partner = c.of(obj::obj_player, iv::player2);
    // The partner by its id's value, whatever kind of number holds it.
    const bool free = bool(c.call(fn::instance_exists, {partner})) && c.of(partner, iv::state).Get() == kFree;
    if (hurtable() && free && BodyInDiamond(c, obj::obj_player)) c.script(code::pvl_Script_player_death);
    if (hurtable() && c.of(obj::obj_player, iv::player2_powerup).Get() == Value(0) && BodyInDiamond(c, obj::obj_player))
      c.script(code::pvl_Script_player_death);
  }
  if (BodyInDiamond(c, c[gv::hard_mode] ? obj::obj_quorrin_2 : obj::obj_player2)) {
    const int32_t pick = c.call(fn::floor, {c.call(fn::random, {4})}).Int();
    c.call(fn::audio_play_sound, {c[iv::sound][pick].Get(), 3, false});
    c.call(fn::instance_destroy);
  }
}

// Roaming: toward the aim point while far; within 500 pixels past 1.8 seconds the charge begins.
// Without a first body there is nothing to aim at: the shooter keeps its heading.
void Roam(pvl::Ctx& c) {
  if (c[iv::grow] > 0) c[iv::grow] -= 1;
  if (c[iv::moveSpeed] < 1.5) c[iv::moveSpeed] += c[iv::move_accel];
  if (!c.call(fn::instance_exists, {c[iv::player]})) return;
  const Value d = c.call(fn::distance_to_object, {c[iv::player]});
  if (d > 500)
    c[bv::direction] = c.call(fn::point_direction, {c.x(), c.y(), c.of(c[iv::player], bv::x) + c[iv::xpos],
                                                    c.of(c[iv::player], bv::y) + c[iv::ypos]});
  if (d < 500 && c[iv::counter] > c[bv::room_speed] * 1.8) {
    c[iv::counter] = 0;
    c[iv::mode] = 1;
  }
}

// The charge: the diamonds swell, the cue shows at 0.9 seconds, the shooter slows to a creep, and
// past a second the seeking bullet leaves its centre.
void Charge(pvl::Ctx& c) {
  c[iv::grow] += 0.4;
  if (c[iv::counter] == c.call(fn::round, {c[bv::room_speed] * 0.9}))
    c.script(code::pvl_Script_enemy_particle_shotcue, {c.x(), c.y(), 25, 1, kCueShape});
  if (c[iv::moveSpeed] > 0) c[iv::moveSpeed] -= c[iv::move_accel] * 4;
  if (!(c[iv::counter] > c[bv::room_speed])) return;
  c[iv::shot] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_projectileSeeking});
  c.with(c[iv::shot], [](pvl::Ctx& b) { b[iv::mode] = 0; });
  c[iv::counter] = 0;
  c[iv::mode] = 0;
}

// The edges, each on its own: a new heading inward, a standstill and the recovery mode.
void Edges(pvl::Ctx& c) {
  auto turn = [&](const Value& heading) {
    c[bv::direction] = heading;
    c[iv::moveSpeed] = 0;
    c[iv::mode] = 2;
    c[iv::counter] = 0;
  };
  if (Value(c.y()) < Value(40)) turn(c.call(fn::random_range, {255, 285}));
  if (Value(c.y()) > c[bv::room_height] - 10) turn(c.call(fn::random_range, {30, 150}));
  if (Value(c.x()) > c[bv::room_width]) turn(c.call(fn::random_range, {150, 230}));
  if (Value(c.x()) < Value(0)) {
    // The arc from 330 degrees through 0 to 40.
    Value heading = c.call(fn::random_range, {330, 400});
    if (heading >= Value(360)) heading = heading - 360;
    turn(heading);
  }
}

void Diamond(pvl::Ctx& c, double base) {
  c.call(fn::draw_primitive_begin, {kTriangleFan});
  for (double angle : {90.0, 180.0, 270.0, 0.0})
    c.call(fn::draw_vertex, {CornerX(c, base, angle), CornerY(c, base, angle)});
  c.call(fn::draw_primitive_end);
}
}  // namespace

QUORRIN_EVENT(pvl_Object_obj_straightshot_multi_Create_0) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c.script(code::pvl_Script_create_enemy);
  c[iv::moveSpeed] = 1;
  c[iv::move_accel] = 0.01;
  seekers::Start(c, 0.3);
  Flash(c);
}

QUORRIN_EVENT(pvl_Object_obj_straightshot_multi_Destroy_0) {
  Flash(c);
  c.script(code::pvl_Script_destroy_enemy);
}

QUORRIN_EVENT(pvl_Object_obj_straightshot_multi_Step_0) {
  static const Value kActive("active");  // made once: the step allocates nothing
  const Value rs = c[bv::room_speed];
  if (c[iv::spawnGrow] > 0) c[iv::spawnGrow] -= c[iv::spawnShrink];
  if (c[iv::counter] >= rs * 15) c[iv::counter] = rs * 5;
  if (c[iv::spawnGrow] > 0) return;
  if (c[gv::gameState] == kActive) {
    c[iv::counter] += 1;
    c[bv::speed] = rs == 120 ? c[iv::moveSpeed].Get() : c[iv::moveSpeed] * 2;
    if (c[iv::mode] == 0) Roam(c);
    if (c[iv::mode] == 1) Charge(c);
    Edges(c);
  }
  if (c[iv::mode] == 2) {
    if (c[iv::moveSpeed] < 1.5) c[iv::moveSpeed] += c[iv::move_accel];
    if (c[iv::counter] > rs) c[iv::mode] = 0;
  }
}

QUORRIN_EVENT(pvl_Object_obj_straightshot_multi_Step_2) { Contacts(c); }

QUORRIN_EVENT(pvl_Object_obj_straightshot_multi_Draw_0) {
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour,
         {c.call(fn::merge_color, {c[gv::seeker_color1], c[gv::seeker_color2], c[iv::colorMerge2]})});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  seekers::Pulse(c, iv::colorMerge2, iv::colorSwitch2);
  Diamond(c, kOuter);
  c.call(fn::draw_set_colour,
         {c.call(fn::merge_color, {c[gv::seeker_color3], c[gv::seeker_color4], c[iv::colorMerge]})});
  seekers::Pulse(c, iv::colorMerge, iv::colorSwitch);
  Diamond(c, kInner);
}
