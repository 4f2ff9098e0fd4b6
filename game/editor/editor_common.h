// What the level editor's wall and enemy tools share: their keys and buttons, the loop bounds of
// their grids, the layer and group records they keep, the cell under the mouse and the checks that
// hold what they read from the working level file to their grid.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace editor {

constexpr int32_t kF3 = 114, kF4 = 115, kF9 = 120, kF10 = 121;
constexpr int32_t kLeftButton = 1, kRightButton = 2;
constexpr int32_t kWhite = 16777215, kLabelFont = 8, kShellFont = 9;
constexpr const char* kWorkingFile = "room_test_group.ini";
// The level reader's bound for a group value or a position: a larger one is a damaged file.
constexpr double kMaxValue = 1000000;
// No grid has more cells along a side than an array row holds.
constexpr int32_t kMaxIndices = 32000;

inline bool Pressed(pvl::Ctx& c, int32_t key) { return bool(c.call(fn::keyboard_check_pressed, {key})); }
inline bool Held(pvl::Ctx& c, int32_t button) { return bool(c.call(fn::mouse_check_button, {button})); }

// How many whole indices from 0 a loop "while below the bound" runs, with the runtime's comparison:
// a bound of 22.5 runs 0 to 22, a bound of 40 runs 0 to 39.
inline int32_t Indices(const pvl::Value& bound) {
  const double b = bound.Real() - pvl::Epsilon();
  if (!(b > 0)) return 0;
  return b >= kMaxIndices ? kMaxIndices : int32_t(std::ceil(b));
}

// Element [column, row] of a two-index array.
inline int32_t Cell(int32_t column, int32_t row) { return column * ARRAY_ROW_STRIDE + row; }

// "k,g": the layer and group part of the working file's section and key names.
inline std::string LayerGroup(int32_t k, int32_t g) { return std::to_string(k) + "," + std::to_string(g); }

// The tool's records: `layer`[k] is an obj_editor_layer for each layer, whose `group`[g] is an
// obj_editor_group for each group. Each layer's groups are made before the next layer.
inline void MakeRecords(pvl::Ctx& c, int32_t layers, int32_t groups) {
  namespace iv = slot::self;
  for (int32_t k = 0; k < layers; ++k) {
    const pvl::Value layer = c.call(fn::instance_create, {0, 0, obj::obj_editor_layer});
    c[iv::layer][k] = layer;
    c.with(layer, [&](pvl::Ctx& l) {
      for (int32_t g = 0; g < groups; ++g) l[iv::group][g] = l.call(fn::instance_create, {0, 0, obj::obj_editor_group});
      l[iv::i] = groups;
    });
  }
}

// The record of layer k, group g of the tool (undefined when there is none).
inline pvl::Value GroupRecord(pvl::Ctx& c, int32_t k, int32_t g) {
  namespace iv = slot::self;
  return c.of(c[iv::layer].Get().At(k), iv::group).Get().At(g);
}

// Makes the cells every group record of a tool starts with, once, on the tool: `anchor_x` and
// `anchor_y` the top-left corner of each of the `columns` x `rows` cells, `cells_clear` a 0 for
// each. The records share these arrays until they first change one (each gets its own copy then),
// so a record reads the same as one given full arrays of its own.
inline void MakeCellTemplates(pvl::Ctx& tool, int32_t columns, int32_t rows, double side) {
  namespace iv = slot::self;
  for (int32_t j = 0; j < columns; ++j) {
    pvl::Reals xs(tool.self(), iv::anchor_x, j, rows), ys(tool.self(), iv::anchor_y, j, rows);
    pvl::Reals clear(tool.self(), iv::cells_clear, j, rows);
    for (int32_t i = 0; i < rows; ++i) {
      xs.Set(i, side * j);
      ys.Set(i, side * i);
      clear.Set(i, 0);
    }
  }
}

// Gives a group record its cells from the tool's templates: `pos_x` and `pos_y` the corners, each
// of the cell flags 0.
template <size_t N>
void ShareCells(pvl::Ctx& tool, pvl::Ctx& group, const InstanceSlot (&flags)[N]) {
  namespace iv = slot::self;
  group[iv::pos_x] = tool[iv::anchor_x];
  group[iv::pos_y] = tool[iv::anchor_y];
  for (const InstanceSlot& flag : flags) group[flag] = tool[iv::cells_clear];
}

// Whether two values hold the very same array (a record whose cells were never changed still
// shares its tool's cleared array, and has nothing marked).
inline bool SameArray(const pvl::Value& a, const pvl::Value& b) {
  return a.IsArray() && b.IsArray() && a.Raw().arr == b.Raw().arr;
}

// The cells of a two-index array variable of a group record, `columns` x `rows`, read in place for
// loops over every cell (the arrays are made whole when the record is made); a column is reached
// when it is first read.
class Cells {
 public:
  Cells(pvl::Ctx& group, InstanceSlot s, int32_t columns, int32_t rows)
      : record_(group.self()), slot_(s), rows_(rows), columns_(size_t(columns > 0 ? columns : 0)) {}
  // Element [column, row] as a real (0 outside the cells).
  double Get(int32_t column, int32_t row) const {
    return column >= 0 && size_t(column) < columns_.size() ? Column(size_t(column)).Get(row) : 0;
  }
  // Adds the cells whose mark is above 0.5 to `marked` as {row, column, tag}, read column by
  // column (as the arrays lie); sorted, they come row by row from the top, then column by column.
  void AddMarked(int32_t tag, std::vector<std::array<int32_t, 3>>* marked) const {
    for (size_t j = 0; j < columns_.size(); ++j) {
      const pvl::Reals& column = Column(j);
      for (int32_t i = 0; i < rows_; ++i)
        if (column.Get(i) > 0.5) marked->push_back({i, int32_t(j), tag});
    }
  }

 private:
  const pvl::Reals& Column(size_t j) const {
    if (!columns_[j]) columns_[j].emplace(record_, slot_, int32_t(j), rows_);
    return *columns_[j];
  }
  CInstance* record_;
  InstanceSlot slot_;
  int32_t rows_;
  mutable std::vector<std::optional<pvl::Reals>> columns_;
};

// Runs visit(cells, column, row) for every cell of a group record whose mark (`flag`) is above 0.5,
// row by row from the top and column by column from the left. `cells` is the record's CellSet (its
// other cell arrays, made from the record and the grid size), made once a cell is marked. Marks
// that are still the tool's cleared array (`clear`) hold none.
template <typename CellSet, typename Visit>
void ForEachMarked(pvl::Ctx& group, InstanceSlot flag, const pvl::Value& clear, int32_t columns, int32_t rows,
                   Visit&& visit) {
  if (SameArray(group[flag], clear)) return;
  std::vector<std::array<int32_t, 3>> marked;
  Cells(group, flag, columns, rows).AddMarked(0, &marked);
  if (marked.empty()) return;
  std::sort(marked.begin(), marked.end());
  const CellSet cells(group, columns, rows);
  for (const auto& [i, j, tag] : marked) visit(cells, j, i);
}

// The cell [column, row] under the mouse. False when the mouse is outside the grid: a whole cell or
// more left of or above the room, or beyond its last column or row.
inline bool CellUnderMouse(pvl::Ctx& c, const pvl::Value& side, int32_t columns, int32_t rows, int32_t* column,
                           int32_t* row) {
  const double s = side.Real();
  if (!(s > 0)) return false;
  const double mx = pvl::Value(c[bv::mouse_x]).Real(), my = pvl::Value(c[bv::mouse_y]).Real();
  // Less than a cell left of or above the room is still over the first column or row.
  if (!(mx > -s && my > -s)) return false;
  const double j = std::trunc(mx / s), i = std::trunc(my / s);
  if (!(j < columns && i < rows)) return false;
  *column = int32_t(j);
  *row = int32_t(i);
  return true;
}

// A number read from the working file, as the tools keep it: a value that is no finite number or
// beyond the level reader's bound reads 0.
inline double Sane(const pvl::Value& v) {
  const double d = v.Real();
  return std::isfinite(d) && std::fabs(d) <= kMaxValue ? d : 0;
}
// A count read from the working file, held to the cells of the grid (a group holds at most one
// element per cell).
inline int32_t HeldCount(const pvl::Value& v, int32_t cells) {
  const double count = v.Real();
  if (!(count > 0)) return 0;
  return count < cells ? Indices(pvl::Value(count)) : cells;
}
// A cell read from the working file: the column and row truncated, inside the grid.
inline bool InGrid(double a, double b, int32_t columns, int32_t rows, int32_t* column, int32_t* row) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  const double j = std::trunc(a), i = std::trunc(b);
  if (!(j >= 0 && i >= 0 && j < columns && i < rows)) return false;
  *column = int32_t(j);
  *row = int32_t(i);
  return true;
}
// Whether a value is a whole number from `low` to `high`.
inline bool WholeIn(double v, double low, double high) { return v >= low && v <= high && v == std::floor(v); }

}  // namespace editor
