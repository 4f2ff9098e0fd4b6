// Grids: cells, regions, disks, grid-to-grid operations, statistics, searches, shuffling and sorting.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Env.h"
#include "support/Support_Random.h"
#include "support/Support_Data_Structures_Sort.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {
bool g_dsValidating = true;
}
// Other files read the flag through this const reference; only DS_SetValidating changes it.
const bool& g_DSValidating = g_dsValidating;
void DS_SetValidating(bool validating) { g_dsValidating = validating; }

// No bounds check here: the caller must already know that (x, y) is inside the grid, as the loops
// over the grid's own sizes do.
void DsGrid_SetCell(CDS_Grid* grid, int32_t x, int32_t y, const RValue* value) {
  DS_StoreCopy(grid->Cell(x, y), value);
}

// The checked way in: an index without a grid or a position outside it gives false and writes
// nothing.
bool DsGrid_SetCellByIndex(int32_t index, int32_t x, int32_t y, const RValue* value) {
  CDS_Grid* grid = g_DsGrids.Get(index);
  if (!grid || !grid->Inside(x, y)) return false;
  DsGrid_SetCell(grid, x, y, value);
  return true;
}

// SetSize first releases what the members describe, so they must already stand for an empty grid
// at this point.
CDS_Grid::CDS_Grid(int32_t width, int32_t height) { SetSize(width, height); }

CDS_Grid::~CDS_Grid() {
  ReleaseCells();
  MEM_FREE(m_cells);
}

// Takes 64-bit sizes so that callers can test before narrowing. A 0 counts as 1, so 5000 by 0 is
// judged as 5000 cells. The sides are tested before the product, which is therefore formed only
// from bounded numbers.
bool CDS_Grid::SizeAllowed(int64_t width, int64_t height) {
  // Each side is bounded on its own too: a grid with no rows still walks its columns.
  width = std::max<int64_t>(width, 1);
  height = std::max<int64_t>(height, 1);
  return width <= kMaxCells && height <= kMaxCells && width * height <= kMaxCells;
}

// Frees what the cells hold but keeps the block. It counts cells by the current sizes, so it must
// run before they change.
void CDS_Grid::ReleaseCells() {
  if (!m_cells) return;
  int64_t n = int64_t(m_width) * m_height;
  for (int64_t i = 0; i < n; ++i) DS_FreeSlot(&m_cells[i]);
}

// Negative sizes count as 0; a grid with no cells keeps its sizes but no block.
bool CDS_Grid::SetSize(int32_t width, int32_t height) {
  ReleaseCells();
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  bool allowed = SizeAllowed(width, height);
  // A refused size still empties the grid: it ends as 0 by 0 and the caller gets false.
  if (!allowed) width = height = 0;
  int64_t n = int64_t(width) * height;
  if (n > 0) {
    auto* cells = static_cast<RValue*>(MEM_REALLOC(m_cells, uint32_t(n * int64_t(sizeof(RValue)))));
    if (!cells) {
      MEM_FREE(m_cells);
      m_cells = nullptr;
      m_width = m_height = 0;
      return false;
    }
    // The block may still carry the bytes of slots released above; zeroing keeps a later release
    // from freeing their contents twice.
    std::memset(static_cast<void*>(cells), 0, size_t(n) * sizeof(RValue));
    m_cells = cells;
  } else {
    MEM_FREE(m_cells);
    m_cells = nullptr;
  }
  m_width = width;
  m_height = height;
  return allowed;
}

void CDS_Grid::Assign(const CDS_Grid* source) {
  // Assigning a grid to itself must stop here, because SetSize would release the very cells about
  // to be copied.
  if (source == this || !source) return;
  if (!SetSize(source->m_width, source->m_height)) return;
  int64_t n = int64_t(m_width) * m_height;
  for (int64_t i = 0; i < n; ++i) RValue_Copy(&m_cells[i], &source->m_cells[i]);
}

// Cells inside both the old and the new size keep their values; a refused size changes nothing.
bool CDS_Grid::Resize(int32_t width, int32_t height) {
  if (!SizeAllowed(width, height)) return false;
  // The old block is detached before SetSize runs, which would otherwise release and reuse the
  // cells that are still to be copied.
  RValue* oldCells = m_cells;
  int32_t oldWidth = m_width, oldHeight = m_height;
  m_cells = nullptr;
  m_width = m_height = 0;
  SetSize(width, height);
  int32_t keepWidth = oldWidth < m_width ? oldWidth : m_width;
  int32_t keepHeight = oldHeight < m_height ? oldHeight : m_height;
  for (int32_t y = 0; y < keepHeight; ++y) {
    // Old cells are addressed with the old width. Going from 3 by 2 to 2 by 4 keeps two columns
    // and two rows, and old cell (1,1) is read at 1 + 1 * 3 = 4.
    for (int32_t x = 0; x < keepWidth; ++x) DsGrid_SetCell(this, x, y, &oldCells[x + int64_t(y) * oldWidth]);
  }
  int64_t n = int64_t(oldWidth) * oldHeight;
  for (int64_t i = 0; i < n && oldCells; ++i) DS_FreeSlot(&oldCells[i]);
  MEM_FREE(oldCells);
  return true;
}

void CDS_Grid::Clear(const RValue* value) {
  RValue copy{};
  RValue_Copy(&copy, value);  // the value may be one of the cells
  for (int32_t x = 0; x < m_width; ++x) {
    for (int32_t y = 0; y < m_height; ++y) DsGrid_SetCell(this, x, y, &copy);
  }
  RValue_Free(&copy);
}

namespace {

bool IsString(const RValue* v) { return (v->kind & KIND_MASK) == KIND_STRING; }

double AsReal(const RValue* v) {
  RValue bits = *v;  // the getter reads its argument; it never keeps it
  return Arg_GetReal(&bits, 0);
}

}  // namespace

// One cell, one operation; the region, disk and grid-to-grid functions all end up here. An
// operation not listed leaves the cell as it is.
void CDS_Grid::CellOperation(int operation, RValue* cell, const RValue* value) {
  switch (operation) {
    case DS_GRID_SET:
      DS_StoreCopy(cell, value);
      break;
    case DS_GRID_ADD:
      if (IsString(cell) && IsString(value)) {
        const char* a = RValue_StringText(cell);
        const char* b = RValue_StringText(value);
        // The text is joined in a local buffer because assigning to the cell may release the text
        // that a, or b when value is the same cell, points to.
        char joined[1024];
        std::snprintf(joined, sizeof joined, "%s%s", a ? a : "", b ? b : "");
        RValue_AssignString(cell, joined);
      } else if (IsString(cell) || IsString(value)) {
        // Adding across kinds does not convert: the value replaces the cell, so 5 plus "a" gives
        // "a" and "a" plus 5 gives 5.
        DS_StoreCopy(cell, value);
      } else {
        double sum = AsReal(cell) + AsReal(value);
        RValue_SetReal(cell, sum);
      }
      break;
    case DS_GRID_MULTIPLY:
      // A string on either side leaves the cell unchanged.
      if (!IsString(cell) && !IsString(value)) {
        double product = AsReal(cell) * AsReal(value);
        RValue_SetReal(cell, product);
      }
      break;
    default:
      break;
  }
}

// gridIndex serves only the message; the write goes to this grid.
bool CDS_Grid::ApplyCell(int32_t gridIndex, int operation, int32_t x, int32_t y, const RValue* value) {
  if (!Inside(x, y)) {
    DS_MessageOutput("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridIndex, x, y, m_width,
                     m_height);
    return false;
  }
  CellOperation(operation, Cell(x, y), value);
  return true;
}

// The corners may come in any order and are inclusive. A rectangle wholly outside is left with its
// start past its end: columns 7 to 9 on a grid 5 wide become 7 to 4, which holds no cell.
DSGridArea CDS_Grid::Region(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  DSGridArea a{};
  a.x0 = x1 < x2 ? x1 : x2;
  a.x1 = x1 < x2 ? x2 : x1;
  a.y0 = y1 < y2 ? y1 : y2;
  a.y1 = y1 < y2 ? y2 : y1;
  if (a.x0 < 0) a.x0 = 0;
  if (a.y0 < 0) a.y0 = 0;
  if (a.x1 > m_width - 1) a.x1 = m_width - 1;
  if (a.y1 > m_height - 1) a.y1 = m_height - 1;
  return a;
}

// Candidate columns from floor(xm - r) to ceil(xm + r), rows likewise, clipped to the grid; the walk
// keeps the cells whose integer coordinates lie within the radius.
DSGridArea CDS_Grid::Disk(double xm, double ym, double r) const {
  DSGridArea a{};
  a.disk = true;
  a.xm = xm;
  a.ym = ym;
  a.r = r;
  // The area starts out empty (0 to -1), so each early return below yields a disk without cells.
  a.x0 = 0;
  a.x1 = -1;
  a.y0 = 0;
  a.y1 = -1;
  double lx = std::floor(xm - r), hx = std::ceil(xm + r);
  double ly = std::floor(ym - r), hy = std::ceil(ym + r);
  if (!(lx <= hx) || !(ly <= hy)) return a;  // NaN or an inverted range
  if (lx < 0) lx = 0;
  if (ly < 0) ly = 0;
  // Clipping happens while the bounds are still doubles, so a huge radius is cut down before the
  // casts to int32_t. With xm 2.5 and r 1 the columns are 1 to 4, or 1 to 3 on a grid 4 wide.
  if (hx > m_width - 1) hx = m_width - 1;
  if (hy > m_height - 1) hy = m_height - 1;
  if (lx > hx || ly > hy) return a;
  a.x0 = int32_t(lx);
  a.x1 = int32_t(hx);
  a.y0 = int32_t(ly);
  a.y1 = int32_t(hy);
  return a;
}

void CDS_Grid::ApplyRegion(int operation, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) {
  RValue copy{};
  // The value may be a cell of this region. Adding a cell holding 3 without the copy would turn it
  // into 6 partway and give later cells 6 instead of 3.
  RValue_Copy(&copy, value);
  Walk(Region(x1, y1, x2, y2), [&](int32_t, int32_t, RValue* cell) {
    CellOperation(operation, cell, &copy);
    return true;
  });
  RValue_Free(&copy);
}

void CDS_Grid::ApplyDisk(int operation, double xm, double ym, double r, const RValue* value) {
  // Copied for the same reason as in ApplyRegion: the walk may change the cell that value points
  // to.
  RValue copy{};
  RValue_Copy(&copy, value);
  Walk(Disk(xm, ym, r), [&](int32_t, int32_t, RValue* cell) {
    CellOperation(operation, cell, &copy);
    return true;
  });
  RValue_Free(&copy);
}

// The source rectangle is laid onto this grid with its top-left corner at (x, y). The walk runs
// backwards along an axis when the destination lies further along it than the source, so a grid
// copied onto an overlapping part of itself reads every cell before writing it.
void CDS_Grid::ApplyGridRegion(int operation, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t x, int32_t y) {
  if (!source) return;
  int64_t dx0 = x > 0 ? x : 0;
  int64_t dy0 = y > 0 ? y : 0;
  int64_t sx0 = int64_t(x1 < x2 ? x1 : x2);
  int64_t sy0 = int64_t(y1 < y2 ? y1 : y2);
  if (sx0 < 0) sx0 = 0;
  if (sy0 < 0) sy0 = 0;
  // A negative destination skips the source columns that would land left of the grid: with x = -2
  // and a source starting at column 0, column 2 is the first one used and lands on column 0.
  sx0 -= x < 0 ? x : 0;
  sy0 -= y < 0 ? y : 0;
  int64_t sx1 = x1 < x2 ? x2 : x1;
  int64_t sy1 = y1 < y2 ? y2 : y1;
  if (sx1 > int64_t(source->m_width) - 1) sx1 = int64_t(source->m_width) - 1;
  if (sy1 > int64_t(source->m_height) - 1) sy1 = int64_t(source->m_height) - 1;
  // Cuts the source so its last column lands on the grid's last. Copying columns 0 to 2 to x = 1
  // on a grid 3 wide leaves 0 to 1.
  if (dx0 - sx0 + sx1 >= m_width) sx1 = m_width - 1 - dx0 + sx0;
  if (dy0 - sy0 + sy1 >= m_height) sy1 = m_height - 1 - dy0 + sy0;
  if (sx1 < sx0 || sy1 < sy0) return;

  // In that example column 1 goes to 2 before column 0 goes to 1; forwards, column 0 would
  // overwrite column 1 before it was read.
  bool backX = sx0 < dx0, backY = sy0 < dy0;
  for (int64_t i = 0; i <= sx1 - sx0; ++i) {
    int64_t sx = backX ? sx1 - i : sx0 + i;
    for (int64_t j = 0; j <= sy1 - sy0; ++j) {
      int64_t sy = backY ? sy1 - j : sy0 + j;
      int64_t dx = sx + dx0 - sx0, dy = sy + dy0 - sy0;
      if (!source->Inside(sx, sy) || !Inside(dx, dy)) continue;
      CellOperation(operation, Cell(int32_t(dx), int32_t(dy)), source->Cell(int32_t(sx), int32_t(sy)));
    }
  }
}

// A region sum reads every cell as a number (strings by their numeric reading).
void CDS_Grid::GetSum(const DSGridArea& region, RValue* result) {
  RValue_SetReal(result, 0.0);
  double sum = 0.0;
  Walk(region, [&](int32_t, int32_t, RValue* cell) {
    sum += AsReal(cell);
    return true;
  });
  result->val = sum;
}

// A disk sum adds only the real cells.
void CDS_Grid::GetDiskSum(const DSGridArea& disk, RValue* result) {
  RValue_SetReal(result, 0.0);
  double sum = 0.0;
  Walk(disk, [&](int32_t, int32_t, RValue* cell) {
    if (cell->kind == KIND_REAL) sum += cell->val;
    return true;
  });
  result->val = sum;
}

// Cells of other kinds enter neither the sum nor the count, so 2, "x" and 4 average to 3. With no
// real cell the result stays 0.
void CDS_Grid::MeanOfReals(const DSGridArea& area, RValue* result) {
  RValue_SetReal(result, 0.0);
  double sum = 0.0;
  int64_t count = 0;
  Walk(area, [&](int32_t, int32_t, RValue* cell) {
    if (cell->kind == KIND_REAL) {
      sum += cell->val;
      ++count;
    }
    return true;
  });
  if (count > 0) result->val = sum / double(count);
}

// An area without cells leaves result untouched, so the caller must have set it beforehand. Among
// equal cells the first one walked wins, since only a strict difference replaces best.
void CDS_Grid::GetExtreme(const DSGridArea& area, RValue* result, bool highest, const char* warningName) {
  RValue* best = nullptr;
  bool mixed = false;
  Walk(area, [&](int32_t, int32_t, RValue* cell) {
    if (!best) {
      best = cell;
      return true;
    }
    bool bestString = best->kind == KIND_STRING, cellString = cell->kind == KIND_STRING;
    // While validating, any difference in kind between best and the cell counts as mixed;
    // otherwise only a string met while best is not a string does.
    if (g_dsValidating ? bestString != cellString : (!bestString && cellString)) mixed = true;
    int32_t r = DS_Compare(best, cell);
    if (highest ? r < 0 : r > 0) best = cell;
    return true;
  });
  if (!best) return;
  if (mixed) DS_MessageOutput("Warning:: %s called on grid with mix of strings and numerical values\n", warningName);
  // The copy is made before result is freed, in case both share storage, and its ownership then
  // passes to result.
  RValue copy{};
  RValue_Copy(&copy, best);
  RValue_Free(result);
  *result = copy;
}

// what picks the answer: 0 gives 1 or 0 for found or not, 1 gives the column, anything else the
// row. A miss gives -1 for the last two.
void CDS_Grid::Search(const DSGridArea& area, const RValue* value, int what, RValue* result) {
  RValue_SetReal(result, what == 0 ? 0.0 : -1.0);
  Walk(area, [&](int32_t x, int32_t y, RValue* cell) {
    if (DS_Compare(cell, value) != 0) return true;
    result->val = what == 0 ? 1.0 : what == 1 ? double(x) : double(y);
    return false;
  });
}

void CDS_Grid::Shuffle() {
  // Eight tries per cell, so a 4 by 3 grid makes 96; an empty grid makes none.
  for (int64_t n = 0; n < int64_t(m_width) * m_height * 8; ++n) {
    // All four numbers are drawn before any try is skipped, so each try uses the same number of
    // draws. Changing their order or count changes the shuffle a given random sequence produces.
    int32_t x1 = int32_t(Random_Int(m_width));
    int32_t x2 = int32_t(Random_Int(m_width));
    int32_t y1 = int32_t(Random_Int(m_height));
    int32_t y2 = int32_t(Random_Int(m_height));
    if ((x1 == x2 && y1 == y2) || !Inside(x1, y1) || !Inside(x2, y2)) continue;
    RValue t{};
    // A real copy is needed, as the next store replaces this cell's value before it reaches the
    // second position.
    RValue_Copy(&t, Cell(x1, y1));
    DsGrid_SetCell(this, x1, y1, Cell(x2, y2));
    DsGrid_SetCell(this, x2, y2, &t);
    RValue_Free(&t);
  }
}

// Rows move whole by their cells in the column; equal keys keep their order. A column outside the
// grid, negative ones included, changes nothing.
void CDS_Grid::SortColumn(int32_t column, int32_t direction) {
  if (column < 0 || column >= m_width || m_height < 2) return;
  auto* order = static_cast<int32_t*>(MEM_ALLOC(uint32_t(size_t(m_height) * sizeof(int32_t)), false));
  if (!order) return;
  for (int32_t i = 0; i < m_height; ++i) order[i] = i;
  // Only row numbers are sorted here; the cells stay put for the comparisons. Keys 3, 1, 2 with
  // direction 1 give the order 1, 2, 0, and direction -1 reverses the comparison.
  DS_MergeSort(order, m_height,
               [&](int32_t l, int32_t r) { return DS_Compare(Cell(column, l), Cell(column, r)) * direction > 0; });
  size_t bytes = size_t(m_width) * size_t(m_height) * sizeof(RValue);
  auto* saved = static_cast<RValue*>(MEM_ALLOC(uint32_t(bytes), false));
  if (saved) {
    // Rows move as raw bytes, without copying or freeing values. That keeps ownership right only
    // because order names every row exactly once, so each value ends up in one cell again.
    std::memcpy(static_cast<void*>(saved), m_cells, bytes);
    for (int32_t i = 0; i < m_height; ++i) {
      if (order[i] == i) continue;
      std::memcpy(static_cast<void*>(&m_cells[int64_t(i) * m_width]), &saved[int64_t(order[i]) * m_width],
                  size_t(m_width) * sizeof(RValue));
    }
    MEM_FREE(saved);
  }
  MEM_FREE(order);
}

// Hands the visitor a pointer to each cell itself, not to a copy, row by row.
void CDS_Grid::MarkReferences(DS_ValueVisitor visit, void* context) {
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) visit(Cell(x, y), context);
  }
}
