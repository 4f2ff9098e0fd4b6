// Stand-ins for scripts that the wall collisions call and that are written elsewhere: each does
// the least that lets its callers run.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

// projectile_deactivate_projectile(slot): the bullet of the slot stops and is no longer drawn.
RValue& code::pvl_Script_projectile_deactivate_projectile(CInstance* self, CInstance* other, RValue& result,
                                                          int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[slot::self::projs_active][c.arg(0)] = 0;
  c[slot::self::projs_draw][c.arg(0)] = 0;
  return c.ret();
}
