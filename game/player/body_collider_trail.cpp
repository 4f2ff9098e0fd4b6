// The collider ring a player body drags: every few steps the next of its invisible colliders jumps
// to the body, so the ring marks where the body has been in the last moments.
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
