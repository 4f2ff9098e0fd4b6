// What is on screen: the in-view flags of pooled bullets, trail slots and ordinary instances (view 0
// widened by 32 pixels, strict at the border so a point on it keeps its flag), the off-screen flag
// of an instance (the view itself), the retirement of unseen pooled bullets beyond the room widened
// by 10, and the bodies' candidate lists: the in-view bullets within 32 pixels of a body's x.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "facade/Game_FacadeBuiltIns.h"

namespace {
namespace iv = slot::self;

using pvl::Value;

constexpr double kMargin = 32, kRoomMargin = 10, kReach = 32;

// Strictly before within the runtime's epsilon (read once by the caller).
bool Below(double a, double b, double epsilon) { return b - a > epsilon; }

// View 0 as four edges, its area and the epsilon read once.
struct View {
  double left, top, right, bottom, epsilon = pvl::Epsilon();
  explicit View(double margin) {
    const pvl::ViewRect a = pvl::ViewArea(0);
    left = a.x - margin;
    top = a.y - margin;
    right = a.x + a.w + margin;
    bottom = a.y + a.h + margin;
  }
};

// The flag's next value for a point: a drawn point goes undrawn once outside the area, an undrawn
// one comes in once strictly inside it; on the border it keeps what it had.
bool InViewFlag(bool drawn, const View& v, double x, double y) {
  const double e = v.epsilon;
  if (drawn) return !(Below(x, v.left, e) || Below(y, v.top, e) || Below(v.right, x, e) || Below(v.bottom, y, e));
  return Below(v.left, x, e) && Below(x, v.right, e) && Below(v.top, y, e) && Below(y, v.bottom, e);
}

// A flag's truth; one never set counts as 0.
bool IsSet(const Value& flag) {
  const uint32_t kind = flag.Raw().Kind();
  return kind != KIND_UNSET && kind != KIND_UNDEFINED && flag.Real() > 0.5;
}
}  // namespace

// An instance's `draw`, from its position.
QUORRIN_SCRIPT(pvl_Script_draw_check_boundaries) {
  auto draw = c[iv::draw];
  c[iv::draw] = InViewFlag(IsSet(draw), View(kMargin), c.x(), c.y()) ? 1 : 0;
  return c.ret();
}

// With the pool as self, for slot `i`: its in-view flag; an unseen bullet beyond the room widened
// by 10 is retired.
QUORRIN_SCRIPT(pvl_Script_draw_check_boundaries_test) {
  const int32_t i = pvl::IntOf(c, iv::i);
  auto draws = c[iv::projs_draw];
  const bool wasDrawn = draws.RealAt(i) > 0.5;
  const double x = c[iv::projs_x].RealAt(i), y = c[iv::projs_y].RealAt(i);
  const View v(kMargin);
  const bool now = InViewFlag(wasDrawn, v, x, y);
  if (now != wasDrawn) draws.SetAt(i, now ? 1 : 0);
  if (wasDrawn) return c.ret();
  const double w = pvl::RoomWidth(), h = pvl::RoomHeight();
  const double e = v.epsilon;
  if (Below(x, -kRoomMargin, e) || Below(w + kRoomMargin, x, e) || Below(y, -kRoomMargin, e) ||
      Below(h + kRoomMargin, y, e))
    c.script(code::pvl_Script_projectile_deactivate_projectile, {i});
  return c.ret();
}

// With the trail controller as self, for trail slot `i`: its `draw`, from its head point.
QUORRIN_SCRIPT(pvl_Script_draw_check_boundaries_trail) {
  const int32_t i = Value(c[iv::i]).Int();
  auto draws = c[iv::draw];
  const bool now = InViewFlag(IsSet(draws[i]), View(kMargin), Value(c[iv::part_x][i * ARRAY_ROW_STRIDE]).Real(),
                              Value(c[iv::part_y][i * ARRAY_ROW_STRIDE]).Real());
  draws[i] = now ? 1 : 0;
  return c.ret();
}

// An instance's `offscreen`: 0 inside view 0, its edges included, else 1.
QUORRIN_SCRIPT(pvl_Script_object_offscreen) {
  const View v(0);
  const double x = c.x(), y = c.y();
  const double e = v.epsilon;
  const bool inside = !Below(x, v.left, e) && !Below(v.right, x, e) && !Below(y, v.top, e) && !Below(v.bottom, y, e);
  c[iv::offscreen] = inside ? 0 : 1;
  return c.ret();
}

// With the pool as self, for slot `i`: an in-view bullet near a body's x joins that body's list;
// the second list serves the third body in hard mode, the second otherwise.
QUORRIN_SCRIPT(pvl_Script_test_collisionList_controller) {
  const int32_t i = pvl::IntOf(c, iv::i);
  if (!(c[iv::projs_draw].RealAt(i) > 0.5)) return c.ret();
  const double x = c[iv::projs_x].RealAt(i);
  const double e = pvl::Epsilon();
  auto near = [&](int32_t body) { return Below(std::abs(x - pvl::XOf(body)), kReach, e); };
  if (near(obj::obj_player.value)) pvl::List(c[iv::projs_collision_list]).Add(i);
  if (near(c[iv::hardmode] ? obj::obj_quorrin_2.value : obj::obj_player2.value))
    pvl::List(c[iv::projs_collision2_list]).Add(i);
  return c.ret();
}
