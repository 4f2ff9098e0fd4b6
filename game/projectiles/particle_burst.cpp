// Stand-in for the projectile group's particle burst until that group is written: it does nothing,
// so that the scripts that call it run.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

RValue& code::pvl_Script_particle_burst(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  return c.ret();
}
