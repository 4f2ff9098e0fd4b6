// Stand-ins for the scripts the level flow calls before their own code is written: each does
// nothing and returns undefined.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

#define QUORRIN_STAND_IN_A(name)                                                                           \
  RValue& code::name(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args) { \
    pvl::ScriptCtx c(__func__, self, other, result, argCount, args);                                       \
    return c.ret();                                                                                        \
  }

QUORRIN_STAND_IN_A(pvl_Script_chapter3_next_level)
