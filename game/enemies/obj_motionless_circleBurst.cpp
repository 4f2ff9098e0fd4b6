// obj_motionless_circleBurst, the stationary circle-burst enemy: it stands where it was made, grows
// its kill square over 300 steps, fires rings of small bullets on a fixed clock and one ring of 20
// from every stationary burst the first time the second body comes near it. The second body within
// 30 pixels or a bullet instance ends it; it may stand in its group as a wall.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "enemies/burst_contacts.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kParts = 7;
constexpr double kPopSounds[] = {8, 9, 10, 11};

// The two kill rules on the first body in the square of half side `half`: they read the first
// obj_player's stun and power-up and the first obj_player2's state (not the partner the body names),
// and player_death hits the body held in `player`.
void KillRules(pvl::Ctx& c, const Value& half) {
  auto hurtable = [&] { return c[gv::gameState] == "active" && c.of(obj::obj_player, iv::stun).Get() == Value(0); };
  if (hurtable() && c.of(obj::obj_player2, iv::state).Get() == "free" && burst::InSquare(c, half, obj::obj_player))
    c.script(code::pvl_Script_player_death);
  if (hurtable() && c.of(obj::obj_player, iv::player2_powerup).Get() == Value(0) &&
      burst::InSquare(c, half, obj::obj_player))
    c.script(code::pvl_Script_player_death);
}

// n small bullets at `speed`, evenly spread from heading 0.
void Ring(pvl::Ctx& c, int32_t n, double speed) {
  for (c[iv::i] = 0; c[iv::i] < n; c[iv::i] += 1)
    c.script(code::pvl_Script_projectile_spawn_small, {c.x(), c.y(), speed, c[iv::i] * (360.0 / n)});
}
}  // namespace

QUORRIN_EVENT(pvl_Object_obj_motionless_circleBurst_Create_0) {
  c.script(code::pvl_Script_create_enemy);
  c[iv::spawn_spot] = 0;
  c[iv::counter] = c[bv::room_speed] * 2;
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  burst::SpawnEffect(c);
  c[iv::spawnGrow] = 30;
  c[iv::spawnShrink] = 0.1;
  c[iv::colorMerge] = c.call(fn::random_range, {0.001, 0.995});
  c[iv::partMax] = kParts;
  for (int32_t k = 0; k < kParts; ++k) {
    c[iv::pointX][k] = c.x();
    c[iv::pointY][k] = c.y();
  }
  c[iv::lerpAmt] = 0.3;
  c[iv::wait] = 1;
  c.at(bv::alarm, 0) = 2;
  c[iv::player_near] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_motionless_circleBurst_Step_0) {
  const Value rs = c[bv::room_speed];
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (c.call(fn::collision_circle, {c.x(), c.y(), 30, obj::obj_player2, false, true}) != Value(burst::kNoone)) {
    c.call(fn::audio_play_sound, {c.call(fn::choose, {8, 9}), 3, false});
    c.call(fn::instance_destroy);
  }
  KillRules(c, Value(30) - c[iv::spawnGrow]);
  if (c[iv::counter] > rs * 25) c[iv::counter] = rs * 5;
  c[iv::counter] += 1;
  if (c[iv::spawnGrow] > 0) c[iv::spawnGrow] -= c[iv::spawnShrink];
  if (burst::EveryNth(c[iv::counter], (rs * 5).Real())) {
    c.at(bv::alarm, 2) = 15;
    Ring(c, 8, 3);
    Ring(c, 6, 0.4);
  }
  if (burst::EveryNth(c[iv::counter], (rs * 6).Real())) {
    c.at(bv::alarm, 1) = 1;
    c[iv::counter] = 0;
  }
  if (!(c[iv::player_near] > 0.5) && c.call(fn::distance_to_object, {obj::obj_player2}) < 100) {
    c.with(obj::obj_motionless_circleBurst, [](pvl::Ctx& each) {
      each[iv::player_near] = 1;
      Ring(each, 20, 3);
    });
  }
}

QUORRIN_EVENT(pvl_Object_obj_motionless_circleBurst_Alarm_0) { c[iv::wait] = 0; }

QUORRIN_EVENT(pvl_Object_obj_motionless_circleBurst_Alarm_1) { c[iv::counter] = 0; }

QUORRIN_EVENT(pvl_Object_obj_motionless_circleBurst_Alarm_2) { Ring(c, 8, 3); }

QUORRIN_EVENT(pvl_Object_obj_motionless_circleBurst_Collision_169) {
  const int32_t pick = c.call(fn::floor, {c.call(fn::random, {4})}).Int();
  c.call(fn::audio_play_sound, {kPopSounds[pick], 3, false});
  c.call(fn::instance_destroy);
}

QUORRIN_EVENT(pvl_Object_obj_motionless_circleBurst_Draw_0) {
  const Value colour = c[gv::circle_burst_color];
  c.call(fn::draw_set_colour, {colour});
  c[iv::lerpAmt] = 0.1;
  c[iv::pointX][0] = c.x();
  c[iv::pointY][0] = c.y();
  c.call(fn::draw_set_alpha, {1});
  if (burst::EveryNth(c[iv::counter], 4))
    c.script(code::pvl_Script_particle_trail,
             {c.x() + c[bv::sprite_width] / 2, c.y() + c[bv::sprite_height] / 2, 1, 1, colour});
  c.call(fn::draw_circle, {c[iv::pointX][0].Get(), c[iv::pointY][0].Get(), 33, true});
  if (!(c[iv::wait] > 0.5)) {
    for (c[iv::i] = 1; c[iv::i] < c[iv::partMax]; c[iv::i] += 1) {
      const int32_t i = Value(c[iv::i]).Int();
      c[iv::pointX][i] = c.call(fn::lerp, {c[iv::pointX][i].Get(), c[iv::pointX][i - 1].Get(), c[iv::lerpAmt]});
      c[iv::pointY][i] = c.call(fn::lerp, {c[iv::pointY][i].Get(), c[iv::pointY][i - 1].Get(), c[iv::lerpAmt]});
      c.call(fn::draw_circle,
             {c[iv::pointX][i].Get(), c[iv::pointY][i].Get(), Value(20 - 3 * i) + c.call(fn::random, {1}), false});
    }
  }
  c.call(fn::draw_set_colour, {c.call(fn::merge_color, {65535, 8421376, c[iv::colorMerge]})});
  c.call(fn::draw_set_alpha, {1});
}

QUORRIN_EVENT(pvl_Object_obj_motionless_circleBurst_Destroy_0) {
  c.script(code::pvl_Script_destroy_enemy);
  c.script(code::pvl_Script_enemy_wall_destroy_logic);
  burst::Flash(c);
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 32, c[gv::particleAmount] * 4, c[gv::wallPaintedColor]});
}
