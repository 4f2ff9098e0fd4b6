// Motion-planning grids: a rectangle of equal cells laid over the room, cells marked forbidden one
// by one, by rectangle or by the space instances take, and a shortest route of cells from a start
// to a goal position written into a path. Grids live in a table and are named by their index; every
// operation ignores an index that names no grid and cells outside the grid.
//
// Cell values: 0 free, −1 forbidden. The cell in column h and row v is entry h × rows + v.
#pragma once
#include <cstdint>

class CInstance;
class CPath;

class CGrid {
 public:
  // A grid asks for at most this many cells; a larger (or negative) size makes a grid without cells.
  static constexpr int64_t kMaxCells = int64_t(1) << 24;

  CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight);
  ~CGrid();
  CGrid(const CGrid&) = delete;
  CGrid& operator=(const CGrid&) = delete;

  bool Inside(int64_t h, int64_t v) const { return h >= 0 && v >= 0 && h < columns && v < rows; }
  int32_t& Cell(int32_t h, int32_t v) { return cells[int64_t(h) * rows + v]; }
  // Every cell that the room rectangle (corners in any order) covers, clipped to the grid, gets
  // the value.
  void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
  // Forbids the cells under the instance's bounding box, or with `precise` those its mask meets.
  void AddInstance(CInstance* instance, bool precise);
  // Breadth-first search from the start's cell to the goal's; on success the path becomes the
  // open straight polyline start, centres of the cells between, goal (speeds 100). False, with the
  // path untouched, when either position lies outside the grid or on a forbidden cell, or when
  // no route exists. Every cell is 0 or −1 again afterwards.
  bool ComputePath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonals);
  void Draw();

  int32_t left, top, cellWidth, cellHeight, columns, rows;
  int32_t* cells = nullptr;
  int32_t cellTotal = 0;
};

int32_t Motion_Grid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                           int32_t cellHeight);
void Motion_Grid_Destroy(int32_t grid);
// The grid at an index; null for a bad index or an empty slot.
CGrid* Motion_Grid_Data(int32_t grid);
void Motion_Grid_ClearAll(int32_t grid);
void Motion_Grid_ClearCell(int32_t grid, int32_t h, int32_t v);
void Motion_Grid_AddCell(int32_t grid, int32_t h, int32_t v);
// −1 for a bad grid or a cell outside it.
int32_t Motion_Grid_GetCell(int32_t grid, int32_t h, int32_t v);
void Motion_Grid_ClearRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Motion_Grid_AddRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Motion_Grid_AddInstance(int32_t grid, CInstance* instance, bool precise);
// False for a bad grid or no path; otherwise CGrid::ComputePath.
bool Motion_Grid_Path(int32_t grid, CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonals);
// Each cell as a filled rectangle: red (255) when forbidden, green (32768) otherwise.
void Motion_Grid_Draw(int32_t grid);
// Copies the cell values into the ds_grid of the same size as reals; reports "Invalid source or
// destination grid" or "Error, grid sizes do not match (mp_grid_to_ds_grid) " otherwise.
void Motion_Grid_ToDsGrid(int32_t grid, int32_t dsGrid);
// Deletes every grid and frees the table (end of the game).
void Motion_Grid_FreeAll();
