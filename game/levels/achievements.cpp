// The award of a platform achievement: only on the desktop systems, only once the platform client
// runs and has the player's statistics, and only when the achievement is not yet set. Nothing is
// queued: an award the platform cannot take now is simply not made.
#include <cstdint>

#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
constexpr int32_t kOsWindows = 0, kOsMac = 1;
}  // namespace

RValue& code::pvl_Script_unlock_steam_achievement(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                  RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value os = c[bv::os_type];
  if (!(os == pvl::Value(kOsWindows) || os == pvl::Value(kOsMac))) return c.ret();
  if (!c.call(fn::steam_initialised)) return c.ret();
  if (!c.call(fn::steam_stats_ready)) return c.ret();
  const pvl::Value name = c.arg(0);
  if (!c.call(fn::steam_get_achievement, {name})) c.call(fn::steam_set_achievement, {name});
  return c.ret();
}
