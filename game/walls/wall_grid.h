// The current layer's wall records and their collision grid, as the wall tests of bullets and
// roaming enemies read them.
#pragma once

#include <cstdint>

#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace walls {

// A wall controller's CollisionGrid: its two-index array `grid_num` holds, in the element of column
// gx and row gy, the list of the records whose own cell is at most two cells away, in `grid_width`
// columns and `grid_height` rows of `grid_size` pixels over the room.
struct CollisionGrid {
  // Element index of [column, row] in `grid_num`.
  static int32_t Cell(int32_t column, int32_t row) { return column * ARRAY_ROW_STRIDE + row; }

  CollisionGrid(pvl::Ctx& c, const pvl::Value& wall)
      : cells(c.of(wall, slot::self::grid_num)),
        width(c.of(wall, slot::self::grid_width)),
        height(c.of(wall, slot::self::grid_height)) {}

  // The list of the records near cell (column, row), which the caller has found inside the grid.
  pvl::Value Near(const pvl::Value& column, const pvl::Value& row) const {
    return cells.At(Cell(column.Int(), row.Int()));
  }

  pvl::Value cells, width, height;
};

// The current layer's wall controller, or 0 when the room has no level or the layer no live
// controller: then there are no walls to meet.
inline pvl::Value CurrentWalls(pvl::Ctx& c) {
  namespace iv = slot::self;
  if (!c.call(fn::instance_exists, {obj::obj_level_controller})) return 0;
  const pvl::Value layer = c.of(obj::obj_level_controller, iv::wall_controller);
  const pvl::Value w = c.of(obj::obj_level_controller, iv::current_wall).Get().At(layer.Int());
  if (w.Raw().Kind() != KIND_REAL || !(w > pvl::Value(0)) || !c.call(fn::instance_exists, {w})) return 0;
  return w;
}

}  // namespace walls
