// The turtles against the wall records of the current layer: a turtle looks up the walls listed in
// the collision-grid cells of a ring around it (its probe cells) and, for every circular or square
// wall of an active group, moves a copy of its box a short step right, left, down and up; a moved box
// that meets the wall pushes the turtle back by the step and turns it the other way.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/wall_grid.h"

namespace {
namespace iv = slot::self;

constexpr int32_t kSmallCircle = 1, kLargeCircle = 2, kSquare = 33;
constexpr double kSquareSide = 32, kSmallRadius = 32, kLargeRadius = 64;

// One side probe: the turtle's box moved by (dx, dy), its bottom raised by `raise`, against the
// wall; on a hit the turtle is pushed back, heads `heading`, and starts mode 3 at the step's speed.
struct Probe {
  double dx, dy, raise, heading;
};

bool Meets(pvl::Ctx& c, int32_t type, double wx, double wy, double l, double t, double r, double b) {
  if (type == kSquare)
    return c.call(fn::rectangle_in_rectangle, {wx, wy, wx + kSquareSide, wy + kSquareSide, l, t, r, b}) != 0;
  return c.call(fn::rectangle_in_circle, {l, t, r, b, wx, wy, type == kSmallCircle ? kSmallRadius : kLargeRadius}) != 0;
}

void SideProbe(pvl::Ctx& c, int32_t type, double wx, double wy, const Probe& p) {
  const double ms = c[iv::ms].Real();
  const double x = c.x(), y = c.y(), w = c[bv::sprite_width].Real(), h = c[bv::sprite_height].Real();
  const double l = x + p.dx * ms, t = y + p.dy * ms, r = x + w + p.dx * ms, b = y + h + p.dy * ms - p.raise * ms;
  if (!Meets(c, type, wx, wy, l, t, r, b)) return;
  c[bv::direction] = p.heading;
  if (p.dx != 0) c[bv::x] = x - p.dx * ms;
  if (p.dy != 0) c[bv::y] = y - p.dy * ms;
  c[iv::moveSpeed] = ms;
  c[iv::counter] = 0;
  c[iv::mode] = 3;
}

// The side probes of each shape, in their order: circles right, left, down, up; squares up, right,
// left, down, with the right and left boxes' bottom raised by the step.
constexpr Probe kRight{1, 0, 0, 180}, kLeft{-1, 0, 0, 0}, kDown{0, 1, 0, 90}, kUp{0, -1, 0, 270};
constexpr Probe kSquareRight{1, 0, 1, 180}, kSquareLeft{-1, 0, 1, 0};

// The cell test: every wall of an active group listed in cell (column, row) of the current layer.
void CellTest(pvl::Ctx& c, const pvl::Value& column, const pvl::Value& row, double ms) {
  c[iv::ms] = ms;
  const pvl::Value w = walls::CurrentWalls(c);
  if (!(w > pvl::Value(0))) return;
  const pvl::Value cell = c.of(w, iv::grid_num).Get().At(column.Int() * walls::kRowStride + row.Int());
  pvl::List listed(cell), groups(c.of(w, iv::group)), xs(c.of(w, iv::elem_x)), ys(c.of(w, iv::elem_y)),
      types(c.of(w, iv::wall_type));
  const pvl::Value active = c.of(w, iv::group_active);
  const int32_t n = listed.Size();
  for (c[iv::j] = 0; c[iv::j] < n; c[iv::j] += 1) {
    const int32_t k = int32_t(listed.Real(pvl::Value(c[iv::j]).Int()));
    if (!active.At(int32_t(groups.Real(k)))) continue;
    const double wx = xs.Real(k), wy = ys.Real(k);
    const int32_t type = int32_t(types.Real(k));
    if (type == kSmallCircle || type == kLargeCircle) {
      for (const Probe& p : {kRight, kLeft, kDown, kUp}) SideProbe(c, type, wx, wy, p);
    } else if (type == kSquare) {
      for (const Probe& p : {kUp, kSquareRight, kSquareLeft, kDown}) SideProbe(c, type, wx, wy, p);
    }
  }
}

// The probe walk: every probe cell of the turtle's table that lies inside the grid (the grid's last
// column and row are never probed), from the turtle's position as earlier cells left it.
void ProbeWalk(pvl::Ctx& c, RValue& (*check)(CInstance*, CInstance*, RValue&, int32_t, RValue**)) {
  for (c[iv::i] = 0; c[iv::i] < c[iv::max_grid]; c[iv::i] += 1) {
    const pvl::Value i = c[iv::i];
    c[iv::grid_x] = c.call(fn::round, {c.x() / c[iv::grid_size]}) + c[iv::grid_x_mod][i];
    c[iv::grid_y] = c.call(fn::round, {c.y() / c[iv::grid_size]}) + c[iv::grid_y_mod][i];
    if (c[iv::grid_x] > pvl::Value(-1) && c[iv::grid_x] + 1 < c[iv::grid_width] && c[iv::grid_y] > pvl::Value(-1) &&
        c[iv::grid_y] + 1 < c[iv::grid_height])
      c.script(check, {c[iv::grid_x], c[iv::grid_y]});
  }
}

}  // namespace

RValue& code::pvl_Script_turtle_wall_collision_controller(CInstance* self, CInstance* other, RValue& result,
                                                          int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  ProbeWalk(c, code::pvl_Script_turtle_wall_collisions_check);
  return c.ret();
}

RValue& code::pvl_Script_bigturtle_wall_collision_controller(CInstance* self, CInstance* other, RValue& result,
                                                             int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  ProbeWalk(c, code::pvl_Script_bigturtle_wall_collisions_check);
  return c.ret();
}

RValue& code::pvl_Script_turtle_wall_collisions_check(CInstance* self, CInstance* other, RValue& result,
                                                      int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  CellTest(c, c.arg(0), c.arg(1), c[iv::panic] ? 1 : 0.3);
  return c.ret();
}

RValue& code::pvl_Script_bigturtle_wall_collisions_check(CInstance* self, CInstance* other, RValue& result,
                                                         int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  CellTest(c, c.arg(0), c.arg(1), 0.3);
  return c.ret();
}
