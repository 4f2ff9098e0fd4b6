// What the turrets have in common: the parent that keeps their in-view flag, the collision masks of
// the turrets and path enemies, the placeholder enemy, and the collider companions that carry a
// collision shape for another instance.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
}  // namespace

// ---- obj_turret_parent ----

// A new turret counts as in view until its first step.
QUORRIN_EVENT(pvl_Object_obj_turret_parent_Create_0) { c[iv::draw] = 1; }

QUORRIN_EVENT(pvl_Object_obj_turret_parent_Step_0) { c.script(code::pvl_Script_draw_check_boundaries); }

// ---- The masks and the placeholder enemy ----

QUORRIN_EVENT(pvl_Object_obj_turret_collisionmask_multi_Create_0) { c[iv::active] = 0; }

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_mask_multi_Create_0) { c[iv::ownerID] = 0; }

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_30deg_mask_multi_Create_0) { c[iv::ownerID] = 0; }

QUORRIN_EVENT(pvl_Object_obj_pathEnemy_mask_Create_0) { c[iv::ID] = 0; }

QUORRIN_EVENT(pvl_Object_obj_enemy_multi_Create_0) { c.at(bv::alarm, 0) = 2; }

QUORRIN_EVENT(pvl_Object_obj_enemy_multi_Alarm_0) { (void)c; }

// ---- Collider companions: armed one frame after creation, then on their owner until it is gone ----

namespace {
void ColliderCreate(pvl::Ctx& c) {
  c[iv::owner_id] = 0;
  c.at(bv::alarm, 0) = 1;
  c[iv::active] = 0;
  c[bv::image_speed] = 0;
}
}  // namespace

QUORRIN_EVENT(pvl_Object_obj_collider_circ128_Create_0) { ColliderCreate(c); }

QUORRIN_EVENT(pvl_Object_obj_collider_circ32_Create_0) { ColliderCreate(c); }

QUORRIN_EVENT(pvl_Object_obj_collider_circ128_Alarm_0) { c[iv::active] = 1; }

QUORRIN_EVENT(pvl_Object_obj_collider_circ128_Step_0) {
  if (!c[iv::active]) return;
  const pvl::Value owner = c[iv::owner_id];
  if (!c.call(fn::instance_exists, {owner})) {
    c.call(fn::instance_destroy);
    return;
  }
  c[bv::x] = c.of(owner, bv::x);
  c[bv::y] = c.of(owner, bv::y);
}
