// Stand-in for the collider-ring script that is not written yet: it does nothing and returns
// undefined, so that the first body's Step runs its scripts in their order.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

#define QUORRIN_STAND_IN(name)                                                                              \
  RValue& code::name(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args) { \
    pvl::ScriptCtx c(__func__, self, other, result, argCount, args);                                         \
    return c.ret();                                                                                         \
  }

QUORRIN_STAND_IN(pvl_Script_body2_collision_controller)
