// obj_pathEnemy_30deg_multi, the path enemy of the thirty-degree rail (path 1): it rides out at 20
// pixels a frame, parks at the far end once its first second is over, and is pushed back by the
// second body's blobs while its rail's start fires at the nearest stick body; pushed back to the
// start it dies, its rail copy shrinking a point every fourth step. Every ten seconds it sends a cue
// from the rail's start. Its rail copy is its own and goes with it.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "enemies/rail_enemies.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kRail = 1, kKnock = 0, kHit = 79, kNoone = -4, kConsolePlatform = 12;
constexpr int32_t kOranges = 232, kOrangeRoom = 25;

bool Multiple(const Value& n, double m) { return std::abs(std::fmod(n.Real(), m)) <= pvl::Epsilon(); }
bool Touched(pvl::Ctx& c) {
  return c.call(fn::collision_circle, {c.x(), c.y(), 20, obj::obj_body2, true, true}) != Value(kNoone);
}

// The nearest stick body; the second one when it is nearer than the first.
void Target(pvl::Ctx& c) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (c.call(fn::distance_to_object, {c[iv::player]}) > c.call(fn::distance_to_object, {obj::obj_player2}))
    c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player2});
}

// One bullet from the rail's start at the target; none without a target.
void Shoot(pvl::Ctx& c) {
  const Value target = c[iv::player];
  if (!c.call(fn::instance_exists, {target})) return;
  const Value sx = c[iv::pathStartX], sy = c[iv::pathStartY];
  const Value aim = c.call(fn::point_direction, {sx, sy, c.of(target, bv::x), c.of(target, bv::y)});
  if (c[bv::os_type] == kConsolePlatform)
    c.script(code::pvl_Script_projectile_spawn, {sx, sy, 4, aim});
  else
    c.script(code::pvl_Script_projectile_spawn_trail, {sx, sy, 4, aim, 5});
}

}  // namespace

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_30deg_multi_Create_0) {
  c[iv::pathStartX] = c.x();
  c[iv::pathStartY] = c.y();
  c[iv::path] = kRail;
  c[iv::pathClone] = 0;
  c.script(code::pvl_Script_create_enemy);
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[iv::mask] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_pathEnemy_30deg_mask_multi});
  c.of(c[iv::mask], iv::ownerID) = c.id();
  c.at(bv::alarm, 2) = c[bv::room_speed];
  rails::StartState(c, c[bv::room_speed] * 10, iv::dead, iv::counter);
  c[iv::spawned] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_30deg_multi_Step_1) { c.script(code::pvl_Script_repeat_step); }

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_30deg_multi_Step_0) {
  const bool at120 = c[bv::room_speed] == 120;
  // The rail starts the first time the enemy is visible.
  if (c[bv::visible] > 0.5 && !(c[iv::spawned] > 0.5)) {
    c[iv::path] = kRail;
    c.call(fn::path_set_closed, {c[iv::path], false});
    c[iv::pathClone] = c.call(fn::path_duplicate, {kRail});
    c[iv::pathNumber] = c.call(fn::path_get_number, {kRail});
    c.call(fn::path_start, {c[iv::path], 20, 3, false});
    c[iv::spawned] = 1;
  }
  c[iv::counter] += 1;
  if (c[iv::counter] >= c[bv::room_speed] * 15) c[iv::counter] = c[bv::room_speed] * 4;
  Target(c);
  const bool running = !(c[iv::paused] > 0.5);
  if (running && c[bv::path_position] > 0.98) {
    c[bv::path_speed] = 0;
    c[bv::path_position] = 0.98;
    c[iv::attack] = 1;
  }
  if (c[bv::path_position] < 0.02 && running) {
    c[bv::path_speed] = 0;
    c[iv::dead] = 1;
  }
  const bool touched = Touched(c);
  const bool dead = c[iv::dead] > 0.5;
  if (touched && Value(c[iv::attack]).Int() > 0) {
    c[bv::path_speed] -= 0.4;
    if (c[bv::path_speed] < -8) c[bv::path_speed] = -8;
    if (Multiple(c[iv::counter], 3) && !dead) Shoot(c);
    const bool fresh = !(c[iv::hit] > 0.5) && !dead;
    if (Multiple(c[iv::counter], 6) || fresh) c.call(fn::audio_play_sound, {kKnock, 1, false});
    if (Multiple(c[iv::counter], 14) || fresh) {
      const Value voice = c.call(fn::audio_play_sound, {kHit, 1, false});
      c.call(fn::audio_sound_pitch, {voice, c.call(fn::random_range, {0.75, 2})});
      c[iv::hit] = 1;
      c[iv::counter] = 0;
    }
    rails::Shake(c);
  }
  if (c[iv::counter] > 7) c[iv::hit] = 0;
  if (!touched && running) {
    if (c[bv::path_speed] < 0) c[bv::path_speed] += 0.024;
    c[iv::grow] = 0;
    c[iv::collision] = 0;
  }
  // The dying rail: a point every fourth step; the death alarm renewed while two are left.
  if (c[iv::spawned] > 0.5) {
    if (Value(c[iv::dead]).Int() > 0 && c[iv::counter] > 3 && c[iv::pathNumber] != 1) {
      c.call(fn::path_delete_point, {c[iv::pathClone], c[iv::pathNumber] - 1});
      c[iv::pathNumber] -= 1;
      c[iv::counter] = 0;
    }
    if (c[iv::pathNumber] == 2) c.at(bv::alarm, 0) = c[bv::room_speed] * 1.5;
    if (c[iv::pathNumber] == 1) c.call(fn::path_start, {c[iv::pathClone], at120 ? -0.08 : -0.16, 2, false});
  }
  c[iv::spawnGrow] += c[iv::spawnSize] / c[iv::timeToSpawn];
  if (c[iv::dead] > 0.5 && Multiple(c[iv::counter], 3)) rails::Shake(c);
}

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_30deg_multi_Alarm_2) { c[iv::paused] = 0; }

// A cue while the game is not lost and fewer than 25 oranges are about; the timer always runs on.
QUORRIN_EVENT(pvl_Object_obj_pathEnemy_30deg_multi_Alarm_1) {
  if (c[gv::gameState] != "dead" && c.call(fn::instance_number, {kOranges}) < kOrangeRoom)
    c.script(code::pvl_Script_pathEnemy_spawn_enemy);
  c.at(bv::alarm, 1) = c[iv::timeToSpawn];
  c[iv::spawnGrow] = 0;
}

// The explosion sound, and the end while the game is active.
QUORRIN_EVENT(pvl_Object_obj_pathEnemy_30deg_multi_Alarm_0) {
  rails::ExplosionSound(c);
  rails::EndOfTheDeath(c);
}

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_30deg_multi_Destroy_0) {
  rails::Explosion(c, 20);
  c.with(c[iv::mask], [](pvl::Ctx& mask) { mask.call(fn::instance_destroy); });
  c.script(code::pvl_Script_destroy_enemy);
  rails::FreeCopy(c);
}

// The rail, a tilted square at its start, the spawn marker as an eight-pointed star, the contact
// ring, the filled death box, and two rings around a disc for the body.
QUORRIN_EVENT(pvl_Object_obj_pathEnemy_30deg_multi_Draw_0) {
  c.call(fn::draw_set_colour, {c[gv::railColor]});
  c.call(fn::draw_set_alpha, {1});
  c[bv::image_alpha] = 1;
  rails::DrawRail(c, 1, iv::dead);
  const Value tilt = Value(135) + c.call(fn::radtodeg, {c.call(fn::arctan, {0.333333333333333})});
  const Value sx = c[iv::pathStartX], sy = c[iv::pathStartY];
  auto square = [&](const Value& length, const Value& from) {
    c.call(fn::draw_primitive_begin, {3});
    for (int32_t k : {0, 1, 2, 3, 0}) {
      const Value angle = from + 90 * k;
      c.call(fn::draw_vertex,
             {sx - c.call(fn::lengthdir_x, {length, angle}), sy - c.call(fn::lengthdir_y, {length, angle})});
    }
    c.call(fn::draw_primitive_end);
  };
  square(c[iv::width] - c[iv::grow], tilt);
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  square(c[iv::spawnGrow], tilt);
  square(c[iv::spawnGrow], tilt + 45);
  const Value w = c[iv::width], g = c[iv::grow];
  if (c[iv::collision] > 0.5) {
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
    c.call(fn::draw_circle, {c.x(), c.y(), w + g, true});
  }
  if (c[iv::dead] > 0.5) {
    c.call(fn::draw_set_colour, {c[gv::player1Color]});
    rails::StartBox(c, w * 2 + c[iv::grow2], false);
  }
  c.call(fn::draw_circle, {c.x(), c.y(), w * 0.5 + g, true});
  c.call(fn::draw_circle, {c.x(), c.y(), w * 0.5 + g + 3, true});
  c.call(fn::draw_circle, {c.x(), c.y(), w * 0.5 + g - 3, false});
}
