// Motion-planning grids, their table, the breadth-first route search and its shared queue.
#include "motion/Motion_Grid.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "graphics/Graphics_Primitive.h"
#include "object/Object_Instance.h"
#include "path/Path_Class.h"
#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Keeps the grids in a table of slots, where the functions that take an index look theirs up
// before acting. Marking turns cells to −1; a search then spreads a wave of rising positive
// numbers through the cells at 0, fed by the ring queue, and walks those numbers back down from
// goal to start to build the path. The wave is written into the grid's own cells, so a search that
// started one wipes it before returning. Queue and point list are shared by all grids, so searches
// must run one at a time.
std::vector<CGrid*> g_grids;

bool Motion_Grid_GrowQueue();

// The search queue, shared by every grid: a ring of cell numbers whose size is a power of two, so
// positions wrap with a mask. One entry always stays empty; a push into a full ring doubles it.
struct SearchQueue {
  int32_t* entries = nullptr;
  uint32_t size = 0;
  uint32_t read = 0, write = 0, count = 0;

  // Keeps the memory, so a search starts with the ring as large as an earlier one made it.
  void Reset() { read = write = count = 0; }
  // False when the ring is full and the memory for a larger one is refused.
  bool Push(int32_t cell) {
    // Size 0 is asked first because it gives no usable mask. At size 4096 with write at 4095 and
    // read at 0, (4095 + 1) & 4095 is 0 and equals read, so the ring counts as full with 4095
    // entries. Growing moves write, so the cell is stored only afterwards.
    if ((size == 0 || ((write + 1) & (size - 1)) == read) && !Motion_Grid_GrowQueue()) return false;
    entries[write] = cell;
    write = (write + 1) & (size - 1);
    ++count;
    return true;
  }
  // Needs count above 0, which the search loop tests before each call.
  int32_t Pop() {
    const int32_t cell = entries[read];
    read = (read + 1) & (size - 1);
    --count;
    return cell;
  }
} g_queue;

// Grows the search queue to 4096 entries, or to twice its size, its queued entries moved to the
// front in order; false when the memory is refused (the queue is left as it was).
bool Motion_Grid_GrowQueue() {
  SearchQueue& q = g_queue;
  const uint32_t bigger = q.size == 0 ? 4096 : q.size * 2;
  auto* fresh = static_cast<int32_t*>(MEM_ALLOC(bigger * uint32_t(sizeof(int32_t)), true));
  if (!fresh) return false;
  // Unrolls the ring from its oldest entry: with size 4096 and read at 4000, i = 96 takes old
  // entry 0. On the first growth count is 0, so nothing is read from the missing old ring.
  for (uint32_t i = 0; i < q.count; ++i) fresh[i] = q.entries[(q.read + i) & (q.size - 1)];
  MEM_FREE(q.entries);
  q.entries = fresh;
  q.size = bigger;
  q.read = 0;
  q.write = q.count;
  return true;
}

// The route's points, reused from search to search.
std::vector<PathPoint> g_route;

// Column (or row) of a room coordinate, truncated toward zero; 64-bit so that no coordinate
// overflows.
inline int64_t CellOf(int64_t coordinate, int64_t origin, int64_t size) { return (coordinate - origin) / size; }

}  // namespace

CGrid::CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight)
    : left(left), top(top), cellWidth(cellWidth), cellHeight(cellHeight), columns(columns), rows(rows) {
  // Multiplied in 64 bits, since two large 32-bit sizes could overflow before the limit is tested.
  const int64_t total = int64_t(columns) * rows;
  // The size tests must precede the allocation: they keep the byte count within 32 bits, at most
  // 2^24 cells of 4 bytes, or 64 MiB.
  if (columns <= 0 || rows <= 0 || total > kMaxCells ||
      !(cells = static_cast<int32_t*>(MEM_ALLOC(uint32_t(total * int64_t(sizeof(int32_t))), true)))) {
    // With both counts at 0, Inside refuses every cell and the loops over cells run zero times, so
    // the other methods need no test for null cells.
    this->columns = this->rows = 0;
    return;
  }
  cellTotal = int32_t(total);
}

CGrid::~CGrid() { MEM_FREE(cells); }

void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  if (cellWidth == 0 || cellHeight == 0) return;
  // With left at 0 and cells 32 wide, x from 40 to 70 gives columns 1 to 2, both included. A
  // rectangle beyond the right edge leaves h0 above h1, and the loop does nothing.
  const int64_t h0 = std::max<int64_t>(0, CellOf(std::min(x1, x2), left, cellWidth));
  const int64_t h1 = std::min<int64_t>(columns - 1, CellOf(std::max(x1, x2), left, cellWidth));
  const int64_t v0 = std::max<int64_t>(0, CellOf(std::min(y1, y2), top, cellHeight));
  const int64_t v1 = std::min<int64_t>(rows - 1, CellOf(std::max(y1, y2), top, cellHeight));
  for (int64_t h = h0; h <= h1; ++h)
    for (int64_t v = v0; v <= v1; ++v) Cell(int32_t(h), int32_t(v)) = value;
}

void CGrid::AddInstance(CInstance* instance, bool precise) {
  if (cellWidth == 0 || cellHeight == 0) return;
  instance->EnsureBoundingBox();
  const InstanceBBox& b = instance->i_bbox;
  const int64_t h0 = std::max<int64_t>(0, CellOf(b.left, left, cellWidth));
  const int64_t h1 = std::min<int64_t>(columns - 1, CellOf(b.right, left, cellWidth));
  const int64_t v0 = std::max<int64_t>(0, CellOf(b.top, top, cellHeight));
  const int64_t v1 = std::min<int64_t>(rows - 1, CellOf(b.bottom, top, cellHeight));
  for (int64_t h = h0; h <= h1; ++h) {
    for (int64_t v = v0; v <= v1; ++v) {
      int32_t& cell = Cell(int32_t(h), int32_t(v));
      if (!precise) {
        cell = -1;
        continue;
      }
      // A forbidden cell stays forbidden whatever the mask says, so the collision test is spared.
      if (cell == -1) continue;
      const float x1 = float(left + h * cellWidth), y1 = float(top + v * cellHeight);
      // Ends one unit before the next cell begins, so neighbours share no edge: with left at 0 and
      // width 32, column 1 is tested from 32 to 63.
      const float x2 = float(left - 1 + (h + 1) * cellWidth), y2 = float(top - 1 + (v + 1) * cellHeight);
      if (instance->Collision_Rectangle(x1, y1, x2, y2, true)) cell = -1;
    }
  }
}

bool CGrid::ComputePath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonals) {
  if (!path) return false;
  g_queue.Reset();
  // The right and bottom edges are exclusive. A cell size of 0 or a grid without cells makes
  // opposite edges equal, so no position is inside and the divisions below are not reached.
  const int64_t right = left + int64_t(cellWidth) * columns, bottom = top + int64_t(cellHeight) * rows;
  auto inside = [&](int32_t x, int32_t y) { return left <= x && x < right && top <= y && y < bottom; };
  if (!inside(xs, ys) || !inside(xg, yg)) return false;
  const int32_t hs = int32_t(CellOf(xs, left, cellWidth)), vs = int32_t(CellOf(ys, top, cellHeight));
  const int32_t hg = int32_t(CellOf(xg, left, cellWidth)), vg = int32_t(CellOf(yg, top, cellHeight));
  if (Cell(hs, vs) == -1 || Cell(hg, vg) == -1) return false;

  const int32_t start = hs * rows + vs, goal = hg * rows + vg;
  // The start gets 1 because 0 means free. Its neighbours get 2, theirs 3, so a reached cell holds
  // one more than its number of moves from the start.
  cells[start] = 1;
  bool found = false, queued = g_queue.Push(start);
  // A refused queue growth clears queued: the search then ends as not found, but still passes
  // through the clean-up at the end.
  while (queued && g_queue.count > 0) {
    const int32_t c = g_queue.Pop();
    if (c == goal) {
      found = true;
      break;
    }
    // Undoes h × rows + v. With 3 rows, cell 4 is column 1, row 1; cells 1 and 7 lie left and
    // right of it, 3 and 5 above and below.
    const int32_t h = c / rows, v = c % rows;
    const int32_t next = cells[c] + 1;
    // Open: inside the grid, free and not yet reached; judged before any neighbour changes.
    const bool l = h > 0 && cells[c - rows] == 0;
    const bool r = h + 1 < columns && cells[c + rows] == 0;
    // Without the row test, c − 1 in row 0 would name the last row of the column to the left.
    const bool u = v > 0 && cells[c - 1] == 0;
    const bool d = v + 1 < rows && cells[c + 1] == 0;
    // The cell is marked when queued, not when taken out, so it cannot enter the queue twice.
    auto reach = [&](int32_t n) {
      cells[n] = next;
      queued = queued && g_queue.Push(n);
    };
    if (l) reach(c - rows);
    if (r) reach(c + rows);
    if (u) reach(c - 1);
    if (d) reach(c + 1);
    // A diagonal move needs both straight neighbours beside it to have been open too. Reading them
    // again here would fail, as they have just been marked. It counts as one move, like a straight
    // one, so the route is shortest in moves, not in distance.
    if (diagonals) {
      if (d && l && cells[c - rows + 1] == 0) reach(c - rows + 1);
      if (u && l && cells[c - rows - 1] == 0) reach(c - rows - 1);
      if (d && r && cells[c + rows + 1] == 0) reach(c + rows + 1);
      if (u && r && cells[c + rows - 1] == 0) reach(c + rows - 1);
    }
  }

  if (found) {
    // Back from the goal: each step to the first neighbour one move nearer the start.
    g_route.clear();
    g_route.push_back({float(xg), float(yg), 100});
    int32_t h = hg, v = vg;
    // The straight steps come first: a count of 4 leaves out the diagonals, and with 8 a straight
    // step wins when several neighbours hold the wanted number.
    static const int8_t kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    const int32_t stepCount = diagonals ? 8 : 4;
    while (h * rows + v != start) {
      const int32_t wanted = Cell(h, v) - 1;
      int32_t k = 0;
      while (k < stepCount &&
             !(Inside(h + kSteps[k][0], v + kSteps[k][1]) && Cell(h + kSteps[k][0], v + kSteps[k][1]) == wanted))
        ++k;
      if (k == stepCount || wanted < 1) break;  // cannot happen on a wave the search made
      h += kSteps[k][0];
      v += kSteps[k][1];
      // Stops before a centre is added for the start's cell, whose point is the exact start
      // position. When start and goal share a cell, the route is just those two points.
      if (h * rows + v == start) break;
      // For left 0 and width 32, column 2 gives 64 + 0 + 16 = 80.
      g_route.push_back({float(int64_t(h) * cellWidth) + float(left) + float(cellWidth / 2),
                         float(int64_t(v) * cellHeight) + float(top) + float(cellHeight / 2), 100});
    }
    g_route.push_back({float(xs), float(ys), 100});
    std::reverse(g_route.begin(), g_route.end());
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    path->ReplacePoints(g_route.data(), int32_t(g_route.size()));
  }
  // Runs whether or not a route was found. A leftover positive number would look like a cell
  // already reached to the next search and block it; the −1 marks stay.
  for (int32_t i = 0; i < cellTotal; ++i)
    if (cells[i] > 0) cells[i] = 0;
  return found;
}

void CGrid::Draw() {
  for (int64_t h = 0; h < columns; ++h) {
    for (int64_t v = 0; v < rows; ++v) {
      const uint32_t colour = Cell(int32_t(h), int32_t(v)) < 0 ? 255u : 32768u;
      GR_Draw_Rectangle_Colour(float(left + h * cellWidth), float(top + v * cellHeight),
                               float(left + (h + 1) * cellWidth), float(top + (v + 1) * cellHeight), colour, colour,
                               colour, colour, false);
    }
  }
}

// ---- The grid table ----

int32_t Motion_Grid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                           int32_t cellHeight) {
  auto* grid = new CGrid(left, top, columns, rows, cellWidth, cellHeight);
  // The first empty slot is used again, so the index of a destroyed grid can later name a new one.
  auto slot = std::find(g_grids.begin(), g_grids.end(), nullptr);
  if (slot != g_grids.end()) {
    *slot = grid;
    return int32_t(slot - g_grids.begin());
  }
  g_grids.push_back(grid);
  return int32_t(g_grids.size() - 1);
}

CGrid* Motion_Grid_Data(int32_t grid) {
  return grid >= 0 && size_t(grid) < g_grids.size() ? g_grids[size_t(grid)] : nullptr;
}

void Motion_Grid_Destroy(int32_t grid) {
  if (CGrid* g = Motion_Grid_Data(grid)) {
    delete g;
    // The slot stays, emptied, so the indices of the other grids do not shift.
    g_grids[size_t(grid)] = nullptr;
  }
}

void Motion_Grid_ClearAll(int32_t grid) {
  if (CGrid* g = Motion_Grid_Data(grid)) std::fill(g->cells, g->cells + g->cellTotal, 0);
}

void Motion_Grid_ClearCell(int32_t grid, int32_t h, int32_t v) {
  CGrid* g = Motion_Grid_Data(grid);
  if (g && g->Inside(h, v)) g->Cell(h, v) = 0;
}

void Motion_Grid_AddCell(int32_t grid, int32_t h, int32_t v) {
  CGrid* g = Motion_Grid_Data(grid);
  if (g && g->Inside(h, v)) g->Cell(h, v) = -1;
}

int32_t Motion_Grid_GetCell(int32_t grid, int32_t h, int32_t v) {
  CGrid* g = Motion_Grid_Data(grid);
  // The same −1 as a forbidden cell, so callers cannot tell a blocked cell from one outside.
  return g && g->Inside(h, v) ? g->Cell(h, v) : -1;
}

void Motion_Grid_ClearRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* g = Motion_Grid_Data(grid)) g->SetRectangle(x1, y1, x2, y2, 0);
}

void Motion_Grid_AddRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* g = Motion_Grid_Data(grid)) g->SetRectangle(x1, y1, x2, y2, -1);
}

void Motion_Grid_AddInstance(int32_t grid, CInstance* instance, bool precise) {
  CGrid* g = Motion_Grid_Data(grid);
  if (g && instance) g->AddInstance(instance, precise);
}

bool Motion_Grid_Path(int32_t grid, CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonals) {
  CGrid* g = Motion_Grid_Data(grid);
  return g && g->ComputePath(path, xs, ys, xg, yg, diagonals);
}

void Motion_Grid_Draw(int32_t grid) {
  if (CGrid* g = Motion_Grid_Data(grid)) g->Draw();
}

void Motion_Grid_ToDsGrid(int32_t grid, int32_t dsGrid) {
  int32_t dsCount = 0;
  CDS_Grid** table = DsGrid_GetTable(&dsCount);
  CGrid* g = Motion_Grid_Data(grid);
  CDS_Grid* ds = dsGrid >= 0 && dsGrid < dsCount && table ? table[dsGrid] : nullptr;
  if (!g || !ds) {
    Error_Report("Invalid source or destination grid", false);
    return;
  }
  // Equal sizes guarantee that each cell copied below has a place in the target.
  if (ds->m_width != g->columns || ds->m_height != g->rows) {
    Error_Report("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
    return;
  }
  for (int32_t v = 0; v < g->rows; ++v) {
    for (int32_t h = 0; h < g->columns; ++h) {
      const RValue value = RValue_MakeReal(g->Cell(h, v));
      DsGrid_SetCell(ds, h, v, &value);
    }
  }
}

void Motion_Grid_FreeAll() {
  // Emptied slots hold null, which delete accepts. Indices start from 0 again afterwards.
  for (CGrid* g : g_grids) delete g;
  g_grids.clear();
  g_grids.shrink_to_fit();
}
