// The background line drawers that some rooms place in a band of the room when they start.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
constexpr int32_t kOsPsVita = 12;
}  // namespace

// (low, high, whole room): one drawer at a random point of the band from `low` to `high` of the
// room's height and of the room's width (or of view 0's width, counted from the room's left edge).
// The drawer is object 56, obj_dots_drawing (obj_line_drawer, object 55, is made by no code).
RValue& code::pvl_Script_bg_spawn_lines(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[bv::os_type] == pvl::Value(kOsPsVita)) return c.ret();
  const pvl::Value width = c.arg(2) ? pvl::Value(c[bv::room_width]) : c.at(bv::view_wview, 0).Get();
  const pvl::Value x = c.call(fn::random_range, {width * c.arg(0), width * c.arg(1)});
  const pvl::Value y = c.call(fn::random_range, {c[bv::room_height] * c.arg(0), c[bv::room_height] * c.arg(1)});
  c.call(fn::instance_create, {x, y, obj::obj_dots_drawing});
  return c.ret();
}
