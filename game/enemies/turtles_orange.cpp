// obj_orange_multi, the orange of the data-driven levels: a square centred on its position that the
// first body dies touching and the second body destroys by touching. After a 75-step spawn it flies
// toward a point offset from the first body, stops at a middle distance to show a shot cue and fire
// one seeking bullet, and turns back from the edges of its roaming area.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "enemies/seekers.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kNoone = -4, kRoosterRoom = 64;
constexpr double kWhite = 16777215;

bool InRoosterRoom(pvl::Ctx& c) { return c[bv::room] == kRoosterRoom; }
bool RoosterLevel(pvl::Ctx& c) { return bool(c.call(fn::instance_exists, {obj::obj_control_rooster})); }

// The kill square (half side 30 + grow - spawnGrow around the position) against `object`.
bool InKillSquare(pvl::Ctx& c, const Value& object) {
  const Value half = c[iv::grow] + 30 - c[iv::spawnGrow];
  const Value x = c.x(), y = c.y();
  return c.call(fn::collision_rectangle, {x - half, y - half, x + half, y + half, object, false, true}) != kNoone;
}

// Kill rule A (the body can be hurt and its second body is free) and rule B (the body can be hurt
// and has no power-up), each ending in player_death when the body is in the kill square.
void KillTests(pvl::Ctx& c) {
  const Value target = c[iv::player];
  const bool active = c[gv::gameState] == "active";
  auto hurtable = [&] { return active && c.of(target, iv::stun).Get() == 0; };
  const Value second = c.of(target, iv::player2);
  const bool free =
      hurtable() && bool(c.call(fn::instance_exists, {second})) && c.of(second, iv::state).Get() == "free";
  if (free && InKillSquare(c, target)) c.script(code::pvl_Script_player_death);
  if (hurtable() && c.of(target, iv::player2_powerup).Get() == 0 && InKillSquare(c, target))
    c.script(code::pvl_Script_player_death);
}

// The begin and end steps: the nearest first body as the target, the crush by the second body, the
// kill rules.
void Contacts(pvl::Ctx& c) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (InKillSquare(c, obj::obj_player2)) {
    if (!RoosterLevel(c)) {
      const int32_t pick = c.call(fn::floor, {c.call(fn::random, {4})}).Int();
      c.call(fn::audio_play_sound, {c[iv::sound][pick].Get(), 3, false});
    }
    c.call(fn::instance_destroy);
  }
  if (c.call(fn::instance_exists, {c[iv::player]})) KillTests(c);
}

// The direction toward the chase point beside the target body; a target with no instance stands at
// the origin (its position reads as nothing, which counts as 0).
Value ToChasePoint(pvl::Ctx& c) {
  const Value target = c[iv::player];
  const Value x = c.of(target, bv::x).Real(), y = c.of(target, bv::y).Real();
  return c.call(fn::point_direction, {c.x(), c.y(), x + c[iv::xpos], y + c[iv::ypos]});
}

// The chase by the target's distance. Without a first body the distance is distance_to_object's
// 1000000: the orange speeds up toward the chase point beside the origin.
void Chase(pvl::Ctx& c) {
  if (c[iv::grow] > 0) c[iv::grow] -= 1;
  const Value rs = c[bv::room_speed];
  auto d = [&] { return c.call(fn::distance_to_object, {c[iv::player]}); };
  if (d() > 800) {
    c[iv::moveSpeed] = 2;
    c[bv::direction] = ToChasePoint(c);
  }
  if (d() < 500 && d() > 250 && c[iv::counter] > rs * 1.8) {
    c[iv::counter] = 0;
    c[iv::mode] = 1;
  }
  if (d() <= 250 && c[iv::counter] > rs) {
    c[iv::counter] = 0;
    c[bv::direction] = ToChasePoint(c);
    c[iv::moveSpeed] = 1.5;
  }
}

// The shot cue: the orange stands and swells, shows the cue at 0.9 seconds and fires one seeking
// bullet past a second.
void Cue(pvl::Ctx& c) {
  c[iv::grow] += 0.2;
  c[iv::moveSpeed] = 0;
  if (c[iv::counter] == c.call(fn::round, {c[bv::room_speed] * 0.9}))
    c.script(code::pvl_Script_enemy_particle_shotcue, {c.x(), c.y(), 45, 1, 0});
  if (!(c[iv::counter] > c[bv::room_speed])) return;
  const Value bullet = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_projectileSeeking});
  c.with(bullet, [](pvl::Ctx& b) { b[iv::mode] = 1; });
  c[iv::counter] = 0;
  c[iv::mode] = 0;
}

// The roaming area (the room, or view 0 when it does not follow the camera) and the turns back in.
void EdgeRetreat(pvl::Ctx& c) {
  c[iv::y_min] = 40;
  c[iv::y_max] = c[bv::room_height] - 10;
  c[iv::x_max] = c[bv::room_width];
  c[iv::x_min] = 0;
  if (Value(c.at(bv::view_object, 0)) != Value(obj::obj_player_camera)) {
    const Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
    c[iv::y_min] = vy + 40;
    c[iv::y_max] = vy + c.at(bv::view_hview, 0) - 10;
    c[iv::x_max] = vx + c.at(bv::view_wview, 0);
    c[iv::x_min] = vx;
  }
  auto retreat = [&](double from, double to, bool thisStepOnly) {
    c[bv::direction] = c.call(fn::random_range, {from, to});
    if (thisStepOnly)
      c[bv::speed] = 1.5;
    else
      c[iv::moveSpeed] = 1.5;
    c[iv::mode] = 2;
    c[iv::counter] = 0;
  };
  if (Value(c.y()) < c[iv::y_min]) retreat(240, 280, true);
  if (Value(c.y()) > c[iv::y_max]) retreat(20, 160, false);
  if (Value(c.x()) > c[iv::x_max]) retreat(110, 250, false);
  if (Value(c.x()) < c[iv::x_min]) retreat(290, 430, false);
}

}  // namespace

QUORRIN_EVENT(pvl_Object_obj_orange_multi_Create_0) {
  if (!InRoosterRoom(c)) c.script(code::pvl_Script_create_enemy);
  c[iv::moveSpeed] = 1;
  seekers::Start(c, 0.4);
  c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashWall});
  c.with(c[iv::a], [](pvl::Ctx& flash) {
    flash[iv::size] = 30;
    flash[iv::color] = kWhite;
  });
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 32, 6, c[gv::player1Color]});
  c[iv::draw] = 1;
}

QUORRIN_EVENT(pvl_Object_obj_orange_multi_Step_1) { Contacts(c); }

QUORRIN_EVENT(pvl_Object_obj_orange_multi_Step_2) { Contacts(c); }

QUORRIN_EVENT(pvl_Object_obj_orange_multi_Step_0) {
  const Value rs = c[bv::room_speed];
  if (c[iv::spawnGrow] > 0) c[iv::spawnGrow] -= c[iv::spawnShrink];
  c[iv::player] = obj::obj_player;
  if (c[iv::counter] > rs * 25) c[iv::counter] = rs * 5;
  if (!(c[iv::spawnGrow] > 0)) {
    if (c[gv::gameState] != "active") {
      c[bv::speed] = 0;
    } else {
      c[iv::counter] += 1;
      c[bv::speed] = rs == 120 ? c[iv::moveSpeed].Get() : c[iv::moveSpeed] * 2;
      if (c[iv::mode] == 0) Chase(c);
      if (c[iv::mode] == 1) Cue(c);
      EdgeRetreat(c);
    }
    if (c[iv::mode] == 2 && c[iv::counter] > rs * 0.7) c[iv::mode] = 0;
  }
  c.script(code::pvl_Script_draw_check_boundaries);
}

QUORRIN_EVENT(pvl_Object_obj_orange_multi_Collision_161) {
  if (c.call(fn::instance_exists, {c[iv::player]})) KillTests(c);
}

QUORRIN_EVENT(pvl_Object_obj_orange_multi_Draw_0) {
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  if (!(c[iv::draw] > 0.5)) return;
  c.call(fn::draw_set_alpha, {1});
  const Value x = c.x(), y = c.y();
  c.call(fn::draw_set_colour,
         {c.call(fn::merge_color, {c[gv::seeker_color1], c[gv::seeker_color2], c[iv::colorMerge2]})});
  seekers::Pulse(c, iv::colorMerge2, iv::colorSwitch2);
  const Value outer = c[iv::grow] + 30 - c[iv::spawnGrow];
  c.call(fn::draw_rectangle, {x - outer, y - outer, x + outer, y + outer, false});
  c.call(fn::draw_set_colour,
         {c.call(fn::merge_color, {c[gv::seeker_color3], c[gv::seeker_color4], c[iv::colorMerge]})});
  seekers::Pulse(c, iv::colorMerge, iv::colorSwitch);
  const Value inner = c[iv::grow] - c[iv::spawnGrow] + 18;
  c.call(fn::draw_rectangle, {x - inner, y - inner, x + inner, y + inner, false});
}

QUORRIN_EVENT(pvl_Object_obj_orange_multi_Destroy_0) {
  c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashWall});
  c.with(c[iv::a], [](pvl::Ctx& flash) {
    flash[iv::size] = 30;
    flash[iv::color] = kWhite;
  });
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 32, 10, c[gv::player1Color]});
  if (RoosterLevel(c)) {
    c.with(obj::obj_control_rooster, [](pvl::Ctx& rooster) { rooster[iv::total_rooster_enemies] -= 1; });
    c[iv::b] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
    c.with(c[iv::b], [](pvl::Ctx& shake) {
      shake.at(bv::alarm, 0) = 8;
      shake[iv::shakeAmt] = 7;
    });
  }
  if (!InRoosterRoom(c)) c.script(code::pvl_Script_destroy_enemy);
}
