// The turtles against the wall records of the current layer: a turtle looks up the walls listed in
// the collision-grid cells of a ring around it (its probe cells) and, for every circular or square
// wall of an active group, moves a copy of its box a short step right, left, down and up; a moved box
// that meets the wall pushes the turtle back by the step and turns it the other way.
#include <cmath>
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/wall_grid.h"
#include "walls/element_types.h"

namespace {
namespace iv = slot::self;
using enum walls::ElementTypeCode;

constexpr double kSquareSide = 32, kSmallRadius = 32, kLargeRadius = 64;

// One side probe: the turtle's box moved by (dx, dy), its bottom raised by `raise`, against the
// wall; on a hit the turtle is pushed back, heads `heading`, and starts mode 3 at the step's speed.
struct Probe {
  double dx, dy, raise, heading;
};

// The box tests of the builtins rectangle_in_rectangle and rectangle_in_circle (any overlap), made
// here in their single precision: the walk makes thousands of them a step.
bool Meets(int32_t type, double wx, double wy, double l, double t, double r, double b) {
  const float fl = float(l), ft = float(t), fr = float(r), fb = float(b);
  if (type == kSquare) {
    const float sl = float(wx), st = float(wy), sr = float(wx + kSquareSide), sb = float(wy + kSquareSide);
    return !(sr < std::fmin(fl, fr) || sl > std::fmax(fl, fr) || sb < std::fmin(ft, fb) || st > std::fmax(ft, fb));
  }
  const float cx = float(wx), cy = float(wy), rad = float(type == kSmallCircle ? kSmallRadius : kLargeRadius);
  const float nx = std::fmin(std::fmax(std::fmin(fl, fr), cx), std::fmax(fl, fr));
  const float ny = std::fmin(std::fmax(std::fmin(ft, fb), cy), std::fmax(ft, fb));
  return (nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) <= rad * rad;
}

// The turtle's step and box size, read once for a cell, and its position, read again after a push.
struct Box {
  double ms, w, h, x, y;
};

void SideProbe(pvl::Ctx& c, int32_t type, double wx, double wy, const Probe& p, Box& box) {
  const double ms = box.ms, x = box.x, y = box.y;
  const double l = x + p.dx * ms, t = y + p.dy * ms, r = x + box.w + p.dx * ms;
  const double b = y + box.h + p.dy * ms - p.raise * ms;
  if (!Meets(type, wx, wy, l, t, r, b)) return;
  c[bv::direction] = p.heading;
  if (p.dx != 0) c[bv::x] = x - p.dx * ms;
  if (p.dy != 0) c[bv::y] = y - p.dy * ms;
  c[iv::moveSpeed] = ms;
  c[iv::counter] = 0;
  c[iv::mode] = 3;
  box.x = c.x();
  box.y = c.y();
}

// The side probes of each shape, in their order: circles right, left, down, up; squares up, right,
// left, down, with the right and left boxes' bottom raised by the step.
constexpr Probe kRight{1, 0, 0, 180}, kLeft{-1, 0, 0, 0}, kDown{0, 1, 0, 90}, kUp{0, -1, 0, 270};
constexpr Probe kSquareRight{1, 0, 1, 180}, kSquareLeft{-1, 0, 1, 0};

// A list's entries in place as reals, 0 outside the list.
struct Column {
  explicit Column(const pvl::List& list) : items(list.Items()), count(items ? list.Size() : 0) {}
  double operator[](int32_t i) const { return i >= 0 && i < count ? pvl::List::RealOf(items[i]) : 0; }
  RValue* items;
  int32_t count;
};

// The cell test: every wall of an active group listed in cell (column, row) of the current layer.
void CellTest(pvl::Ctx& c, const pvl::Value& column, const pvl::Value& row, double ms) {
  c[iv::ms] = ms;
  const pvl::Value w = walls::CurrentWalls(c);
  if (!(w > pvl::Value(0))) return;
  // ProbeWalk keeps (column, row) inside the grid: only its cell is read.
  const pvl::Value cell = c.of(w, iv::grid_num).Get().At(walls::CollisionGrid::Cell(column.Int(), row.Int()));
  const pvl::List listed(cell), groups(c.of(w, iv::group)), xs(c.of(w, iv::elem_x)), ys(c.of(w, iv::elem_y)),
      types(c.of(w, iv::wall_type));
  const pvl::Value active = c.of(w, iv::group_active);
  // The records' lists read in place: the probes below change no list.
  const Column listedAt{listed}, groupAt{groups}, xAt{xs}, yAt{ys}, typeAt{types};
  Box box{ms, c[bv::sprite_width].Real(), c[bv::sprite_height].Real(), c.x(), c.y()};
  for (int32_t j = 0; j < listedAt.count; ++j) {
    const int32_t k = int32_t(listedAt[j]);
    if (!active.At(int32_t(groupAt[k]))) continue;
    const double wx = xAt[k], wy = yAt[k];
    const int32_t type = int32_t(typeAt[k]);
    if (type == kSmallCircle || type == kLargeCircle) {
      for (const Probe& p : {kRight, kLeft, kDown, kUp}) SideProbe(c, type, wx, wy, p, box);
    } else if (type == kSquare) {
      for (const Probe& p : {kUp, kSquareRight, kSquareLeft, kDown}) SideProbe(c, type, wx, wy, p, box);
    }
  }
  c[iv::j] = listedAt.count;  // the cell's counter ends at the list's size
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
