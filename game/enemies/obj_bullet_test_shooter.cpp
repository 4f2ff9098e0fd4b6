// obj_bullet_test_shooter, the shooter of the bullet test room: every second it fires the next kind
// of bullet at the nearest body, the pooled kinds through their spawn scripts and the instance kinds
// as their objects, set up as their enemies set them up. `shot_kind` is the kind it fires next.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

using Spawn = RValue& (*)(CInstance*, CInstance*, RValue&, int32_t, RValue**);

// The pooled kinds: a script and the arguments after (x, y); `aim` stands for the direction.
struct PoolShot {
  Spawn script;
  double speed, fourth, fifth;  // fourth and fifth: the arguments after the speed, kAim the direction
  int32_t count;                // arguments after (x, y)
};
constexpr double kAim = -1;
const PoolShot kPoolShots[] = {
    {code::pvl_Script_projectile_spawn, 1, kAim, 0, 2},
    {code::pvl_Script_projectile_spawn_speedup, 0.5, 3, kAim, 3},
    {code::pvl_Script_projectile_spawn_small, 1, kAim, 0, 2},
    {code::pvl_Script_projectile_spawn_life, 1, kAim, 960, 3},
    {code::pvl_Script_projectile_spawn_trail, 1, kAim, 8, 3},
    {code::pvl_Script_projectile_spawn_trail_life, 1, kAim, 960, 4},
    {code::pvl_Script_projectile_spawn_player1mine, 0.25, kAim, 0, 2},
    {code::pvl_Script_projectile_spawn_player2mine, 0.25, kAim, 0, 2},
    {code::pvl_Script_projectile_spawn_mine, 0.25, kAim, 960, 3},
};
constexpr int32_t kPoolKinds = int32_t(sizeof(kPoolShots) / sizeof(kPoolShots[0]));

const ObjectIndex kInstanceShots[] = {
    obj::obj_projectile,          obj::obj_projectile_speedup,      obj::obj_projectile_unpaint,
    obj::obj_projectile_wallpass, obj::obj_projectile_surfaceTrail, obj::obj_smallProjectile,
    obj::obj_largeProjectile,     obj::obj_orb_projectile,          obj::obj_projectileSeeking,
    obj::obj_triangle_projectile, obj::obj_projectile_pool,
};
constexpr int32_t kKinds = kPoolKinds + int32_t(sizeof(kInstanceShots) / sizeof(kInstanceShots[0]));

void FirePooled(pvl::Ctx& c, const PoolShot& shot, const Value& aim) {
  auto arg = [&](double v) { return v == kAim ? aim : Value(v); };
  const Value x = c.x(), y = c.y();
  switch (shot.count) {
    case 2:
      c.script(shot.script, {x, y, shot.speed, aim});
      break;
    case 3:
      c.script(shot.script, {x, y, shot.speed, arg(shot.fourth), arg(shot.fifth)});
      break;
    default:
      c.script(shot.script, {x, y, shot.speed, arg(shot.fourth), arg(shot.fifth), 8});
      break;
  }
}

void FireInstance(pvl::Ctx& c, ObjectIndex object, const Value& aim) {
  const Value bullet = c.call(fn::instance_create, {c.x(), c.y(), object});
  if (object == obj::obj_projectile_pool) c.call(fn::instance_activate_object, {bullet});
  c.with(bullet, [&](pvl::Ctx& b) {
    if (object == obj::obj_orb_projectile) {
      b[iv::h_speed] = 6;
      b[iv::v_speed] = 6;
      b[iv::move_speed] = 6;
    } else if (object == obj::obj_projectileSeeking) {
      b[iv::mode] = 1;
    } else if (object == obj::obj_projectile_speedup || object == obj::obj_triangle_projectile) {
      // They set their own speed.
    } else {
      b[bv::speed] = 3;
    }
    b[bv::direction] = aim;
  });
}
}  // namespace

void code::pvl_Object_obj_bullet_test_shooter_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::shot_kind] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed];
}

void code::pvl_Object_obj_bullet_test_shooter_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::alarm, 0) = c[bv::room_speed];
  if (c[gv::gameState] != "active" || !c.call(fn::instance_exists, {obj::obj_player})) return;
  c.script(code::pvl_Script_nearest_player);
  const Value aim = c.call(fn::point_direction, {c.x(), c.y(), c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y)});
  const int32_t kind = Value(c[iv::shot_kind]).Int();
  if (kind >= 0 && kind < kPoolKinds)
    FirePooled(c, kPoolShots[kind], aim);
  else if (kind >= kPoolKinds && kind < kKinds)
    FireInstance(c, kInstanceShots[kind - kPoolKinds], aim);
  c[iv::shot_kind] = (kind + 1) % kKinds;
}

void code::pvl_Object_obj_bullet_test_shooter_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_colour, {c[gv::bulletColor]});
  c.call(fn::draw_rectangle, {c.x() - 8, c.y() - 8, c.x() + 8, c.y() + 8, false});
}

// The room starts its level: the level controller reads the room's layout file.
void code::pvl_Room_room_bullet_test_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_level_controller_spawn);
  c[gv::g_room_type] = 0;
}
