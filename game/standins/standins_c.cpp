// Stand-ins for what the wall controller calls and other code writes: they do the least that keeps
// the controller running.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
}  // namespace

RValue& code::pvl_Script_particle_burst_square(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                               RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  return c.ret();
}

// Takes the first record of group k out of play, without an animation.
RValue& code::pvl_Script_wall_destroy_group_controller(CInstance* self, CInstance* other, RValue& result,
                                                       int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value r = c.call(fn::ds_list_find_value, {c[iv::group_container][c[iv::k]], 0});
  c.call(fn::ds_list_replace, {c[iv::spawned], r, 0});
  return c.ret();
}

// The Step of the wall controller: only the group steps while its layer is active.
void code::pvl_Object_obj_wall_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::state] == "active") c.script(code::pvl_Script_wall_controller_group_steps);
}
