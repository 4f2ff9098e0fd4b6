// The orbs and the orb bullet against the wall records of the current layer: each test looks up the
// square walls of active groups listed in one 32-pixel cell of the layer's collision grid and probes
// the object's circle one movement step up, right, left and down against each; a probe that touches
// pushes the object back, reverses that component of its velocity, runs its bounce action and throws
// particles at it and at the wall. A cell outside the grid lists no walls. The tests never change a
// wall.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/orb_burst.h"
#include "walls/wall_grid.h"
#include "walls/element_types.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
using enum walls::ElementTypeCode;

using pvl::Value;

constexpr double kSquareSide = 32, kHalfSquare = 16;

using Script = RValue& (*)(CInstance*, CInstance*, RValue&, int32_t, RValue**);

// What differs between the testers: their bounce action, and whether it is the bullet, which
// reverses its own speed factors and bounces once a step at most (its `hit`), where an orb reverses
// its built-in velocity and each wall ends only that wall's probes.
struct Tester {
  Script action;
  bool bullet;
};

void Reverse(pvl::Ctx& c, const Tester& t, bool vertical) {
  if (t.bullet) {
    const InstanceSlot s = vertical ? iv::v_speed : iv::h_speed;
    c[s] = -c[s].Real();
  } else if (vertical) {
    c[bv::vspeed] = -c[bv::vspeed].Real();
  } else {
    c[bv::hspeed] = -c[bv::hspeed].Real();
  }
}

// One probe: the point offset by (dx, dy) movement steps; on a hit the push back and the component.
struct Probe {
  double dx, dy;
  bool vertical;
};
constexpr Probe kProbes[] = {{0, -1, true}, {1, 0, false}, {-1, 0, false}, {0, 1, true}};

// The walls of cell (column, row) of the current layer against the object's circle of `radius`.
void CellTest(pvl::Ctx& c, const Value& column, const Value& row, const Value& radius, const Tester& t) {
  if (t.bullet && c[iv::hit]) return;
  const Value p1 = c[gv::player1Color], paintedColour = c[gv::wallPaintedColor], wallColour = c[gv::wallColor];
  const Value w = walls::CurrentWalls(c);
  if (!(w > Value(0))) return;
  const walls::CollisionGrid grid(c, w);
  if (column < Value(0) || row < Value(0) || !(column < grid.width) || !(row < grid.height)) return;
  const pvl::List listed(grid.Near(column, row));
  const pvl::List groups(c.of(w, iv::group)), xs(c.of(w, iv::elem_x)), ys(c.of(w, iv::elem_y)),
      types(c.of(w, iv::wall_type)), painted(c.of(w, iv::painted));
  const Value active = c.of(w, iv::group_active);
  const int32_t n = listed.Size();
  // The index into the cell's list is the object's own `j`, left at the list's size.
  for (c[iv::j] = 0; c[iv::j] < n; c[iv::j] += 1) {
    const int32_t k = int32_t(listed.Real(c[iv::j].Get().Int()));
    if (!active.At(int32_t(groups.Real(k)))) continue;
    const double wx = xs.Real(k), wy = ys.Real(k);
    if (int32_t(types.Real(k)) != kSquare) continue;
    bool hit = t.bullet && bool(c[iv::hit]);
    for (const Probe& p : kProbes) {
      if (hit) break;
      const Value ms = c[iv::move_speed];
      const Value px = Value(c.x()) + ms * p.dx, py = Value(c.y()) + ms * p.dy;
      if (c.call(fn::rectangle_in_circle, {wx, wy, wx + kSquareSide, wy + kSquareSide, px, py, radius}) == 0) continue;
      if (p.vertical)
        c[bv::y] = Value(c.y()) - ms * p.dy;
      else
        c[bv::x] = Value(c.x()) - ms * p.dx;
      Reverse(c, t, p.vertical);
      c.script(t.action);
      c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), radius, 2, p1});
      c.script(code::pvl_Script_particle_burst_square,
               {wx + kHalfSquare, wy + kHalfSquare, 0.5, painted.Real(k) > 0.5 ? paintedColour : wallColour});
      hit = true;
      if (t.bullet) c[iv::hit] = 1;
    }
  }
}

}  // namespace

// (radius): the small orb's own cell.
QUORRIN_SCRIPT(pvl_Script_orb64_wall_collisions) {
  c[iv::grid_x] = c.call(fn::round, {Value(c.x()) / c[iv::grid_size]});
  c[iv::grid_y] = c.call(fn::round, {Value(c.y()) / c[iv::grid_size]});
  CellTest(c, c[iv::grid_x], c[iv::grid_y], c.arg(0), {code::pvl_Script_orb64_colllision_action, false});
  return c.ret();
}

// The small orb's bounce: past the cooldown, once faded in, six small bullets from its rim; the sound.
QUORRIN_SCRIPT(pvl_Script_orb64_colllision_action) {
  walls::SmallOrbBurst(c, iv::tempx);
  return c.ret();
}

// The large orb's own cell and each of the four beside it that lies in the grid.
QUORRIN_SCRIPT(pvl_Script_orb128_wall_collision_controller) {
  c[iv::grid_x] = c.call(fn::round, {Value(c.x()) / c[iv::grid_size]});
  c[iv::grid_y] = c.call(fn::round, {Value(c.y()) / c[iv::grid_size]});
  const Value gx = c[iv::grid_x], gy = c[iv::grid_y], rad = c[iv::rad];
  c.script(code::pvl_Script_orb128_wall_collisions_check, {gx, gy, rad});
  if (gx - 1 >= Value(0)) c.script(code::pvl_Script_orb128_wall_collisions_check, {gx - 1, gy, rad});
  if (gx + 1 < c[iv::grid_width]) c.script(code::pvl_Script_orb128_wall_collisions_check, {gx + 1, gy, rad});
  if (gy + 1 < c[iv::grid_height]) c.script(code::pvl_Script_orb128_wall_collisions_check, {gx, gy + 1, rad});
  if (gy - 1 >= Value(0)) c.script(code::pvl_Script_orb128_wall_collisions_check, {gx, gy - 1, rad});
  return c.ret();
}

// (column, row, radius): the large orb against one cell.
QUORRIN_SCRIPT(pvl_Script_orb128_wall_collisions_check) {
  CellTest(c, c.arg(0), c.arg(1), c.arg(2), {code::pvl_Script_ord128_projectile_spawn, false});
  return c.ret();
}

// (radius, column, row): the orb bullet against one cell; one bounce a step at most.
QUORRIN_SCRIPT(pvl_Script_orbProj_wall_collisions) {
  if (c[iv::hit]) return c.ret();
  c[iv::grid_x] = c.arg(1);
  c[iv::grid_y] = c.arg(2);
  CellTest(c, c.arg(1), c.arg(2), c.arg(0), {code::pvl_Script_orbProj_colllision_action, true});
  return c.ret();
}

// The bullet's bounce past the cooldown: the sound, and it shrinks; it is gone once its radius is
// spent.
QUORRIN_SCRIPT(pvl_Script_orbProj_colllision_action) {
  if (!(c[iv::count] > 10)) return c.ret();
  walls::OrbBounceSound(c);
  c[iv::count] = 0;
  c[iv::bounce_count] += 1;
  c[iv::rad] -= c[iv::rad_decrease];
  if (c[iv::rad] <= 0) c.call(fn::instance_destroy);
  return c.ret();
}
