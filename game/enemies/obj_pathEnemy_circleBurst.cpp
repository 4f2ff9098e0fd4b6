// obj_pathEnemy_circleBurst, the rail circle-burst spawner: it rides path 2 out from where it was
// made, parks at the far end and every twenty seconds spawns a circle burst at the rail's start, a
// spawn box growing there in between. A body that touches it pushes it back while the rail's start
// fires at the first body; pushed back to the start it dies: its rail copy loses a point every fourth
// step and it explodes a second and a half after the last two points. It keeps the global tally.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "enemies/rail_enemies.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kRail = 2, kKnock = 0, kHit = 79, kNoone = -4;

bool Multiple(const Value& n, double m) { return std::abs(std::fmod(n.Real(), m)) <= pvl::Epsilon(); }

// A body or a body collider within 20 pixels.
bool Touched(pvl::Ctx& c) {
  if (c.call(fn::collision_circle, {c.x(), c.y(), 20, obj::obj_body, true, true}) != Value(kNoone)) return true;
  return c.call(fn::collision_circle, {c.x(), c.y(), 20, obj::obj_body2, true, true}) != Value(kNoone);
}

// A bullet of speed 4 from the rail's start at the first body. Without one its position reads as
// undefined, which point_direction refuses with a fatal error: the rail holds its fire instead.
void Shoot(pvl::Ctx& c) {
  const Value tx = c.of(obj::obj_player, bv::x);
  if (tx.IsUndefined()) return;
  const Value sx = c[iv::pathStartX], sy = c[iv::pathStartY];
  const Value aim = c.call(fn::point_direction, {sx, sy, tx, c.of(obj::obj_player, bv::y)});
  const Value bullet = c.call(fn::instance_create, {sx, sy, obj::obj_projectile});
  c.with(bullet, [&](pvl::Ctx& b) {
    b[bv::direction] = aim;
    b[bv::speed] = 4;
  });
}

}  // namespace

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_circleBurst_Create_0) {
  // The first start on path 2, which the path_start below replaces.
  F_ActionPath(c.self(), kRail, 4, 0, false);
  c[gv::totalEnemies] += 1;
  c[iv::pathStartX] = c.x();
  c[iv::pathStartY] = c.y();
  c[bv::image_speed] = 0;
  c[iv::path] = kRail;
  c.call(fn::path_set_closed, {c[iv::path], false});
  c[iv::pathClone] = c.call(fn::path_duplicate, {kRail});
  c[iv::pathNumber] = c.call(fn::path_get_number, {kRail});
  c[iv::spawned] = 1;
  c.call(fn::path_start, {c[iv::path], 10, 3, false});
  rails::StartState(c, c[bv::room_speed] * 20, iv::dead, iv::counter);
}

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_circleBurst_Step_0) {
  c[iv::counter] += 1;
  if (c[iv::counter] >= c[bv::room_speed] * 15) c[iv::counter] = c[bv::room_speed] * 4;
  const bool paused = c[iv::paused] > 0.5;
  if (c[bv::path_position] > 0.98 && paused) c[bv::path_speed] = 0;
  if (c[bv::path_position] < 0.02 && !paused) {
    c[bv::path_speed] = 0;
    c[iv::dead] = 1;
  }
  const bool touched = Touched(c);
  if (touched) {
    const bool dead = c[iv::dead] > 0.5;
    c[bv::path_speed] = -4;
    if (Multiple(c[iv::counter], 3) && !dead) Shoot(c);
    const bool fresh = !(c[iv::hit] > 0.5) && !dead;
    if (Multiple(c[iv::counter], 6) || fresh) c.call(fn::audio_play_sound, {kKnock, 1, false});
    if (Multiple(c[iv::counter], 14) || fresh) {
      c.call(fn::audio_sound_pitch, {kHit, c.call(fn::random_range, {0.75, 2})});
      c.call(fn::audio_play_sound, {kHit, 1, false});
      c[iv::hit] = 1;
      c[iv::counter] = 0;
    }
    c[iv::paused] = 0;
    rails::Shake(c);
  }
  if (c[iv::counter] > 7) c[iv::hit] = 0;
  if (!touched && !(c[iv::paused] > 0.5)) {
    if (c[bv::path_speed] < 0) c[bv::path_speed] += 0.024;
    c[iv::grow] = 0;
    c[iv::collision] = 0;
  }
  if (c[iv::dead] > 0.5 && c[iv::counter] > 3 && c[iv::pathNumber] != 1) {
    c.call(fn::path_delete_point, {c[iv::pathClone], c[iv::pathNumber] - 1});
    c[iv::pathNumber] -= 1;
    c[iv::counter] = 0;
  }
  if (c[iv::pathNumber] == 2) c.at(bv::alarm, 0) = c[bv::room_speed] * 1.5;
  if (c[iv::pathNumber] == 1) c.call(fn::path_start, {c[iv::pathClone], -0.08, 2, false});
  c[iv::spawnGrow] += c[iv::spawnSize] / c[iv::timeToSpawn];
  if (c[iv::dead] > 0.5 && Multiple(c[iv::counter], 3)) rails::Shake(c);
}

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_circleBurst_Alarm_1) {
  c.call(fn::instance_create, {c[iv::pathStartX], c[iv::pathStartY], obj::obj_circleBurst_multi});
  c[iv::spawnGrow] = 0;
  c.at(bv::alarm, 1) = c[iv::timeToSpawn];
}

// The explosion sound, and the end while the game is active.
QUORRIN_EVENT(pvl_Object_obj_pathEnemy_circleBurst_Alarm_0) {
  rails::ExplosionSound(c);
  rails::EndOfTheDeath(c);
}

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_circleBurst_Destroy_0) {
  c[gv::totalEnemies] -= 1;
  rails::Explosion(c, 20);
  rails::FreeCopy(c);
}

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_circleBurst_Other_5) {
  c[gv::totalEnemies] -= 1;
  rails::FreeCopy(c);
}

// The rail, the start box, the spawn box, the contact ellipse, the filled death box and the body.
QUORRIN_EVENT(pvl_Object_obj_pathEnemy_circleBurst_Draw_0) {
  c.call(fn::draw_set_colour, {c[gv::railColor]});
  rails::DrawRail(c, 1, iv::dead);
  const Value w = c[iv::width], h = c[iv::height], g = c[iv::grow];
  rails::StartBox(c, w * 2 + g, true);
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  rails::StartBox(c, c[iv::spawnGrow], true);
  if (c[iv::collision] == 1) {
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
    c.call(fn::draw_ellipse, {c.x() - w - g, c.y() - h - g, c.x() + w + g, c.y() + h + g, true});
  }
  if (c[iv::dead] == 1) rails::StartBox(c, w * 2 + c[iv::grow2], false);
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  c.call(fn::draw_ellipse, {c.x() - w / 2 - g, c.y() - h / 2 - g, c.x() + w / 2 + g, c.y() + h / 2 + g, false});
}

// The spawner's test room starts its level: the level controller reads the room's layout file.
void code::pvl_Room_room_spawner_test_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_spawn);
  c[gv::g_room_type] = 0;
}
