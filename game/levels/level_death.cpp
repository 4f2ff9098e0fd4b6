// Death and restart of a level, and the way back from the pause menu into play.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "levels/special_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kVkEnter = 13, kGpFace1 = 32769;
}  // namespace

// Runs every step while a body is dead: the death effects once per life, and the restart on the
// restart input.
RValue& code::pvl_Script_level_controller_gamestate_dead(CInstance* self, CInstance* other, RValue& result,
                                                         int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const bool input = c.call(fn::gamepad_button_check, {0, kGpFace1}) || c.call(fn::keyboard_check_pressed, {kVkEnter});
  if (input && !c[iv::restarting]) {
    c.with(obj::obj_projectile, [](pvl::Ctx& bullet) { bullet.call(fn::instance_destroy); });
    c.call(fn::instance_activate_all);
    c.call(fn::room_restart);
    c[iv::restarting] = 1;
    c[iv::num_of_restarts] += 1;
  }
  if (!c[iv::dead]) {
    const pvl::Value shake = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
    c.with(shake, [](pvl::Ctx& s) {
      s[iv::shakeAmt] = 10;
      s.at(bv::alarm, 0) = 20;
    });
    c.call(fn::instance_create, {c.x(), c.y(), obj::obj_youDied});
    c[iv::dead] = 1;
    special::DeathSound(c);
  }
  return c.ret();
}

// Self is the pause menu: play resumes where the menu froze it.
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
