// The flashes of a layer that dies while active: a square flash at the centre of every instance of
// the first target, and circle flashes of radius 32 and 64 at the instances of the second and third.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

// A circle flash of the given base radius at every instance the target names, kept in its `a`.
void CircleFlashes(pvl::Ctx& c, const pvl::Value& target, double radius) {
  c.with(target, [&](pvl::Ctx& i) {
    i[iv::a] = i.call(fn::instance_create, {i.x(), i.y(), obj::obj_flashCircle});
    i.of(i[iv::a], bv::depth) = -20;
    i.of(i[iv::a], iv::size) = radius;
    i.of(i[iv::a], iv::growRate) = 1;
    i.of(i[iv::a], iv::growMax) = 21;
  });
}

}  // namespace

RValue& code::pvl_Script_layer_dead_animations(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                               RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  const pvl::Value state = c.arg(0);
  if (!state.IsString() || state != "active") return c.ret();
  c.with(c.arg(1), [](pvl::Ctx& i) {
    const double x = i.x() + i[bv::sprite_width].Real() / 2, y = i.y() + i[bv::sprite_height].Real() / 2;
    i[iv::a] = i.call(fn::instance_create, {x, y, obj::obj_flashWall});
    i.of(i[iv::a], iv::growMax) = 6;
  });
  CircleFlashes(c, c.arg(2), 32);
  CircleFlashes(c, c.arg(3), 64);
  return c.ret();
}
