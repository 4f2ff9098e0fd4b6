// Stand-ins for the level flow's scripts that the pause menu calls: resuming undoes the pause (every
// instance active, the pause flag and the menu's cursor reset, the sounds and the path riders'
// emitters back on); the dead state does nothing.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

RValue& code::pvl_Script_unpause_game(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                      RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.call(fn::instance_activate_all);
  c[gv::paused] = 0;
  c[iv::counter] = 0;
  c[iv::current_pos] = 0;
  c[iv::state] = "paused";
  c.call(fn::audio_resume_all);
  c.with(obj::obj_path_multi, [](pvl::Ctx& rider) { rider.call(fn::audio_emitter_gain, {rider[iv::s_emit], 1}); });
  return c.ret();
}

RValue& code::pvl_Script_level_controller_gamestate_dead(CInstance* self, CInstance* other, RValue& result,
                                                         int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  return c.ret();
}
