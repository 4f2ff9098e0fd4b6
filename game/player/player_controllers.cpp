// The first body's collision-grid cell, and its body controller: the snake form once asked for,
// otherwise the size of the drawn body's head by whether the second body is docked on the first.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
}  // namespace

RValue& code::pvl_Script_player_grid_controller(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c[iv::grid_x] = c.call(fn::round, {pvl::Value(c.x()) / c[iv::grid_size]});
  c[iv::grid_y] = c.call(fn::round, {pvl::Value(c.y()) / c[iv::grid_size]});
  return c.ret();
}

RValue& code::pvl_Script_player_body_controller(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value player2 = c[iv::player2];
  if (!c.call(fn::instance_exists, {player2})) return c.ret();
  if (c[iv::snake]) {
    if (!c[iv::snakeSpawned]) {
      c[iv::snake] = 1;
      c[iv::snakeSpawned] = 1;
      c.call(fn::instance_create, {c.x(), c.y(), obj::obj_snakeBody});
      c.call(fn::instance_create, {c.x(), c.y(), obj::obj_snakeBody22});
      c.with(obj::obj_body_emptiness, [&](pvl::Ctx& body) { body[bv::visible] = 0; });
    }
    return c.ret();
  }
  // The head is large only while the second body is docked, takes part, is not stunned and the
  // game is not co-operative.
  const bool small = c.of(player2, iv::state).Get() == "free" || c[iv::player2_powerup] == 0 ||
                     bool(c.of(player2, iv::stun)) || pvl::Value(c[gv::coop_mode]).Int() >= 1;
  const pvl::Value radius = small ? 4 : 6;
  c.with(c[iv::body], [&](pvl::Ctx& body) { body[iv::charge][body[iv::num]] = radius; });
  return c.ret();
}
