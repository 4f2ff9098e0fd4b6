// obj_projectile_controller, the bullet pool of a level: every bullet is one slot of a set of parallel
// arrays of 1000 slots, handed out in a fixed cycle by the spawn scripts. Each step the controller
// ages, moves, culls, bins and wall-tests the live bullets and lists the ones near each body; each
// frame it draws the on-screen ones. Set `active` to 0 and the next step bursts and frees them all.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "bullets/bullet_pool.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using bullets::BulletPool;
using enum bullets::BulletKind;
constexpr int32_t kConsolePlatform = 14;
// The rail rider whose ball swallows bullets.
constexpr int32_t kRailRider = 332;

void MakeTrailControllerIfNone(pvl::Ctx& c) {
  if (!c.call(fn::instance_exists, {obj::obj_projectile_trail_controller}))
    c[iv::trail_controller] = c.call(fn::instance_create, {0, 0, obj::obj_projectile_trail_controller});
}

void Burst(pvl::Ctx& c, BulletPool& pool, int32_t s, double spread, double count, const pvl::Value& colour) {
  c.script(code::pvl_Script_particle_burst, {pool.x[s], pool.y[s], spread, count, colour});
}

void Free(pvl::Ctx& c, int32_t s) { c.script(code::pvl_Script_projectile_deactivate_projectile, {s}); }

// A line 8 pixels long along the bullet's direction, about 4 wide: the mines.
void MineLine(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, const pvl::Value& d) {
  const pvl::Value back = d - 180;
  c.call(fn::draw_line_width, {x + c.call(fn::lengthdir_x, {4, d}), y + c.call(fn::lengthdir_y, {4, d}),
                               x + c.call(fn::lengthdir_x, {4, back}), y + c.call(fn::lengthdir_y, {4, back}),
                               c.call(fn::random_range, {-1, 1}) + 4});
}
}  // namespace

void code::pvl_Object_obj_projectile_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 0;
  c[iv::projs_collision_list] = c.call(fn::ds_list_create);
  c[iv::projs_collision2_list] = c.call(fn::ds_list_create);
  c.at(bv::alarm, 0) = 1;
  c[iv::hardmode] = 0;
  c[iv::auto_rail] = 0;
  c[iv::move_per_sec_delta] = c[bv::room_speed] * c[gv::dt_steady];
  MakeTrailControllerIfNone(c);
  if (c.call(fn::instance_number, {obj::obj_projectile_controller}) > 1) {
    c.call(fn::instance_destroy);
    return;
  }
  c[iv::projs_max] = BulletPool::kSlots;
  c[iv::num] = 0;
  c[iv::size] = 6;
  c[iv::grid_size] = 32;
  const pvl::Value life = c[bv::room_speed] * 8;
  for (InstanceSlot field : BulletPool::kFields) {
    c[field][BulletPool::kSlots - 1] = 0;  // sizes the array once
    for (int32_t s = 0; s < BulletPool::kSlots; ++s) c[field][s] = 0;
  }
  BulletPool pool(c);
  for (int32_t s = 0; s < BulletPool::kSlots; ++s) pool.life[s] = life;
}

void code::pvl_Object_obj_projectile_controller_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::ds_list_destroy, {c[iv::projs_collision_list]});
  c.call(fn::ds_list_destroy, {c[iv::projs_collision2_list]});
}

void code::pvl_Object_obj_projectile_controller_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_projectile_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BulletPool pool(c);
  if (!c[iv::active]) {
    // Stopped: the on-screen bullets burst, every live one goes; nothing else runs.
    for (int32_t s = 0; s < BulletPool::kSlots; ++s) {
      if (!pool.active[s]) continue;
      if (pool.draw[s]) {
        Burst(c, pool, s, 1, 4, c[gv::player1Color]);
        Free(c, s);
      }
      pool.active[s] = 0;
    }
    return;
  }
  c[iv::move_per_sec_delta] = c[bv::room_speed] * c[gv::dt_steady];
  c.call(fn::ds_list_clear, {c[iv::projs_collision_list]});
  c.call(fn::ds_list_clear, {c[iv::projs_collision2_list]});
  const pvl::Value delta = c[iv::move_per_sec_delta];
  for (int32_t s = 0; s < BulletPool::kSlots; ++s) {
    if (!pool.active[s]) continue;
    c[iv::i].Set(s);
    pool.counter[s] = pool.counter[s].Get() + delta;
    if (pool.counter[s].Get() < pool.life[s].Get()) {
      c.script(code::pvl_Script_projectile_movement_controller);
      c.script(code::pvl_Script_draw_check_boundaries_test);
      c.script(code::pvl_Script_collision_grid_controller);
      c.script(code::pvl_Script_collisions_wall_test);
      c.script(code::pvl_Script_test_collisionList_controller);
    } else {
      if (pool.draw[s]) Burst(c, pool, s, c[iv::size].Real(), 3, c[gv::bulletColor]);
      Free(c, s);
    }
  }
  if (!c[iv::auto_rail] || !c.call(fn::instance_exists, {kRailRider})) return;
  const pvl::Value rx = c.of(kRailRider, bv::x), ry = c.of(kRailRider, bv::y);
  const pvl::Value reach = c.of(kRailRider, iv::half_size).Get() + c[iv::size];
  for (int32_t s = 0; s < BulletPool::kSlots; ++s) {
    if (!pool.draw[s]) continue;
    if (c.call(fn::point_distance, {pool.x[s], pool.y[s], rx, ry}) < reach) Free(c, s);
  }
}

void code::pvl_Object_obj_projectile_controller_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BulletPool pool(c);
  if (!c[iv::active]) return;
  const bool console = c[bv::os_type] == kConsolePlatform;
  const pvl::Value bullet = c[gv::bulletColor];
  c.call(fn::draw_set_colour, {bullet});
  c.call(fn::draw_set_alpha, {1});
  c[iv::player_2_color] = c[gv::player2Color];
  if (c[iv::hardmode] == 1) c[iv::player_2_color] = c[gv::player3Color];
  const pvl::Value size = c[iv::size];
  for (int32_t s = 0; s < BulletPool::kSlots; ++s) {
    if (!pool.draw[s]) continue;
    const pvl::Value x = pool.x[s], y = pool.y[s];
    switch (pvl::Value(pool.kind[s]).Int()) {
      case kSmallBullet:
        if (console) {
          c.call(fn::draw_circle, {x, y, size + c.call(fn::random, {-2}), false});
        } else {
          c.call(fn::draw_circle, {x, y, size - c.call(fn::random, {1.5}), false});
          c.call(fn::draw_circle, {x, y, size + c.call(fn::random_range, {-1, 3}), true});
        }
        break;
      case kFirstBodyMine:
        c.call(fn::draw_set_colour, {c[iv::player_2_color]});
        MineLine(c, x, y, pool.dir[s]);
        c.call(fn::draw_set_colour, {bullet});
        break;
      case kSecondBodyMine:
        c.call(fn::draw_set_colour, {c[gv::player1Color]});
        c.call(fn::draw_circle, {x, y, c.call(fn::random_range, {-1, 1}) + 3, false});
        c.call(fn::draw_set_colour, {bullet});
        break;
      case kMine:
        MineLine(c, x, y, pool.dir[s]);
        break;
      default:  // the plain and the speeding-up bullets
        c.call(fn::draw_circle, {x, y, size + c.call(fn::random_range, {-1, 1}), false});
        break;
    }
  }
}

// Room start: the pool runs again; slots, the cycle and the lists are kept.
void code::pvl_Object_obj_projectile_controller_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
  MakeTrailControllerIfNone(c);
  c[iv::move_per_sec_delta] = c[bv::room_speed] * c[gv::dt_steady];
  // A flag no rail rider has set yet counts as not set.
  const pvl::Value railFlag = c[gv::auto_rail_active];
  if (railFlag.Raw().Kind() == KIND_UNSET || !railFlag) c[iv::auto_rail] = 0;
}

// Room end: every slot and its trail go, silently.
void code::pvl_Object_obj_projectile_controller_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  BulletPool pool(c);
  for (int32_t s = 0; s < BulletPool::kSlots; ++s) {
    pool.active[s] = 0;
    pool.draw[s] = 0;
    if (pool.trailActive[s]) {
      const pvl::Value t = pool.trailId[s];
      c.with(obj::obj_projectile_trail_controller, [&](pvl::Ctx& controller) {
        bullets::BulletTrailPool trails(controller);
        trails.active[t] = 0;
        trails.draw[t] = 0;
      });
    }
    pool.trailId[s] = 0;
    pool.trailActive[s] = 0;
  }
  c.call(fn::ds_list_clear, {c[iv::projs_collision_list]});
  c.call(fn::ds_list_clear, {c[iv::projs_collision2_list]});
}
