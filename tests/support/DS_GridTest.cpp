// Priority queues and grids: selection ties, hole filling, regions, disks, grid-to-grid operations,
// statistics, searches and sorting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DS_TestSupport.h"

using PriorityTest = DSTest;
using GridTest = DSTest;

// Pairs sit in insertion order until a removal, so a, stored before b with the same priority 5, is
// the first maximum.
TEST_F(PriorityTest, TiesGoToTheEarliestPairAndRemovalFillsTheHoleWithTheLast) {
  CDS_Priority p;
  DSValue a("a"), b("b"), c("c");
  RValue five = DSReal(5), one = DSReal(1);
  p.Add(&a, &five);
  p.Add(&b, &five);
  p.Add(&c, &one);
  EXPECT_EQ(DSText(p.FindMax()), "a");
  EXPECT_EQ(DSText(p.FindMin()), "c");

  DSValue out;
  p.DeleteMax(&out);
  EXPECT_EQ(DSText(&out), "a");
  // The last pair (c) filled slot 0: order is now c, b.
  EXPECT_EQ(DSText(&p.m_values[0]), "c");
  p.DeleteMax(&out);
  EXPECT_EQ(DSText(&out), "b");
  p.DeleteMax(&out);
  EXPECT_EQ(DSText(&out), "c");
  // Deleting from an empty queue still writes the out value, which replaces the "c" it held.
  p.DeleteMax(&out);
  EXPECT_EQ(out.v.kind, uint32_t(KIND_REAL));  // empty: the real 0
  EXPECT_EQ(out.v.val, 0);
  EXPECT_EQ(p.FindMin(), nullptr);
  // Only the test's own reference to "a" is left: neither the queue nor the overwritten out value
  // still holds one.
  EXPECT_EQ(a.v.str->refCount, 1);
}

TEST_F(PriorityTest, ValueLookupChangesFindsAndDeletesTheFirstMatch) {
  CDS_Priority p;
  RValue one = DSReal(1), two = DSReal(2), three = DSReal(3), ten = DSReal(10), twenty = DSReal(20);
  p.Add(&one, &ten);
  p.Add(&two, &twenty);
  p.Add(&three, &ten);
  // This key is 1e-9 away from the stored 1, which the tolerance comparison accepts as the same
  // value.
  RValue nearOne = DSReal(1.000000001);
  EXPECT_EQ(p.GetPriority(&nearOne)->val, 10);
  p.ChangePriority(&one, &twenty);
  EXPECT_EQ(p.GetPriority(&one)->val, 20);
  p.DeleteValue(&one);  // the last pair (3) moves into slot 0
  EXPECT_EQ(p.Size(), 2);
  EXPECT_EQ(p.m_values[0].val, 3);
  EXPECT_EQ(p.GetPriority(&one), nullptr);
  RValue missing = DSReal(99);
  // Neither call finds 99: nothing is removed, and changing the priority of a missing value adds
  // no pair.
  p.DeleteValue(&missing);
  p.ChangePriority(&missing, &one);
  EXPECT_EQ(p.Size(), 2);

  CDS_Priority copy;
  copy.Assign(&p);
  DSValue out;
  // The pairs left are 3 with priority 10 and 2 with priority 20, so the minimum is 3. Removing it
  // from the copy must leave p at two pairs.
  copy.DeleteMin(&out);
  EXPECT_EQ(out.v.val, 3);
  EXPECT_EQ(p.Size(), 2);
}

namespace {
// Takes the numbers row by row: in a grid 3 wide, index 4 goes to column 1 of row 1. The width
// must not be zero, since it divides the index.
void Fill(CDS_Grid& g, std::initializer_list<double> byRows) {
  int i = 0;
  for (double d : byRows) {
    RValue v = DSReal(d);
    DsGrid_SetCell(&g, i % g.m_width, i / g.m_width, &v);
    ++i;
  }
}
// Reads the numeric payload directly, so use it on rows that hold numbers only.
std::vector<double> Row(CDS_Grid& g, int y) {
  std::vector<double> r;
  for (int x = 0; x < g.m_width; ++x) r.push_back(g.Cell(x, y)->val);
  return r;
}
}  // namespace

TEST_F(GridTest, CellOperationsFollowTheKindsOfCellAndValue) {
  CDS_Grid g(1, 1);
  RValue* cell = g.Cell(0, 0);
  DSValue ab("ab"), cd("cd"), x("x");
  RValue five = DSReal(5), three = DSReal(3), two = DSReal(2);

  CDS_Grid::CellOperation(DS_GRID_SET, cell, &cd);
  // Adding a string to a string cell appends the new text after the old.
  CDS_Grid::CellOperation(DS_GRID_ADD, cell, &ab);
  EXPECT_EQ(DSText(cell), "cdab");
  CDS_Grid::CellOperation(DS_GRID_MULTIPLY, cell, &two);
  EXPECT_EQ(DSText(cell), "cdab");
  CDS_Grid::CellOperation(DS_GRID_ADD, cell, &five);  // string cell, number: becomes the number
  EXPECT_EQ(cell->val, 5);
  CDS_Grid::CellOperation(DS_GRID_ADD, cell, &three);
  EXPECT_EQ(cell->val, 8);
  CDS_Grid::CellOperation(DS_GRID_MULTIPLY, cell, &two);
  EXPECT_EQ(cell->val, 16);
  CDS_Grid::CellOperation(DS_GRID_MULTIPLY, cell, &x);  // a string value: unchanged
  EXPECT_EQ(cell->val, 16);
  // A number cell given a string takes the string over, the mirror of the string cell that became
  // 5 above.
  CDS_Grid::CellOperation(DS_GRID_ADD, cell, &x);
  EXPECT_EQ(DSText(cell), "x");

  std::string long1(800, 'a'), long2(800, 'b');
  DSValue l1(long1.c_str()), l2(long2.c_str());
  CDS_Grid::CellOperation(DS_GRID_SET, cell, &l1);
  CDS_Grid::CellOperation(DS_GRID_ADD, cell, &l2);
  // The two texts make 1600 characters together; the joined text is cut to 1023.
  EXPECT_EQ(DSText(cell).size(), 1023u);
}

TEST_F(GridTest, ApplyCellReportsOutOfRangeOnTheConsole) {
  CDS_Grid g(3, 2);
  RValue one = DSReal(1);
  // Column 3 is the first one outside a grid 3 wide. The leading 0 is the grid number that the
  // message prints.
  EXPECT_FALSE(g.ApplyCell(0, DS_GRID_ADD, 3, 0, &one));
  EXPECT_EQ(Console(), "Grid 0, index out of bounds writing [3,0] - size is [3,2]\n");
  // The far corner (2,1) is still inside, and a new cell starts as the real 0, so adding 1 leaves
  // 1.
  EXPECT_TRUE(g.ApplyCell(0, DS_GRID_ADD, 2, 1, &one));
  EXPECT_EQ(g.Cell(2, 1)->val, 1);
}

TEST_F(GridTest, RegionsAndDisksAreClippedAndWalkedColumnByColumn) {
  CDS_Grid g(3, 2);
  RValue one = DSReal(1), nine = DSReal(9);
  // The corners come reversed and outside the grid: they are put in order, then clipped to columns
  // 0 to 2 and rows 0 to 1, which covers every cell.
  g.ApplyRegion(DS_GRID_SET, 5, 5, -3, -3, &one);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(Row(g, y), (std::vector<double>{1, 1, 1}));
  g.ApplyRegion(DS_GRID_SET, -5, 0, -1, 1, &nine);  // entirely left of the grid
  EXPECT_EQ(Row(g, 0), (std::vector<double>{1, 1, 1}));

  CDS_Grid d(3, 3);
  // A cell belongs to the disk when its distance from the centre is at most the radius. The side
  // neighbours at distance 1 are in; the corners at about 1.41 are out.
  d.ApplyDisk(DS_GRID_SET, 1, 1, 1, &nine);
  EXPECT_EQ(Row(d, 0), (std::vector<double>{0, 9, 0}));
  EXPECT_EQ(Row(d, 1), (std::vector<double>{9, 9, 9}));
  EXPECT_EQ(Row(d, 2), (std::vector<double>{0, 9, 0}));
  d.ApplyDisk(DS_GRID_SET, NAN, 1, 1, &one);  // no cells
  // An infinite radius is clipped to the grid and reaches every cell, whereas the NaN centre above
  // reaches none.
  d.ApplyDisk(DS_GRID_SET, 1, 1, INFINITY, &one);
  EXPECT_EQ(Row(d, 0), (std::vector<double>{1, 1, 1}));

  std::vector<std::pair<int, int>> order;
  // The column is the outer loop and the row the inner one. Searches and extremes depend on this
  // order when several cells qualify.
  g.Walk(g.Region(0, 0, 2, 1), [&](int32_t x, int32_t y, RValue*) {
    order.emplace_back(x, y);
    return true;
  });
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
}

TEST_F(GridTest, GridRegionCopiesOntoItselfAndClipsNegativeDestinations) {
  CDS_Grid row(3, 1);
  Fill(row, {1, 2, 3});
  // Source and destination overlap. Copying left to right in place would read the 1 just written
  // and give 1, 1, 1; the right answer needs the old 2.
  row.ApplyGridRegion(DS_GRID_SET, &row, 0, 0, 1, 0, 1, 0);
  EXPECT_EQ(Row(row, 0), (std::vector<double>{1, 1, 2}));

  CDS_Grid g(4, 4);
  Fill(g, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 0});
  g.ApplyGridRegion(DS_GRID_SET, &g, 0, 0, 2, 2, 1, 1);  // shift a 3 × 3 block right and down
  // Column 0 lies outside the destination block, so the 4 stays in front of the shifted 1, 2, 3.
  EXPECT_EQ(Row(g, 1), (std::vector<double>{4, 1, 2, 3}));
  EXPECT_EQ(Row(g, 2), (std::vector<double>{7, 4, 5, 6}));
  EXPECT_EQ(Row(g, 3), (std::vector<double>{0, 7, 8, 9}));

  CDS_Grid src(3, 1), dst(3, 1);
  Fill(src, {1, 2, 3});
  // Source column 0 would land on column -1 and is dropped; the 2 and the 3 move to columns 0 and
  // 1, and column 2 keeps its 0.
  dst.ApplyGridRegion(DS_GRID_SET, &src, 0, 0, 2, 0, -1, 0);
  EXPECT_EQ(Row(dst, 0), (std::vector<double>{2, 3, 0}));
  dst.ApplyGridRegion(DS_GRID_ADD, &src, 0, 0, 2, 0, 2, 0);  // cut at the right edge
  EXPECT_EQ(Row(dst, 0), (std::vector<double>{2, 3, 1}));
  // Coordinates at the int32 limits must end up writing nothing, so the row reads the same
  // afterwards.
  dst.ApplyGridRegion(DS_GRID_SET, &src, 0, 0, 2, 0, INT32_MIN, INT32_MAX);
  dst.ApplyGridRegion(DS_GRID_SET, &src, INT32_MIN, 0, INT32_MAX, 0, 5, 0);
  EXPECT_EQ(Row(dst, 0), (std::vector<double>{2, 3, 1}));
}

// The four averages and sums treat the string cell "4" differently, so each expected number shows
// which rule applies.
TEST_F(GridTest, StatisticsOverMixedCells) {
  CDS_Grid g(3, 1);
  DSValue four("4"), a("a");
  RValue two = DSReal(2), six = DSReal(6);
  DsGrid_SetCell(&g, 0, 0, &two);
  DsGrid_SetCell(&g, 1, 0, &four);
  DsGrid_SetCell(&g, 2, 0, &six);
  DSValue result;
  // The mean is (2 + 6) / 2: the string is left out of the count as well as the total.
  g.GetMean(g.Region(0, 0, 2, 0), &result);
  EXPECT_EQ(result.v.val, 4);  // the string is skipped
  g.GetSum(g.Region(0, 0, 2, 0), &result);
  EXPECT_EQ(result.v.val, 12);  // the string counts by its numeric reading
  g.GetDiskSum(g.Disk(1, 0, 1), &result);
  EXPECT_EQ(result.v.val, 8);  // disks add real cells only
  g.GetDiskMean(g.Disk(1, 0, 1), &result);
  EXPECT_EQ(result.v.val, 4);
  // A region with no cells gives the real 0, not a division by a zero count.
  g.GetMean(g.Region(-9, -9, -5, -5), &result);
  EXPECT_EQ(result.v.val, 0);

  // Walk order 1, "a", 2: the maximum is the string and the mix is reported once.
  CDS_Grid m(3, 1);
  RValue one = DSReal(1);
  DsGrid_SetCell(&m, 0, 0, &one);
  DsGrid_SetCell(&m, 1, 0, &a);
  DsGrid_SetCell(&m, 2, 0, &two);
  DSValue best;
  m.GetMax(m.Region(0, 0, 2, 0), &best);
  EXPECT_EQ(DSText(&best), "a");
  EXPECT_EQ(Console(), "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
  m.GetMin(m.Region(0, 0, 2, 0), &best);
  EXPECT_EQ(best.v.val, 1);

  // Unlike the mean, the maximum of an empty region leaves the out value as it was, here
  // undefined.
  DSValue untouched;
  m.GetMax(m.Region(5, 5, 6, 6), &untouched);
  EXPECT_EQ(untouched.v.kind, uint32_t(KIND_UNDEFINED));
}

// The disk extremes walk the disk; the disk maximum's warning names ds_grid_get_max and the disk
// minimum's ds_grid_get_disk_min.
TEST_F(GridTest, DiskExtremesWarnUnderTheirOwnNames) {
  CDS_Grid m(3, 1);
  DSValue a("a");
  RValue one = DSReal(1), two = DSReal(2);
  DsGrid_SetCell(&m, 0, 0, &one);
  DsGrid_SetCell(&m, 1, 0, &a);
  DsGrid_SetCell(&m, 2, 0, &two);
  DSValue best;
  // In a single row, radius 1 around column 1 takes in all three cells, so the results match those
  // of a region over the row.
  m.GetDiskMax(m.Disk(1, 0, 1), &best);
  EXPECT_EQ(DSText(&best), "a");
  EXPECT_EQ(Console(), "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
  m.GetDiskMin(m.Disk(1, 0, 1), &best);
  EXPECT_EQ(best.v.val, 1);
  // The text is searched for rather than compared whole, so output printed before it does not
  // matter.
  EXPECT_NE(Console().find("Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n"),
            std::string::npos);
}

// The flag governs only the warning. The grid starts with the string, so the mix is also noticed
// when the number comes second.
TEST_F(GridTest, MixWarningFollowsTheValidationFlag) {
  CDS_Grid m(2, 1);
  DSValue a("a");
  RValue one = DSReal(1);
  DsGrid_SetCell(&m, 0, 0, &a);
  DsGrid_SetCell(&m, 1, 0, &one);  // a string first, then a number
  DSValue best;
  DS_SetValidating(false);
  m.GetMax(m.Region(0, 0, 1, 0), &best);
  EXPECT_EQ(Console(), "");
  DS_SetValidating(true);
  m.GetMax(m.Region(0, 0, 1, 0), &best);
  EXPECT_NE(Console(), "");
}

// The value 7 sits at (2,0) and (1,2). Walking by columns meets (1,2) first, hence x 1 and y 2;
// walking by rows would answer (2,0).
TEST_F(GridTest, SearchesStopAtTheFirstCellInWalkOrder) {
  CDS_Grid g(3, 3);
  RValue seven = DSReal(7), absent = DSReal(8);
  DsGrid_SetCell(&g, 2, 0, &seven);
  DsGrid_SetCell(&g, 1, 2, &seven);
  DSValue r;
  g.ValueX(g.Region(0, 0, 2, 2), &seven, &r);
  EXPECT_EQ(r.v.val, 1);
  g.ValueY(g.Region(0, 0, 2, 2), &seven, &r);
  EXPECT_EQ(r.v.val, 2);
  g.ValueX(g.Region(0, 0, 2, 2), &absent, &r);
  // A missing value answers -1, which is no valid column, while the existence test answers 0.
  EXPECT_EQ(r.v.val, -1);
  g.ValueExists(g.Region(0, 0, 2, 2), &absent, &r);
  EXPECT_EQ(r.v.val, 0);
  // Radius 0.5 covers the centre cell alone, since the nearest neighbour is at distance 1. Each
  // disk search therefore sees one chosen cell.
  g.ValueDiskExists(g.Disk(2, 0, 0.5), &seven, &r);
  EXPECT_EQ(r.v.val, 1);
  g.ValueDiskX(g.Disk(2, 0, 0.5), &seven, &r);
  EXPECT_EQ(r.v.val, 2);
  g.ValueDiskY(g.Disk(1, 2, 0.5), &seven, &r);
  EXPECT_EQ(r.v.val, 2);
}

TEST_F(GridTest, ResizeKeepsTheOverlapAndReleasesTheRest) {
  DSValue s("dropped");
  CDS_Grid g(3, 3);
  Fill(g, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  DsGrid_SetCell(&g, 2, 0, &s);
  // Column 2 goes away and row 3 is new: kept cells stay at their coordinates, though their index
  // in storage changes with the width, and new cells read 0.
  EXPECT_TRUE(g.Resize(2, 4));
  EXPECT_EQ(Row(g, 0), (std::vector<double>{1, 2}));
  EXPECT_EQ(Row(g, 2), (std::vector<double>{7, 8}));
  EXPECT_EQ(Row(g, 3), (std::vector<double>{0, 0}));
  // The string was in the dropped column; a count of 1 shows that its cell gave the reference
  // back.
  EXPECT_EQ(s.v.str->refCount, 1);
  // The cell count would be 2^32, which wraps to 0 in 32 bits, so the size has to be checked
  // before such a product is trusted.
  EXPECT_FALSE(g.Resize(0x10000, 0x10000));  // refused: unchanged
  EXPECT_EQ(g.m_width, 2);
  EXPECT_EQ(g.m_height, 4);
}

TEST_F(GridTest, SortMovesWholeRowsAndIgnoresBadColumns) {
  CDS_Grid g(2, 3);
  DSValue c("c"), a("a"), b("b");
  RValue three = DSReal(3), one = DSReal(1), two = DSReal(2);
  DsGrid_SetCell(&g, 0, 0, &three);
  DsGrid_SetCell(&g, 1, 0, &c);
  DsGrid_SetCell(&g, 0, 1, &one);
  DsGrid_SetCell(&g, 1, 1, &a);
  DsGrid_SetCell(&g, 0, 2, &two);
  DsGrid_SetCell(&g, 1, 2, &b);
  // The rows 3c, 1a, 2b are ordered by column 0 into 1a, 2b, 3c, and the letters travel with their
  // numbers.
  g.SortColumn(0, 1);
  EXPECT_EQ(DSText(g.Cell(1, 0)), "a");
  EXPECT_EQ(DSText(g.Cell(1, 1)), "b");
  EXPECT_EQ(DSText(g.Cell(1, 2)), "c");
  // A second argument of -1 sorts downwards; by column 1 the row with "c" comes first and brings
  // its 3 along.
  g.SortColumn(1, -1);
  EXPECT_EQ(g.Cell(0, 0)->val, 3);
  // Columns 2, -1 and INT32_MIN do not exist in a grid 2 wide, so these calls leave the last order
  // in place.
  g.SortColumn(2, 1);
  g.SortColumn(-1, 1);
  g.SortColumn(INT32_MIN, 1);
  EXPECT_EQ(g.Cell(0, 0)->val, 3);
  // One reference belongs to the test and one to the cell: sorting moves values without gaining or
  // losing any.
  EXPECT_EQ(a.v.str->refCount, 2);
}

TEST_F(GridTest, ShuffleKeepsEveryCellAndSizesAreChecked) {
  CDS_Grid g(4, 4);
  for (int i = 0; i < 16; ++i) {
    RValue v = DSReal(i);
    DsGrid_SetCell(&g, i % 4, i / 4, &v);
  }
  g.Shuffle();
  double sum = 0;
  for (int i = 0; i < 16; ++i) sum += g.m_cells[i].val;
  // The numbers 0 to 15 add up to 120 in any order, so the check does not depend on the random
  // outcome.
  EXPECT_EQ(sum, 120);
  CDS_Grid one(1, 1);
  // A single cell has nothing to swap with; the call only has to return.
  one.Shuffle();

  // A negative side is taken as 0, and a grid without cells has no storage at all.
  CDS_Grid negative(-3, 5);
  EXPECT_EQ(negative.m_width, 0);
  EXPECT_EQ(negative.m_cells, nullptr);
  EXPECT_FALSE(CDS_Grid::SizeAllowed(100000, 100000));
  // A refused size yields -1 in place of a handle.
  EXPECT_EQ(DsGrid_Create(100000, 100000), -1);
  // Each side is bounded on its own: a grid without columns may not have 2^30 rows to walk.
  EXPECT_FALSE(CDS_Grid::SizeAllowed(-5, 1 << 30));
  // The bound is inclusive: kMaxCells rows are allowed even when there are no columns.
  EXPECT_TRUE(CDS_Grid::SizeAllowed(0, CDS_Grid::kMaxCells));
}
