// The collider ring a player body drags: every few steps the next of its invisible colliders jumps
// to the body, so the ring marks where the body has been in the last moments. The colliders
// themselves draw nothing.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
}  // namespace

RValue& code::pvl_Script_body2_collision_controller(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                    RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::body_collider_counter] += 1;
  if (c[iv::body_collider_counter] > c[iv::body_collider_count_timer]) {
    c[iv::body_collider_counter] = 0;
    if (c[iv::body_collider_num] < c[iv::body_collider_max] - 1)
      c[iv::body_collider_num] += 1;
    else
      c[iv::body_collider_num] = 0;
    const pvl::Value collider = c[iv::body_collider][c[iv::body_collider_num]];
    c.of(collider, bv::x) = c.x();
    c.of(collider, bv::y) = c.y();
  }
  return c.ret();
}

// A collider point: an invisible collision shape; its half-second alarm does nothing.
void code::pvl_Object_obj_body2_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.at(bv::alarm, 0) = c[bv::room_speed] / 2;
}

void code::pvl_Object_obj_body2_Alarm_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_body2_Draw_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }
