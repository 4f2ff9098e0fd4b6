// What the enemies on a rail share: the copy of the rail each one owns and frees, the end of their
// death (only in play), the explosion that ends them, and the rail, boxes and rings they draw.
#pragma once
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace rails {

// The state a rail enemy starts in: riding out (paused), not shaken, not dead (`dead`), its count
// (`counter`) at 0, its spawn timer armed for `spawnEvery` steps and its spawn box a point. The path
// enemies keep their death and count where the shared rail scripts read them.
inline void StartState(pvl::Ctx& c, const pvl::Value& spawnEvery, InstanceSlot dead = slot::self::defeated,
                       InstanceSlot counter = slot::self::step_counter) {
  namespace iv = slot::self;
  c[iv::paused] = 1;
  for (InstanceSlot zero : {dead, iv::collision, iv::grow, iv::grow2, iv::attack, counter, iv::hit}) c[zero] = 0;
  c[iv::width] = 16;
  c[iv::height] = 16;
  c[iv::timeToSpawn] = spawnEvery;
  c.at(bv::alarm, 1) = spawnEvery;
  c[iv::spawnSize] = 30;
  c[iv::spawnGrow] = 0;
}

// The shake of a pushed or dying enemy: random jitter both ways and the contact ring.
inline void Shake(pvl::Ctx& c) {
  c[slot::self::grow] = c.call(fn::random_range, {-8, 8});
  c[slot::self::grow2] = c.call(fn::random_range, {-8, 8});
  c[slot::self::collision] = 1;
}

// Frees the enemy's own copy of its rail once; the path resources it rides are shared and stay.
inline void FreeCopy(pvl::Ctx& c) {
  const pvl::Value copy = c[slot::self::pathClone];
  if (!(c[slot::self::spawned] > 0.5) || copy.IsUndefined() || !(copy >= 0)) return;
  if (c.call(fn::path_exists, {copy})) c.call(fn::path_delete, {copy});
  c[slot::self::pathClone] = -1;
}

// The end of a dead enemy's death alarm: the enemy goes only while the game is "active". Outside
// play it stays, stopped, and its alarm is not armed again.
inline void EndOfTheDeath(pvl::Ctx& c) {
  if (pvl::IsText(c[slot::global::gameState], "active")) c.call(fn::instance_destroy);
}

// The explosion sound at double pitch, the sound's own pitch restored.
inline void ExplosionSound(pvl::Ctx& c) {
  constexpr int32_t kExplosion = 18;
  c.call(fn::audio_sound_pitch, {kExplosion, 2});
  c.call(fn::audio_play_sound, {kExplosion, 10, false});
  c.call(fn::audio_sound_pitch, {kExplosion, 1});
}

// The bomb circle, a rumble of a second and a screen shake of `shake` steps where the enemy ends.
inline void Explosion(pvl::Ctx& c, const pvl::Value& shake) {
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_bombCircle});
  const pvl::Value rumble = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_vibration});
  const pvl::Value second = c[bv::room_speed];
  c.with(rumble, [&](pvl::Ctx& v) {
    v.at(bv::alarm, 1) = second;
    v[slot::self::vib] = 0.8;
  });
  const pvl::Value shaker = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
  c.with(shaker, [&](pvl::Ctx& s) { s.at(bv::alarm, 0) = shake; });
}

// The rail placed with its first point at the rail's start and shaken by a quarter of the jitter:
// the shrinking copy once the enemy is dead (`dead`), else the rail it rides.
inline void DrawRail(pvl::Ctx& c, int32_t times, InstanceSlot dead = slot::self::defeated) {
  const pvl::Value rail = c[dead] > 0.5 ? c[slot::self::pathClone] : c[slot::self::path];
  if (!c.call(fn::path_exists, {rail})) return;
  const pvl::Value x = c[slot::self::pathStartX] + c[slot::self::grow] / 4;
  const pvl::Value y = c[slot::self::pathStartY] + c[slot::self::grow2] / 4;
  for (int32_t k = 0; k < times; ++k) c.call(fn::draw_path, {rail, x, y, false});
}

// A box of half-size `half` (outlined or filled) around the rail's start.
inline void StartBox(pvl::Ctx& c, const pvl::Value& half, bool outline) {
  const pvl::Value x = c[slot::self::pathStartX], y = c[slot::self::pathStartY];
  c.call(fn::draw_rectangle, {x - half, y - half, x + half, y + half, outline});
}

}  // namespace rails
