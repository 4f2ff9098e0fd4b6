// Scripts the enemies share: the level's count of live enemies, the body to aim at, turning towards
// a direction by a bounded step, the bouncing circle's and the large orb's bounce reactions, the
// detach hint of the rail paths, and the start of a path animation. Each runs in the scope of the
// calling enemy.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kBounceSound = 3, kDetachSprite = 50;
constexpr int32_t kFaCenter = 1, kBlack = 0, kWhite = 0xFFFFFF;

// Adds `by` to the level controller's count of live enemies (nothing without a level controller).
void CountEnemies(pvl::Ctx& c, double by) {
  if (!c.call(fn::instance_exists, {obj::obj_level_controller})) return;
  c.of(obj::obj_level_controller, iv::enemy_count) = c.of(obj::obj_level_controller, iv::enemy_count).Get() + by;
}

// The bounce sound at a low random pitch.
void BounceSound(pvl::Ctx& c) {
  const Value snd = c.call(fn::audio_play_sound, {kBounceSound, 5, false});
  c.call(fn::audio_sound_pitch, {snd, c.call(fn::random_range, {0.2, 0.4})});
}

// The new direction when turning from d towards t by at most s degrees, the shorter way.
double TurnTowards(double d, double t, double s) {
  const double eps = pvl::Epsilon();
  auto beyond = [&](double gap) { return std::abs(gap) - s > eps; };
  if (std::abs(t - d) - 180 > eps) {
    if (t - 180 > eps) return beyond(t - 360 - d) ? d - s : t;
    return beyond(t + 360 - d) ? d + s : t;
  }
  if (beyond(t - d)) return t - d > eps ? d + s : d - s;
  return t;
}
}  // namespace

QUORRIN_SCRIPT(pvl_Script_create_enemy) {
  CountEnemies(c, 1);
  return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_destroy_enemy) {
  CountEnemies(c, -1);
  return c.ret();
}

// `player` = the nearest body by object: the first, unless the third (or, without a third, the
// second) is strictly nearer.
QUORRIN_SCRIPT(pvl_Script_nearest_player) {
  c[iv::player] = obj::obj_player;
  for (ObjectIndex other : {obj::obj_quorrin_2, obj::obj_player2}) {
    if (!c.call(fn::instance_exists, {other})) continue;
    if (c.call(fn::distance_to_object, {obj::obj_player}) > c.call(fn::distance_to_object, {other}))
      c[iv::player] = other;
    break;
  }
  return c.ret();
}

// `player` = the nearest first body (an instance), or the third body when it is strictly nearer.
QUORRIN_SCRIPT(pvl_Script_nearest_player_softhard) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (c.call(fn::instance_exists, {obj::obj_quorrin_2}) &&
      c.call(fn::distance_to_object, {c[iv::player]}) > c.call(fn::distance_to_object, {obj::obj_quorrin_2}))
    c[iv::player] = obj::obj_quorrin_2;
  return c.ret();
}

// (target direction, step): `direction` turns by at most the step towards the target.
QUORRIN_SCRIPT(pvl_Script_turn_towards_direction) {
  c[bv::direction] = TurnTowards(c[bv::direction].Real(), c.arg(0).Real(), c.arg(1).Real());
  return c.ret();
}

// The bouncing circle's bounce: a sound at most every eleven steps.
QUORRIN_SCRIPT(pvl_Script_bouncingcirc_audio) {
  if (c[iv::count] > 10) {
    c[iv::count] = 0;
    BounceSound(c);
  }
  return c.ret();
}

// The large orb's bounce: once faded in, eight slow bullets around it; a flash and the sound.
QUORRIN_SCRIPT(pvl_Script_ord128_projectile_spawn) {
  if (!(c[iv::count] > 10)) return c.ret();
  if (c[iv::alpha] >= 1) {
    for (c[iv::i] = 0; c[iv::i] < 8; c[iv::i] += 1) {
      const Value angle = c[iv::i] * 45;
      c.script(code::pvl_Script_projectile_spawn, {c.x() + c.call(fn::lengthdir_x, {64, angle}),
                                                   c.y() + c.call(fn::lengthdir_y, {64, angle}), 0.1, angle});
    }
  }
  c[iv::circf] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashCircle});
  const Value colour = c[gv::dots_lines_color];
  c.with(c[iv::circf], [&](pvl::Ctx& flash) {
    flash[iv::color] = colour;
    flash[iv::size] = 64;
  });
  c[iv::count] = 0;
  BounceSound(c);
  return c.ret();
}

// The rail path's touch counter: touches count after 4 seconds; the counter cycles from 15 back to 4.
QUORRIN_SCRIPT(pvl_Script_path_detachghost_touch) {
  c[iv::touchCounter] += 1;
  const Value speed = c[bv::room_speed];
  if (c[iv::touchCounter] > speed * 4) {
    for (ObjectIndex body : {obj::obj_body, obj::obj_body2}) {
      if (c.call(fn::collision_circle, {c.x(), c.y(), 20, body, false, true}) != pvl::Value(-4)) c[iv::touched] = 1;
    }
  }
  if (c[iv::touchCounter] >= speed * 15) c[iv::touchCounter] = speed * 4;
  return c.ret();
}

// The detach hint under the path, after 8 seconds and until a body has touched it.
QUORRIN_SCRIPT(pvl_Script_path_detachghost_text) {
  if (c[iv::touched] || !(c[iv::touchCounter] > c[bv::room_speed] * 8)) return c.ret();
  c[bv::depth] = -20;
  c.call(fn::draw_set_colour, {kBlack});
  c.call(fn::draw_set_halign, {kFaCenter});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_sprite_ext, {kDetachSprite, 0, c.x(), c.y() + 40, 0.67, 0.67, 0, c[gv::wallPaintedColor], 1});
  c.call(fn::instance_create, {c.x() + c.call(fn::random_range, {-200, -5}), c.y() - 39, obj::obj_wallParticles});
  return c.ret();
}

// (x, y, path, lerp amount): one path animation.
QUORRIN_SCRIPT(pvl_Script_path_lerp_animation) {
  c[iv::a] = c.call(fn::instance_create, {c.arg(0), c.arg(1), obj::obj_path_lerp_animation});
  const Value path = c.arg(2), amount = c.arg(3);
  c.with(c[iv::a], [&](pvl::Ctx& animation) {
    animation[iv::pathID] = path;
    animation[iv::lerpAmt] = amount;
  });
  return c.ret();
}
