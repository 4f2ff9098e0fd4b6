// Stand-ins for scripts whose real code is written elsewhere: each does the least that keeps the
// title menu and the options screen working.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

// The options screen's item lists: nothing is drawn.
RValue& code::pvl_Script_options_draw_pc(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                         RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  return c.ret();
}

RValue& code::pvl_Script_options_draw_console(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                              RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  return c.ret();
}
