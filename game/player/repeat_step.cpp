// Step repetition: the game's logic is tuned for 120 steps per second, so an object that calls
// repeat_step from its Begin Step performs its Step once more in a room at any other speed.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
constexpr int32_t kEventStep = 3, kEventDraw = 8;

void RepeatEvent(pvl::Ctx& c, int32_t event) {
  if (c[bv::room_speed] != 120) c.call(fn::event_perform, {event, 0});
}
}  // namespace

RValue& code::pvl_Script_repeat_step(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  RepeatEvent(c, kEventStep);
  return c.ret();
}

RValue& code::pvl_Script_repeat_draw(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  RepeatEvent(c, kEventDraw);
  return c.ret();
}

// boxstep(a, b, x): where x lies between a and b, 0 to 1 (clamped); -1 when a equals b.
RValue& code::pvl_Script_boxstep(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value a = c.arg(0), b = c.arg(1);
  if (a == b) return c.ret(-1);
  const pvl::Value p = (c.arg(2) - a) / (b - a);
  if (p <= 0) return c.ret(0);
  if (p >= 1) return c.ret(1);
  return c.ret(p);
}
