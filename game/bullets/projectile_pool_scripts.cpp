// The scripts of the bullet pool: the nine spawns that take the next slot of the pool's ring and fill
// it (two of them also link a trail), the motion of one slot by its kind, and the retirement of a
// slot with its trail. Spawns reach the pool and its trails through their objects; the motion and
// the retirement run with the pool as self, for slot `i` and the slot given.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "facade/Game_FacadeBuiltIns.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kKindPlain = 0, kKindSpeedUp = 1, kKindSmall = 2, kKindFirstMine = 3, kKindSecondMine = 4,
                  kKindMine = 5;

int32_t Point(int32_t t, int32_t k) { return t * ARRAY_ROW_STRIDE + k; }

// The next slot of a ring of `size` slots after `last`.
int32_t NextSlot(pvl::Var last, const pvl::Value& size) {
  if (last < size.Real() - 1)
    last += 1;
  else
    last = 0;
  return Value(last).Int();
}

// Switches off trail slot t of the trail controller when it still follows bullet slot s: a trail
// that a later trail bullet has taken over follows another slot and stays.
void SwitchOffTrailOf(pvl::Ctx& pool, int32_t s) {
  if (!(pool[iv::projs_trail_active].RealAt(s) > 0.5)) return;
  const Value t = pool[iv::projs_trail_id][s];
  pool.with(obj::obj_projectile_trail_controller, [&](pvl::Ctx& trails) {
    if (trails[iv::proj_id][t] != s) return;
    trails[iv::active][t] = 0;
    trails[iv::draw][t] = 0;
  });
}

// A bullet as a spawn script writes it; an undefined field is left as the slot's last bullet left it.
struct Shot {
  Value x, y, speed, dir;
  int32_t kind;
  Value life;      // the age at which it is retired
  Value maxSpeed;  // kind 1 only
};

// Takes the next slot of the pool's ring and writes the shot into it; answers the slot, or -1 when
// there is no pool (then nothing is written). What the shot leaves undefined keeps the slot's last
// values, and so does the slot's trail link: a trail that follows the slot follows the new bullet.
int32_t Spawn(pvl::Ctx& c, const Shot& shot) {
  int32_t slot = -1;
  c.with(obj::obj_projectile_controller, [&](pvl::Ctx& pool) {
    if (slot >= 0) return;
    slot = NextSlot(pool[iv::num], pool[iv::projs_max]);
    pool[iv::projs_counter][slot] = 0;
    pool[iv::projs_active][slot] = 1;
    pool[iv::projs_x][slot] = shot.x;
    pool[iv::projs_y][slot] = shot.y;
    pool[iv::projs_speed][slot] = shot.speed;
    pool[iv::projs_dir][slot] = shot.dir;
    pool[iv::projs_type][slot] = shot.kind;
    if (!shot.life.IsUndefined()) pool[iv::projs_life][slot] = shot.life;
    if (!shot.maxSpeed.IsUndefined()) pool[iv::projs_maxspeed][slot] = shot.maxSpeed;
  });
  return slot;
}

// Links a new trail of `points` points, all on the bullet's position, to bullet slot b. The count is
// held to 1 .. the length of a row of the trail arrays.
void LinkTrail(pvl::Ctx& c, int32_t b, const Value& points) {
  if (b < 0) return;
  const double wanted = points.Real();
  const int32_t n = wanted >= 1 ? int32_t(std::min(wanted, double(ARRAY_ROW_STRIDE))) : 1;
  const Value x = c.of(obj::obj_projectile_controller, iv::projs_x).Get().At(b);
  const Value y = c.of(obj::obj_projectile_controller, iv::projs_y).Get().At(b);
  int32_t taken = -1;
  c.with(obj::obj_projectile_trail_controller, [&](pvl::Ctx& trails) {
    if (taken >= 0) return;
    taken = NextSlot(trails[iv::num], trails[iv::max_array]);
    trails[iv::proj_id][taken] = b;
    trails[iv::active][taken] = 1;
    trails[iv::draw][taken] = 1;
    trails[iv::part_max][taken] = n;
    for (int32_t k = 0; k < n; ++k) {
      trails[iv::part_x][Point(taken, k)] = x;
      trails[iv::part_y][Point(taken, k)] = y;
    }
  });
  if (taken < 0) return;
  c.with(obj::obj_projectile_controller, [&](pvl::Ctx& pool) {
    pool[iv::projs_trail_active][b] = 1;
    pool[iv::projs_trail_id][b] = taken;
  });
}

// dcos and dsin of a slot's direction, kept with the slot: a bullet keeps its direction from step to
// step, so they are worked out again only when the slot's direction differs, bit for bit, from the
// one they were taken for. Slots outside the pool's 1000 are worked out every time. Every slot
// starts with those of direction 0.
struct Heading {
  uint64_t dir;
  double cos, sin;
};
constexpr int32_t kHeadings = 1000;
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

Shot Plain(pvl::ScriptCtx& c, int32_t kind, const Value& life) {
  return Shot{c.arg(0), c.arg(1), c.arg(2), c.arg(3), kind, life, Value()};
}
}  // namespace

// (x, y, speed, direction): a plain bullet of the life the slot's last bullet had.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn) {
  Spawn(c, Plain(c, kKindPlain, Value()));
  return c.ret();
}

// (x, y, speed, direction): a small bullet.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_small) {
  Spawn(c, Plain(c, kKindSmall, Seconds(c, 14)));
  return c.ret();
}

// (x, y, speed, direction, life).
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_life) {
  Spawn(c, Plain(c, kKindPlain, c.arg(4)));
  return c.ret();
}

// (x, y, speed, maximum speed, direction): the bullet that speeds up, of the slot's last life.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_speedup) {
  Spawn(c, Shot{c.arg(0), c.arg(1), c.arg(2), c.arg(4), kKindSpeedUp, Value(), c.arg(3)});
  return c.ret();
}

// (x, y, speed, direction, trail points): of the slot's last life.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_trail) {
  LinkTrail(c, Spawn(c, Plain(c, kKindPlain, Value())), c.arg(4));
  return c.ret();
}

// (x, y, speed, direction, life, trail points).
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_trail_life) {
  LinkTrail(c, Spawn(c, Plain(c, kKindPlain, c.arg(4))), c.arg(5));
  return c.ret();
}

// (x, y, speed, direction): a mine the first body dies on and the second pops.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_player1mine) {
  Spawn(c, Plain(c, kKindFirstMine, Seconds(c, 120)));
  return c.ret();
}

// (x, y, speed, direction): a mine the second body dies on and the first pops.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_player2mine) {
  Spawn(c, Plain(c, kKindSecondMine, Seconds(c, 120)));
  return c.ret();
}

// (x, y, speed, direction, life): a mine for every body.
QUORRIN_SCRIPT(pvl_Script_projectile_spawn_mine) {
  Spawn(c, Plain(c, kKindMine, c.arg(4)));
  return c.ret();
}

// (slot), with the pool as self: the slot goes off, and the trail that still follows it.
QUORRIN_SCRIPT(pvl_Script_projectile_deactivate_projectile) {
  const int32_t s = c.arg(0).Int();
  c[iv::projs_active].SetAt(s, 0);
  c[iv::projs_draw].SetAt(s, 0);
  SwitchOffTrailOf(c, s);
  return c.ret();
}

// With the pool as self: moves slot `i` one step, k = room_speed x dt_steady. Kind 1 first gains
// the square of half its speed while below its ceiling.
QUORRIN_SCRIPT(pvl_Script_projectile_movement_controller) {
  const int32_t i = pvl::IntOf(c, iv::i);
  const double k = pvl::RoomSpeed() * c[gv::dt_steady].Real();
  auto speeds = c[iv::projs_speed];
  double speed = speeds.RealAt(i);
  if (Double_ToInt32(c[iv::projs_type].RealAt(i)) == kKindSpeedUp &&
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
