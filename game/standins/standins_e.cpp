// Stand-in for the hum paint sound of the wall scripts until they are written: it plays nothing, so
// that the square multi walls' painting runs.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

RValue& code::pvl_Script_wall_paintSound_hum(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                            RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  return c.ret();
}
