// What the first body meets besides walls: bullet instances, seeking bullets and the lethal object
// hit it; the pooled bullets of the level's bullet pool hit it or, for the mines aimed at the second
// body, are cleared by it; turrets push it out.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kLethalObject = 231;  // an object of the game data that is a hazard on contact
constexpr int32_t kMineForFirst = 3, kMineForSecond = 4;
constexpr double kContactRadius = 4, kMineHit = 2, kMineClear = 34;

void Hit(pvl::Ctx& c) {
  c[iv::player] = c.id();
  c.script(code::pvl_Script_player_death);
}
}  // namespace

RValue& code::pvl_Script_player_projectiles_collision(CInstance* self, CInstance* other, RValue& result,
                                                      int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  for (const pvl::Value& hazard : {pvl::Value(obj::obj_projectileParent), pvl::Value(obj::obj_projectileSeeking),
                                 pvl::Value(kLethalObject)}) {
    if (c.call(fn::collision_circle, {c.x(), c.y(), kContactRadius, hazard, false, true}) != -4) Hit(c);
  }
  if (!c.call(fn::instance_exists, {obj::obj_projectile_controller})) return c.ret();
  const pvl::Value pool = obj::obj_projectile_controller;
  const pvl::Value list = c.of(pool, iv::projs_collision_list);
  // Each candidate once; a cleared mine leaves the list and the next one moves into its place.
  for (c[iv::i] = 0; c[iv::i] < c.call(fn::ds_list_size, {list});) {
    const int32_t slot = pvl::Value(c.call(fn::ds_list_find_value, {list, c[iv::i]})).Int();
    const int32_t kind = c.of(pool, iv::projs_type).Get().At(slot).Int();
    const pvl::Value d =
        c.call(fn::distance_to_point, {c.of(pool, iv::projs_x).Get().At(slot), c.of(pool, iv::projs_y).Get().At(slot)});
    if (kind == kMineForFirst) {
      if (d < kMineHit) Hit(c);
    } else if (kind == kMineForSecond) {
      if (d < kMineClear) {
        c.script(code::pvl_Script_player_mine_collision_animation, {slot, c[gv::player1Color]});
        c.call(fn::ds_list_delete, {list, c[iv::i]});
        continue;
      }
    } else if (d < c.of(pool, iv::size)) {
      Hit(c);
    }
    c[iv::i] += 1;
  }
  return c.ret();
}

// player_mine_collision_animation(slot, colour): the pooled mine goes for good, with a flash circle
// and a burst of particles in the clearing body's colour.
RValue& code::pvl_Script_player_mine_collision_animation(CInstance* self, CInstance* other, RValue& result,
                                                         int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value slot = c.arg(0), colour = c.arg(1);
  pvl::Value mx, my;
  c.with(obj::obj_projectile_controller, [&](pvl::Ctx& pool) {
    pool[iv::projs_active][slot] = 0;
    pool[iv::projs_draw][slot] = 0;
    mx = pool[iv::projs_x][slot];
    my = pool[iv::projs_y][slot];
  });
  c[iv::circ] = c.call(fn::instance_create, {mx, my, obj::obj_flashCircle});
  const pvl::Value size = c.call(fn::random_range, {1.5, 3.5}) * 4;
  c.with(c[iv::circ], [&](pvl::Ctx& circ) {
    circ[iv::size] = size;
    circ[bv::depth] = -200;
    circ[iv::color] = colour;
    circ[iv::growRate] = 0.6;
    circ[iv::grow2Rate] = 0.6;
  });
  // (The clearing sound plays here once the audio builtins are in the game.)
  c.script(code::pvl_Script_particle_burst, {mx, my, 8, 4, colour});
  return c.ret();
}

// Turrets block the body: four probes one moveSpeed away, each on the position the ones before left.
RValue& code::pvl_Script_player_turrets_collision(CInstance* self, CInstance* other, RValue& result,
                                                  int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value s = c[iv::moveSpeed];
  auto meets = [&](const pvl::Value& px, const pvl::Value& py) {
    return bool(c.call(fn::place_meeting, {px, py, obj::obj_turret_parent}));
  };
  if (meets(pvl::Value(c.x()) + s, c.y())) c[bv::x] -= s;
  if (meets(pvl::Value(c.x()) - s, c.y())) c[bv::x] += s;
  if (meets(c.x(), pvl::Value(c.y()) + s)) c[bv::y] -= s;
  if (meets(c.x(), pvl::Value(c.y()) - s)) c[bv::y] += s;
  return c.ret();
}
