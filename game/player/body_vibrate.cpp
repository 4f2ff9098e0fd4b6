// The second body's drawn points jitter when a path enemy meets its trail: every living point of
// each body tagged "player2" moves by up to half a pixel on each axis (always, or by chance).
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

constexpr double kJitter = 0.5;

// Runs `point` on every living point of every drawn body of the second player.
template <typename Point>
void ForEachSecondBodyPoint(pvl::Ctx& c, Point&& point) {
  c.with(obj::obj_body_emptiness, [&](pvl::Ctx& body) {
    const pvl::Value tag = body[iv::color];
    if (!tag.IsString() || tag != "player2") return;
    for (body[iv::i] = 0; body[iv::i] < body[iv::body_max]; body[iv::i] += 1) {
      const pvl::Value k = body[iv::i];
      if (body[iv::active][k]) point(body, k);
    }
  });
}

void Jitter(pvl::Ctx& body, const pvl::Value& k) {
  body[iv::body_x][k] = body[iv::body_x][k] + body.call(fn::random_range, {-kJitter, kJitter});
  body[iv::body_y][k] = body[iv::body_y][k] + body.call(fn::random_range, {-kJitter, kJitter});
}
}  // namespace

RValue& code::pvl_Script_body2_vibrate(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                       RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  ForEachSecondBodyPoint(c, Jitter);
  return c.ret();
}

// One point in eleven jitters, and drifts from then on.
RValue& code::pvl_Script_body_emptiness_vibrate(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                                RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  ForEachSecondBodyPoint(c, [](pvl::Ctx& body, const pvl::Value& k) {
    if (body.call(fn::irandom, {10}) == 5) {
      body[iv::randomDir][k] = 1;
      Jitter(body, k);
    }
  });
  return c.ret();
}
