// The level's pooled bullets: slots of parallel arrays held as instance variables of the bullet
// controller (the bullet pool) and of the trail controller (the trail pool), and the kinds of
// bullet a slot holds.
#pragma once

#include <cstdint>

#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace bullets {

// A bullet's kind, the value of its `projs_type`; any other value moves and is drawn as a plain
// bullet.
enum BulletKind : int32_t {
  kPlainBullet = 0,
  kSpeedUpBullet = 1,   // gains speed up to its `projs_maxspeed`
  kSmallBullet = 2,     // drawn inside an outline ring
  kFirstBodyMine = 3,   // hurts the first body; the other bodies set it off harmlessly
  kSecondBodyMine = 4,  // hurts the second and third bodies; the first sets it off harmlessly
  kMine = 5,            // hurts every body
};

// The bullet pool of one bullet controller (the instance `pool` runs in): one array per field,
// indexed by slot, read and written in place.
struct BulletPool {
  static constexpr int32_t kSlots = 1000;
  // Every field, for sizing and resetting the arrays.
  static constexpr InstanceSlot kFields[] = {
      slot::self::projs_active,       slot::self::projs_draw,     slot::self::projs_x,      slot::self::projs_y,
      slot::self::projs_speed,        slot::self::projs_dir,      slot::self::projs_type,   slot::self::projs_counter,
      slot::self::projs_life,         slot::self::projs_maxspeed, slot::self::projs_grid_x, slot::self::projs_grid_y,
      slot::self::projs_trail_active, slot::self::projs_trail_id};

  explicit BulletPool(pvl::Ctx& pool)
      : active(pool[slot::self::projs_active]),
        draw(pool[slot::self::projs_draw]),
        x(pool[slot::self::projs_x]),
        y(pool[slot::self::projs_y]),
        speed(pool[slot::self::projs_speed]),
        dir(pool[slot::self::projs_dir]),
        kind(pool[slot::self::projs_type]),
        counter(pool[slot::self::projs_counter]),
        life(pool[slot::self::projs_life]),
        maxSpeed(pool[slot::self::projs_maxspeed]),
        trailActive(pool[slot::self::projs_trail_active]),
        trailId(pool[slot::self::projs_trail_id]) {}

  pvl::Var active, draw, x, y, speed, dir, kind, counter, life, maxSpeed, trailActive, trailId;
};

// The trail pool of one trail controller (the instance `trails` runs in): per trail slot the
// bullet slot it follows, its flags, its number of points and its chain of points, point k of trail
// t at element (t, k) of the two-index point arrays.
struct BulletTrailPool {
  static constexpr int32_t kSlots = 1000;
  static constexpr int32_t kDefaultPoints = 8;
  static int32_t Point(int32_t t, int32_t k) { return t * ARRAY_ROW_STRIDE + k; }

  explicit BulletTrailPool(pvl::Ctx& trails)
      : bullet(trails[slot::self::proj_id]),
        active(trails[slot::self::active]),
        draw(trails[slot::self::draw]),
        points(trails[slot::self::part_max]),
        x(trails[slot::self::part_x]),
        y(trails[slot::self::part_y]) {}

  pvl::Var bullet, active, draw, points, x, y;
};

}  // namespace bullets
