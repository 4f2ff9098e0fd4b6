// What the level editor's triangle, rotated-triangle and path tools share: the loop bounds of their
// grids, their layer and group records, the keys that make a group a subgroup and choose its master,
// and the triangle tools' grid, editing, drawing and working-file sections, which the two tools run
// with their own names.
#pragma once

#include <cstdint>
#include <string>

#include "content/Game_Objects.h"
#include "editor/editor_common.h"
#include "facade/Game_Facade.h"

namespace editor_tools {

// The working file, the keys, buttons and drawing values every editor tool shares.
using editor::kWorkingFile;
using editor::LayerGroup;
using editor::Pressed;
// Element [a, b] of a two-index array.
constexpr int32_t kRowStride = ARRAY_ROW_STRIDE;
constexpr int32_t kKeyF3 = editor::kF3, kKeyF4 = editor::kF4;
constexpr int32_t kMouseLeft = editor::kLeftButton, kMouseRight = editor::kRightButton;
constexpr int32_t kWhite = editor::kWhite, kToolFont = editor::kLabelFont;
// Layers and groups beyond the level reader's limit, and grid columns or rows beyond an array's,
// are never made.
constexpr int32_t kMaxRecords = 64, kMaxCells = kRowStride - 1;

// How many whole counters a loop from 0 runs while below the bound (compared within the runtime's
// epsilon): 22.5 runs 22 + 1; no bound that is no number or below 1 runs any. At most `cap`.
int32_t Loops(const pvl::Value& bound, int32_t cap);

// The loop bounds of a triangle tool's grid in a room of the given size, not rounded: the room's
// width over the triangles' column pitch `sizeX` (for the rotated tool 1.2 room widths, its columns
// running a fifth past the right edge) and its height over the row pitch `sizeY`.
struct TriangleBounds {
  double wide, high;
};
TriangleBounds TriangleGridBounds(double roomWidth, double roomHeight, double sizeX, double sizeY, bool rotated);

// The running tool's records and grid, as its Create settled them: the layer and group counts and
// the columns and rows that its loops run over the variables `wide` and `high`.
struct Grid {
  int32_t layers, groups, columns, rows;
  Grid(pvl::Ctx& c, InstanceSlot wide, InstanceSlot high);
};

// The record of layer k, group g of the running tool (undefined when there is none).
pvl::Value Holder(pvl::Ctx& c, int32_t k, int32_t g);
// The record of the current layer and group (undefined when the globals name none).
pvl::Value CurrentHolder(pvl::Ctx& c);

// The subgroup keys of an active tool on the current group's record: H makes the group a subgroup
// or an ordinary group, the tool mirrors the group's master into the shell's subgroup number, and
// F9 and F10 step the master of a subgroup within 0 to max_subgroup_master - 1.
void SubgroupKeys(pvl::Ctx& c, const pvl::Value& holder);

// A subgroup flag and master read from a working file, held to what the level reader takes: the
// flag 0 or 1, the master a whole group number of the tool.
double HeldSubgroup(double v);
double HeldMaster(double v, double masters);

// One triangle of a cell: its arrays on the group record and its corners. A corner is the anchor
// (sign 0) or the anchor moved by sign x lengthdir(side_length, angle).
struct Corner {
  double sign, angle;
};
struct TriangleSide {
  const char* name;  // "up", "down", "left", "right" in the section names
  InstanceSlot x, y, active, clicked;
  InstanceSlot count;  // the tool's count of this side read back at Create
  InstanceSlot num;    // the tool's running index while writing
  Corner drawn[3];
  Corner tested[3];
};
// One triangle tool: its two sides in mouse and drawing order (the first is written second), its
// sections and its grid.
struct TriangleTool {
  TriangleSide first, second;
  const char* countSection;     // "max triangle vert" / "max triangle hor"
  const char* subgroupSection;  // "tri subgroup " / "tri90 subgroup "
  bool rotated;                 // left and right triangles: columns staggered, column lines
};

// The tool's Create, Step and Draw events.
void TriangleCreate(pvl::Ctx& c, const TriangleTool& tool);
void TriangleStep(pvl::Ctx& c, const TriangleTool& tool);
void TriangleDraw(pvl::Ctx& c, const TriangleTool& tool);

}  // namespace editor_tools
