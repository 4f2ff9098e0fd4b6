// The scripts of the bullet pool: the nine spawns that take the next slot of the pool's ring and fill
// it (two of them also link a trail), the motion of one slot by its kind, and the retirement of a
// slot with its trail. Spawns reach the pool and its trails through their objects; the motion and
// the retirement run with the pool as self, for slot `i` and the slot given.
#include <array>
#include <bit>
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "facade/Game_FacadeBuiltIns.h"
#include "bullets/bullet_pool.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

using bullets::BulletKind;
using bullets::BulletPool;
using bullets::BulletTrailPool;
using enum bullets::BulletKind;

// Claims the next slot of the ring that `owner` holds in `num`, of `size` slots: the first
// instance's values are read, the new `num` goes to every instance. Without an instance both read
// as undefined and taking 1 from the size is the runtime's error; no slot is claimed then (-1).
int32_t ClaimSlot(pvl::Ctx& c, ObjectIndex owner, InstanceSlot size) {
  const Value last = c.of(owner, iv::num);
  const Value top = c.of(owner, size).Get() - 1;
  if (top.IsUndefined()) return -1;
  const Value next = last < top ? last + 1 : Value(0);
  c.of(owner, iv::num) = next;
  return next.Int();
}

// A bullet as a spawn script writes it; an undefined field is left as the slot's last bullet left it.
struct Shot {
  Value x, y, speed, dir;
  BulletKind kind;
  Value life;      // the age at which it is retired
  Value maxSpeed;  // kind 1 only
};

// Takes the next slot of the pool's ring and writes the shot into it, on every pool instance;
// answers the slot, or -1 when there is no pool. What the shot leaves undefined keeps the slot's
// last values, and so does the slot's trail link: a trail that follows the slot follows the new
// bullet.
int32_t Spawn(pvl::Ctx& c, const Shot& shot) {
  const int32_t slot = ClaimSlot(c, obj::obj_projectile_controller, iv::projs_max);
  if (slot < 0) return slot;
  c.with(obj::obj_projectile_controller, [&](pvl::Ctx& controller) {
    BulletPool pool(controller);
    pool.counter[slot] = 0;
    pool.active[slot] = 1;
    pool.x[slot] = shot.x;
    pool.y[slot] = shot.y;
    pool.speed[slot] = shot.speed;
    pool.dir[slot] = shot.dir;
    pool.kind[slot] = shot.kind;
    if (!shot.life.IsUndefined()) pool.life[slot] = shot.life;
    if (!shot.maxSpeed.IsUndefined()) pool.maxSpeed[slot] = shot.maxSpeed;
  });
  return slot;
}

// Links a new trail of `points` points, all on the bullet's position, to bullet slot b; the count is
// kept as given (0 or fewer seeds no point). A row of the trail arrays holds ARRAY_ROW_STRIDE points:
// points beyond it would land in the next trail's row, so at most that many are seeded.
void LinkTrail(pvl::Ctx& c, int32_t b, const Value& points) {
  if (b < 0) return;
  c.with(obj::obj_projectile_controller, [&](pvl::Ctx& pool) { BulletPool(pool).trailActive[b] = 1; });
  const int32_t t = ClaimSlot(c, obj::obj_projectile_trail_controller, iv::max_array);
  if (t < 0) return;
  const Value x = c.of(obj::obj_projectile_controller, iv::projs_x).Get().At(b);
  const Value y = c.of(obj::obj_projectile_controller, iv::projs_y).Get().At(b);
  c.with(obj::obj_projectile_trail_controller, [&](pvl::Ctx& controller) {
    BulletTrailPool trails(controller);
    trails.bullet[t] = b;
    trails.active[t] = 1;
    trails.draw[t] = 1;
    trails.points[t] = points;
    for (int32_t p = 0; p < ARRAY_ROW_STRIDE && Value(p) < points; ++p) {
      trails.x[BulletTrailPool::Point(t, p)] = x;
      trails.y[BulletTrailPool::Point(t, p)] = y;
    }
  });
  c.with(obj::obj_projectile_controller, [&](pvl::Ctx& pool) { BulletPool(pool).trailId[b] = t; });
}

// dcos and dsin of a slot's direction, kept with the slot: a bullet keeps its direction from step to
// step, so they are worked out again only when the slot's direction differs, bit for bit, from the
// one they were taken for. Slots outside the pool's 1000 are worked out every time. Every slot
// starts with those of direction 0.
struct Heading {
  uint64_t dir;
  double cos, sin;
};
constexpr int32_t kHeadings = BulletPool::kSlots;
std::array<Heading, kHeadings> g_headings = [] {
  std::array<Heading, kHeadings> start;
  start.fill(Heading{std::bit_cast<uint64_t>(0.0), pvl::DCos(0.0), pvl::DSin(0.0)});
  return start;
}();

const Heading& HeadingOf(int32_t slot, double dir, Heading& scratch) {
  const uint64_t bits = std::bit_cast<uint64_t>(dir);
  Heading& h = slot >= 0 && slot < kHeadings ? g_headings[slot] : scratch;
  if (&h == &scratch || h.dir != bits) h = Heading{bits, pvl::DCos(dir), pvl::DSin(dir)};
  return h;
}

// A life of k seconds at the room's speed, read now.
Value Seconds(pvl::Ctx& c, double k) { return c[bv::room_speed] * k; }

Shot Plain(pvl::ScriptCtx& c, BulletKind kind, const Value& life) {
  return Shot{c.arg(0), c.arg(1), c.arg(2), c.arg(3), kind, life, Value()};
}
}  // namespace

// (x, y, speed, direction): a plain bullet of the life the slot's last bullet had.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn) {
  Spawn(c, Plain(c, kPlainBullet, Value()));
  return c.ret();
}

// (x, y, speed, direction): a small bullet.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_small) {
  Spawn(c, Plain(c, kSmallBullet, Seconds(c, 14)));
  return c.ret();
}

// (x, y, speed, direction, life).
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_life) {
  Spawn(c, Plain(c, kPlainBullet, c.arg(4)));
  return c.ret();
}

// (x, y, speed, maximum speed, direction): the bullet that speeds up, of the slot's last life.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_speedup) {
  Spawn(c, Shot{c.arg(0), c.arg(1), c.arg(2), c.arg(4), kSpeedUpBullet, Value(), c.arg(3)});
  return c.ret();
}

// (x, y, speed, direction, trail points): of the slot's last life.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_trail) {
  LinkTrail(c, Spawn(c, Plain(c, kPlainBullet, Value())), c.arg(4));
  return c.ret();
}

// (x, y, speed, direction, life, trail points).
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_trail_life) {
  LinkTrail(c, Spawn(c, Plain(c, kPlainBullet, c.arg(4))), c.arg(5));
  return c.ret();
}

// (x, y, speed, direction): a mine the first body dies on and the second pops.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_player1mine) {
  Spawn(c, Plain(c, kFirstBodyMine, Seconds(c, 120)));
  return c.ret();
}

// (x, y, speed, direction): a mine the second body dies on and the first pops.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_player2mine) {
  Spawn(c, Plain(c, kSecondBodyMine, Seconds(c, 120)));
  return c.ret();
}

// (x, y, speed, direction, life): a mine for every body.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_mine) {
  Spawn(c, Plain(c, kMine, c.arg(4)));
  return c.ret();
}

// (slot), with the pool as self: the slot goes off, and so does the trail slot it names on the trail
// controller, whether a trail bullet ever used the slot (then trail slot 0) and whether that trail
// follows another bullet by now.
QUORRIN_SCRIPT(pvl_Script_projectile_deactivate_projectile) {
  const int32_t s = c.arg(0).Int();
  BulletPool pool(c);
  pool.active.SetAt(s, 0);
  pool.draw.SetAt(s, 0);
  const Value t = pool.trailId[s];
  c.withId(c[iv::trail_controller].Real(), [&](pvl::Ctx& controller) {
    BulletTrailPool trails(controller);
    trails.active[t] = 0;
    trails.draw[t] = 0;
  });
  return c.ret();
}

// With the pool as self: moves slot `i` one step, k = room_speed x dt_steady. Kind 1 first gains
// the square of half its speed while below its ceiling.
QUORRIN_SCRIPT(pvl_Script_projectile_movement_controller) {
  const int32_t i = pvl::IntOf(c, iv::i);
  const double k = pvl::RoomSpeed() * c[gv::dt_steady].Real();
  auto speeds = c[iv::projs_speed];
  double speed = speeds.RealAt(i);
  if (Double_ToInt32(c[iv::projs_type].RealAt(i)) == kSpeedUpBullet &&
      speed < c[iv::projs_maxspeed].RealAt(i) - pvl::Epsilon()) {
    speed += (speed * 0.5) * (speed * 0.5);
    speeds.SetAt(i, speed);
  }
  Heading scratch{};
  const Heading& h = HeadingOf(i, c[iv::projs_dir].RealAt(i), scratch);
  auto xs = c[iv::projs_x], ys = c[iv::projs_y];
  xs.SetAt(i, xs.RealAt(i) + h.cos * speed * 2 * k);
  ys.SetAt(i, ys.RealAt(i) + h.sin * speed * -2 * k);
  return c.ret();
}
