// The contact rules the burst enemies and the triangle prince share with the first body: a body that
// is not already down dies in the enemy's hit area when its second body is free, or when it carries
// no power-up. The enemy holds the body in `player`, which player_death kills.
#pragma once

#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace burst {

constexpr int32_t kNoone = -4;
constexpr double kWhite = 16777215;

// Whether a step counter is a multiple of n within the runtime's tolerance.
inline bool EveryNth(const pvl::Value& counter, double n) {
  return std::abs(std::fmod(counter.Real(), n)) <= pvl::Epsilon();
}

// Both kill rules, each asking `inArea` whether the body named in `player` lies in the hit area.
template <typename InArea>
void KillRules(pvl::Ctx& c, InArea inArea) {
  const pvl::Value target = c[slot::self::player];
  if (!c.call(fn::instance_exists, {target})) return;
  auto hurtable = [&] { return c[slot::global::gameState] == "active" && c.of(target, slot::self::stun).Get() == 0; };
  const pvl::Value second = c.of(target, slot::self::player2);
  if (hurtable() && c.call(fn::instance_exists, {second}) && c.of(second, slot::self::state).Get() == "free" &&
      inArea(target))
    c.script(code::pvl_Script_player_death);
  if (hurtable() && c.of(target, slot::self::player2_powerup).Get() == 0 && inArea(target))
    c.script(code::pvl_Script_player_death);
}

// Whether the square of half side `half` around the instance meets `object` (an object or an
// instance), itself excluded.
inline bool InSquare(pvl::Ctx& c, const pvl::Value& half, const pvl::Value& object) {
  const pvl::Value x = c.x(), y = c.y();
  return c.call(fn::collision_rectangle, {x - half, y - half, x + half, y + half, object, false, true}) !=
         pvl::Value(kNoone);
}

// A white flash of size 30 at the instance, kept in `a`.
inline void Flash(pvl::Ctx& c) {
  c[slot::self::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashWall});
  c.with(c[slot::self::a], [](pvl::Ctx& flash) {
    flash[slot::self::size] = 30;
    flash[slot::self::color] = kWhite;
  });
}

// The spawn effect: a flash and particleAmount x 4 drifting particles.
inline void SpawnEffect(pvl::Ctx& c) {
  Flash(c);
  const int32_t n = pvl::Value(c.call(fn::floor, {c[slot::global::particleAmount] * 4})).Int();
  for (int32_t k = 0; k < n; ++k) c.call(fn::instance_create, {c.x(), c.y(), obj::obj_wallParticles});
}

// The colour wave of the rings: the amount walks by 0.005 a frame and turns at the ends.
inline void ColourWave(pvl::Ctx& c) {
  if (c[slot::self::colorSwitch] > 0.5) {
    c[slot::self::colorMerge] -= 0.005;
    if (c[slot::self::colorMerge] < 0) {
      c[slot::self::colorMerge] = 0.005;
      c[slot::self::colorSwitch] = 0;
    }
  } else {
    c[slot::self::colorMerge] += 0.005;
    if (c[slot::self::colorMerge] > 1) c[slot::self::colorSwitch] = 1;
  }
}

// Deletes the paths held in the array `paths` (n of them) and empties it, so that neither a second
// call nor a later room leaves one behind.
inline void FreePaths(pvl::Ctx& c, InstanceSlot paths, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const pvl::Value p = c[paths].Get().At(k);
    if (p.Raw().Kind() != KIND_REAL || !c.call(fn::path_exists, {p})) continue;
    c.call(fn::path_delete, {p});
    c[paths][k] = -1;
  }
}

}  // namespace burst
