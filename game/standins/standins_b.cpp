// Stand-ins for the scripts that the bullet pool calls and that the enemies' code will own: the
// bullet spawn and per-slot scripts. Each does what the pool needs of it.
#include <algorithm>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

int32_t Point(int32_t t, int32_t k) { return t * ARRAY_ROW_STRIDE + k; }

// Takes the next slot of the pool's cycle and writes a bullet into it; answers the slot (-1 without
// a pool). `more` writes the routine's further fields on the pool.
template <typename More>
int32_t Spawn(pvl::ScriptCtx& c, const Value& x, const Value& y, const Value& speed, const Value& dir, int32_t kind,
              More&& more) {
  int32_t slot = -1;
  c.with(obj::obj_projectile_controller, [&](pvl::Ctx& pool) {
    if (slot >= 0) return;
    if (pool[iv::num] < pool[iv::projs_max].Get() - 1)
      pool[iv::num] += 1;
    else
      pool[iv::num] = 0;
    slot = Value(pool[iv::num]).Int();
    pool[iv::projs_counter][slot] = 0;
    pool[iv::projs_active][slot] = 1;
    pool[iv::projs_x][slot] = x;
    pool[iv::projs_y][slot] = y;
    pool[iv::projs_speed][slot] = speed;
    pool[iv::projs_dir][slot] = dir;
    pool[iv::projs_type][slot] = kind;
    more(pool, slot);
  });
  return slot;
}

void NoMore(pvl::Ctx&, int32_t) {}

// Links a new trail of `length` points, all on (x, y), to bullet slot b.
void SpawnTrail(pvl::ScriptCtx& c, int32_t b, const Value& x, const Value& y, const Value& length) {
  if (b < 0) return;
  Value taken = -1;
  const int32_t points = std::max(0, std::min(length.Int(), ARRAY_ROW_STRIDE));
  c.with(obj::obj_projectile_trail_controller, [&](pvl::Ctx& trails) {
    if (taken.Int() >= 0) return;
    if (trails[iv::num] < trails[iv::max_array].Get() - 1)
      trails[iv::num] += 1;
    else
      trails[iv::num] = 0;
    const int32_t t = Value(trails[iv::num]).Int();
    trails[iv::proj_id][t] = b;
    trails[iv::active][t] = 1;
    trails[iv::draw][t] = 1;
    trails[iv::part_max][t] = length;
    for (int32_t k = 0; k < points; ++k) {
      trails[iv::part_x][Point(t, k)] = x;
      trails[iv::part_y][Point(t, k)] = y;
    }
    taken = t;
  });
  c[iv::i] = length;
  if (taken.Int() < 0) return;
  c.with(obj::obj_projectile_controller, [&](pvl::Ctx& pool) {
    pool[iv::projs_trail_active][b] = 1;
    pool[iv::projs_trail_id][b] = taken;
  });
}

Value Life(pvl::Ctx& c, double seconds) { return c[bv::room_speed] * seconds; }
}  // namespace

#define QUORRIN_SCRIPT(name)                                                                               \
  RValue& code::name(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args) { \
    pvl::ScriptCtx c(__func__, self, other, result, argCount, args);

QUORRIN_SCRIPT(pvl_Script_projectile_spawn)
Spawn(c, c.arg(0), c.arg(1), c.arg(2), c.arg(3), 0, NoMore);
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_projectile_spawn_small)
const Value life = Life(c, 14);
Spawn(c, c.arg(0), c.arg(1), c.arg(2), c.arg(3), 2, [&](pvl::Ctx& p, int32_t s) { p[iv::projs_life][s] = life; });
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_projectile_spawn_life)
const Value life = c.arg(4);
Spawn(c, c.arg(0), c.arg(1), c.arg(2), c.arg(3), 0, [&](pvl::Ctx& p, int32_t s) { p[iv::projs_life][s] = life; });
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_projectile_spawn_speedup)
const Value cap = c.arg(3);
Spawn(c, c.arg(0), c.arg(1), c.arg(2), c.arg(4), 1, [&](pvl::Ctx& p, int32_t s) { p[iv::projs_maxspeed][s] = cap; });
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_projectile_spawn_trail)
const int32_t b = Spawn(c, c.arg(0), c.arg(1), c.arg(2), c.arg(3), 0, NoMore);
SpawnTrail(c, b, c.arg(0), c.arg(1), c.arg(4));
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_projectile_spawn_trail_life)
const Value life = c.arg(4);
const int32_t b =
    Spawn(c, c.arg(0), c.arg(1), c.arg(2), c.arg(3), 0, [&](pvl::Ctx& p, int32_t s) { p[iv::projs_life][s] = life; });
SpawnTrail(c, b, c.arg(0), c.arg(1), c.arg(5));
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_projectile_spawn_player1mine)
const Value life = Life(c, 120);
Spawn(c, c.arg(0), c.arg(1), c.arg(2), c.arg(3), 3, [&](pvl::Ctx& p, int32_t s) { p[iv::projs_life][s] = life; });
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_projectile_spawn_player2mine)
const Value life = Life(c, 120);
Spawn(c, c.arg(0), c.arg(1), c.arg(2), c.arg(3), 4, [&](pvl::Ctx& p, int32_t s) { p[iv::projs_life][s] = life; });
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_projectile_spawn_mine)
const Value life = c.arg(4);
Spawn(c, c.arg(0), c.arg(1), c.arg(2), c.arg(3), 5, [&](pvl::Ctx& p, int32_t s) { p[iv::projs_life][s] = life; });
return c.ret();
}

// (slot), with the pool as self: the slot and the trail slot it names go off.
QUORRIN_SCRIPT(pvl_Script_projectile_deactivate_projectile)
const Value s = c.arg(0);
c[iv::projs_active][s] = 0;
c[iv::projs_draw][s] = 0;
const Value t = c[iv::projs_trail_id][s];
c.with(obj::obj_projectile_trail_controller, [&](pvl::Ctx& trails) {
  trails[iv::active][t] = 0;
  trails[iv::draw][t] = 0;
});
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_projectile_movement_controller)
const Value i = c[iv::i];
const Value k = c[bv::room_speed] * c[gv::dt_steady];
if (c[iv::projs_type][i] == 1 && c[iv::projs_speed][i].Get() < c[iv::projs_maxspeed][i].Get())
  c[iv::projs_speed][i] = c[iv::projs_speed][i].Get() + c.call(fn::power, {c[iv::projs_speed][i].Get() * 0.5, 2});
const Value speed = c[iv::projs_speed][i], dir = c[iv::projs_dir][i];
c[iv::projs_x][i] = c[iv::projs_x][i].Get() + c.call(fn::dcos, {dir}) * speed * 2 * k;
c[iv::projs_y][i] = c[iv::projs_y][i].Get() + c.call(fn::dsin, {dir}) * speed * -2 * k;
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_draw_check_boundaries_test)
const Value i = c[iv::i];
const Value x = c[iv::projs_x][i], y = c[iv::projs_y][i];
const Value left = c.at(bv::view_xview, 0).Get() - 32, top = c.at(bv::view_yview, 0).Get() - 32;
const Value right = left + c.at(bv::view_wview, 0) + 64, bottom = top + c.at(bv::view_hview, 0) + 64;
if (c[iv::projs_draw][i] == 1) {
  if (x < left || y < top || x > right || y > bottom) c[iv::projs_draw][i] = 0;
} else if (x > left && y > top && x < right && y < bottom) {
  c[iv::projs_draw][i] = 1;
}
if (x < -10 || y < -10 || x > c[bv::room_width] + 10 || y > c[bv::room_height] + 10)
  c.script(code::pvl_Script_projectile_deactivate_projectile, {i});
return c.ret();
}

QUORRIN_SCRIPT(pvl_Script_test_collisionList_controller)
const Value i = c[iv::i];
if (c[iv::projs_draw][i] != 1) return c.ret();
const Value x = c[iv::projs_x][i];
if (c.call(fn::abs, {x - c.of(obj::obj_player, bv::x)}) < 32) c.call(fn::ds_list_add, {c[iv::projs_collision_list], i});
const Value second = c[iv::hardmode] == 1 ? Value(obj::obj_quorrin_2) : Value(obj::obj_player2);
if (c.call(fn::abs, {x - c.of(second, bv::x)}) < 32) c.call(fn::ds_list_add, {c[iv::projs_collision2_list], i});
return c.ret();
}

#undef QUORRIN_SCRIPT
