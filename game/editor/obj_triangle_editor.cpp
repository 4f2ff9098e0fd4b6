// obj_triangle_editor, the level editor's tool for triangular walls that point up or down, and what
// it shares with the tool for left and right triangles (obj_triangle_editor_90rotate) and the path
// tool: a staggered grid of triangle cells over the room, one record per layer and group with the
// per-cell arrays, the triangles read back from the working level file, painted and erased with
// the mouse, written on F4 and drawn for the current layer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "editor/editor_tools.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace editor_tools {

using pvl::Value;

namespace {

constexpr int32_t kKeyH = 72, kKeyF9 = 120, kKeyF10 = 121;
constexpr int32_t kTriangleStrip = 5, kBlendNormal = 0;

// The triangle tool's grid.
Grid TriangleGrid(pvl::Ctx& c) { return Grid(c, iv::num_of_triangles_wide, iv::num_of_triangles_high); }

// The three corners of a triangle whose anchor is (x, y), as room coordinates.
void CornersOf(const Corner (&corners)[3], double side, double x, double y, double (&out)[6]) {
  // Each corner lies one side length from the anchor at the corner's angle. A sign of 0 gives the
  // anchor itself whatever the angle says, and a sign of -1 mirrors the offset through the anchor.
  // With side 45 and angle 63.44 the offset is about 20.12 across and 40.25 along y. The results
  // go out as x, y pairs in corner order.
  for (int32_t n = 0; n < 3; ++n) {
    const Corner& k = corners[n];
    out[2 * n] = k.sign == 0 ? x : x + k.sign * pvl::LengthdirX(side, k.angle);
    out[2 * n + 1] = k.sign == 0 ? y : y + k.sign * pvl::LengthdirY(side, k.angle);
  }
}

using editor::SameArray;

// Builds the two levels that Holder walks later: a layer instance at layer[k], and inside it a
// group instance at group[g]. The group instances carry the per-cell arrays, so they have to exist
// before the second half hands those arrays out.
void CreateRecords(pvl::Ctx& c, const TriangleTool& t, const Grid& grid) {
  for (int32_t k = 0; k < grid.layers; ++k) {
    c[iv::k] = k;
    const Value layer = c.call(fn::instance_create, {0, 0, obj::obj_editor_layer});
    c[iv::layer][k] = layer;
    c.with(layer, [&](pvl::Ctx& l) {
      // The layer creates its groups from the global count, while grid.groups comes from the
      // tool's copy of it. TriangleCreate takes that copy in the same event, so both loops cover
      // the same groups.
      const int32_t groups = Loops(l[gv::editor_maxgroups], kMaxRecords);
      for (int32_t n = 0; n < groups; ++n) {
        l[iv::i] = n;
        l[iv::group][n] = l.call(fn::instance_create, {0, 0, obj::obj_editor_group});
      }
      l[iv::i] = groups;
    });
  }
  // The anchors of every cell and the cleared flags, made once: every record takes them, and a
  // record gets its own copy of an array when it first changes an element of it.
  const double sx = c[iv::size_x].Real(), sy = c[iv::size_y].Real();
  for (int32_t i = 0; i < grid.rows; ++i) {
    for (int32_t j = 0; j < grid.columns; ++j) {
      // Cells are stored column first: column 2, row 1 is at 2 * kRowStride + 1. Painting,
      // reading, writing and drawing use the same formula, so it can't be changed in one place
      // alone.
      const int32_t at = j * kRowStride + i;
      double x = sx * j, y = sy * i;
      // Odd rows move right by half a cell, which puts the base corners of a triangle on the
      // anchors of the neighbouring row. With cells about 40.24 by 40.25, column 2 of row 1 is
      // anchored at about (100.60, 40.25).
      if (!t.rotated && i % 2 == 1) x += sx / 2;
      if (t.rotated && j % 2 == 1) y += sy / 2;
      c[iv::anchor_x][at] = x;
      c[iv::anchor_y][at] = y;
      c[iv::cells_clear][at] = 0;
    }
  }
  c[iv::i] = grid.rows;
  c[iv::j] = grid.columns;
  // Taken after the loops so that the arrays are complete when they are shared. The tool keeps
  // cells_clear unmarked, because Write and TriangleDraw compare a group's marks with it to
  // recognise a group that was never painted.
  const Value xs = c[iv::anchor_x], ys = c[iv::anchor_y], clear = c[iv::cells_clear];
  for (int32_t k = 0; k < grid.layers; ++k) {
    for (int32_t g = 0; g < grid.groups; ++g) {
      const Value holder = Holder(c, k, g);
      if (holder.IsUndefined()) continue;
      c.with(holder, [&](pvl::Ctx& h) {
        h[iv::subgroup] = 0;
        h[iv::subgroup_master] = 0;
        for (const TriangleSide* side : {&t.first, &t.second}) {
          h[side->x] = xs;
          h[side->y] = ys;
          h[side->active] = clear;
          h[side->clicked] = clear;
        }
      });
    }
  }
  c[iv::k] = grid.layers;
  c[iv::g] = grid.groups;
}

// Reads back the triangles and subgroup settings of every record. A count is held to the grid's
// cells and an entry outside the grid is skipped, so a damaged file neither loops without end nor
// grows the arrays; a subgroup flag and master are held to what the level reader takes.
void ReadBack(pvl::Ctx& c, const TriangleTool& t, const Grid& grid) {
  // Without a working file the records stay as CreateRecords left them, with no triangle marked.
  // Leaving here is fine for the ini state, since the file is not open yet; past the next line the
  // close at the end must be reached.
  if (!c.call(fn::file_exists, {kWorkingFile})) return;
  c.call(fn::ini_open, {kWorkingFile});
  const double masters = c[iv::max_subgroup_master].Real();
  // The product is made in double, so it can't overflow an integer and compares directly with the
  // count from the file. A grid of 20 by 15 cells allows at most 300 entries for each side.
  const double cells = double(grid.columns) * grid.rows;
  for (int32_t k = 0; k < grid.layers; ++k) {
    for (int32_t g = 0; g < grid.groups; ++g) {
      c[iv::k] = k;
      c[iv::g] = g;
      const std::string lg = LayerGroup(k, g);
      const Value holder = Holder(c, k, g);
      if (holder.IsUndefined()) continue;
      const double flag = c.call(fn::ini_read_real, {(t.subgroupSection + lg).c_str(), "0", 0}).Real();
      const double master =
          c.call(fn::ini_read_real, {(std::string(t.subgroupSection) + "master " + lg).c_str(), "0", 0}).Real();
      c.of(holder, iv::subgroup) = HeldSubgroup(flag);
      c.of(holder, iv::subgroup_master) = HeldMaster(master, masters);
      for (const TriangleSide* side : {&t.second, &t.first}) {
        const std::string name = side->name;
        c[side->count] = c.call(fn::ini_read_real, {t.countSection, ("max tri " + name + " " + lg).c_str(), 0});
        const double read = c[side->count].Real();
        // The limit applies to a local copy, and the tool's count slot keeps the number as read. A
        // count that is not finite becomes 0, and the test below then skips the side, as it does
        // for a missing or negative count.
        const double count = std::isfinite(read) ? std::min(read, cells) : 0;
        if (!(count > 0)) continue;
        const Value columns = ("width tri " + name + " active " + lg).c_str();
        const Value rows = ("height tri " + name + " active " + lg).c_str();
        c.with(holder, [&](pvl::Ctx& h) {
          // Entries are numbered from 0, and a fractional count takes in the entry it cuts: 2.5
          // reads keys 0, 1 and 2.
          for (int32_t n = 0; Value(n) < Value(count); ++n) {
            const Value key = std::to_string(n).c_str();
            // These go through c, the tool, although the block runs for the holder, so a and b
            // land on the tool and the group record gains no extra variables.
            c[iv::a] = c.call(fn::ini_read_real, {columns, key, 0});
            c[iv::b] = c.call(fn::ini_read_real, {rows, key, 0});
            const double a = std::trunc(c[iv::a].Real()), b = std::trunc(c[iv::b].Real());
            // Written as a negated range so that a value that is not a number fails it too.
            // Truncation comes first: 3.7 counts as column 3. The check has to pass before the
            // conversion to int32_t and the indexing below.
            if (!(a >= 0 && a < grid.columns && b >= 0 && b < grid.rows)) continue;
            // Only column and row are read back. The x and y sections that Write also stores are
            // not used here, so a triangle takes its position from the present grid's anchors. A
            // cell listed twice is simply marked again.
            h[side->active][int32_t(a) * kRowStride + int32_t(b)] = 1;
          }
        });
      }
    }
  }
  c.call(fn::ini_close);
}

// The triangles of the current group under the mouse, wherever it is: the left button paints those
// not yet changed by this press, the right button erases them; a release lets every triangle of the
// group change again.
void Mouse(pvl::Ctx& c, const TriangleTool& t, const Grid& grid, const Value& holder) {
  const bool left = bool(c.call(fn::mouse_check_button, {kMouseLeft}));
  const bool right = bool(c.call(fn::mouse_check_button, {kMouseRight}));
  const bool released = bool(c.call(fn::mouse_check_button_released, {kMouseLeft})) ||
                        bool(c.call(fn::mouse_check_button_released, {kMouseRight}));
  const double mx = c[bv::mouse_x].Real(), my = c[bv::mouse_y].Real();
  const double side = c[iv::side_length].Real();
  c.with(holder, [&](pvl::Ctx& h) {
    if (left || right) {
      // Only cells whose anchor lies within a side's length of the mouse can hold it.
      const double reach = side + 2, sx = c[iv::size_x].Real(), sy = c[iv::size_y].Real();
      // The lower bound goes one more cell back because staggering can move an anchor forward by
      // half a cell. For a mouse at y = 100, side 45 and row height 40.25, rows 0 to 4 are tested.
      // A mouse far outside the grid leaves the range empty after the limits, and nothing is
      // tested.
      const int32_t i0 = std::max(0, int32_t(std::floor((my - reach - sy) / sy)));
      const int32_t i1 = std::min(grid.rows - 1, int32_t(std::ceil((my + reach) / sy)));
      const int32_t j0 = std::max(0, int32_t(std::floor((mx - reach - sx) / sx)));
      const int32_t j1 = std::min(grid.columns - 1, int32_t(std::ceil((mx + reach) / sx)));
      for (int32_t i = i0; i <= i1; ++i) {
        for (int32_t j = j0; j <= j1; ++j) {
          const int32_t at = j * kRowStride + i;
          for (const TriangleSide* s : {&t.first, &t.second}) {
            const double ax = Value(h[s->x][at]).Real(), ay = Value(h[s->y][at]).Real();
            double p[6];
            // The hit test uses the tested corners and the drawing uses the drawn ones. They are
            // equal for up and down triangles but differ for left and right ones.
            CornersOf(s->tested, side, ax, ay, p);
            if (!c.call(fn::point_in_triangle, {mx, my, p[0], p[1], p[2], p[3], p[4], p[5]})) continue;
            // The clicked flag gives each triangle one change per press, so holding the button
            // still does not flip it again. With both buttons down the left one wins: it sets
            // clicked first, and the erase test below then leaves the triangle alone.
            if (left && !h[s->active][at] && !h[s->clicked][at]) {
              h[s->active][at] = 1;
              h[s->clicked][at] = 1;
            }
            if (right && h[s->active][at] && !h[s->clicked][at]) {
              h[s->active][at] = 0;
              h[s->clicked][at] = 1;
            }
          }
        }
      }
    }
    // Runs after painting, so the flags set in this same step are cleared as well. Releasing
    // either button is enough, even while the other is still held.
    if (!released) return;
    for (const TriangleSide* s : {&t.first, &t.second}) {
      // Flags are looked up in the array as it was before clearing, and just the ones that are set
      // are written. A group nobody clicked is therefore never written to and goes on sharing the
      // tool's cleared array.
      const Value clicked = h[s->clicked];
      for (int32_t i = 0; i < grid.rows; ++i)
        for (int32_t j = 0; j < grid.columns; ++j)
          if (clicked.At(j * kRowStride + i).Real() != 0) h[s->clicked][j * kRowStride + i] = 0;
    }
  });
}

// F4: the tool's sections of the working level file, deleted and written again from the records.
void Write(pvl::Ctx& c, const TriangleTool& t, const Grid& grid) {
  c[t.first.num] = 0;
  c[t.second.num] = 0;
  c.call(fn::ini_open, {kWorkingFile});
  // The counts of all groups share this one section, so it is deleted once, before any group is
  // written. A group that writes no triangles then has no count, and ReadBack takes it as 0.
  c.call(fn::ini_section_delete, {t.countSection});
  const std::string first = t.first.name, second = t.second.name, sub = t.subgroupSection;
  for (int32_t k = 0; k < grid.layers; ++k) {
    for (int32_t g = 0; g < grid.groups; ++g) {
      // The old sections go for every layer and group before the first new entry is written.
      // Otherwise a group that had ten triangles and now has three would keep entries 3 to 9.
      const std::string lg = LayerGroup(k, g);
      for (const std::string& section :
           {"width tri " + second + " active " + lg, "width tri " + first + " active " + lg,
            "height tri " + second + " active " + lg, "height tri " + first + " active " + lg,
            "x tri " + second + " " + lg, "y tri " + second + " " + lg, "x tri " + first + " " + lg,
            "y tri " + first + " " + lg, sub + lg, sub + "master " + lg})
        c.call(fn::ini_section_delete, {section.c_str()});
    }
  }
  const Value clear = c[iv::cells_clear];
  for (int32_t k = 0; k < grid.layers; ++k) {
    for (int32_t g = 0; g < grid.groups; ++g) {
      c[iv::k] = k;
      c[iv::g] = g;
      // The counters start again for each group, because they serve both as the entry key and,
      // after the last triangle, as the group's count.
      c[t.second.num] = 0;
      c[t.first.num] = 0;
      const Value holder = Holder(c, k, g);
      if (holder.IsUndefined()) continue;
      // The marks of each side read in place; a side whose marks are still the tool's cleared array
      // has none.
      const InstanceSlot flags[2] = {t.second.active, t.first.active};
      // An empty optional stands for a side without marks, and a group where both are empty is
      // skipped below. Such a group also writes no subgroup settings, since these are stored along
      // with its triangles.
      std::optional<editor::Cells> marks[2];
      c.with(holder, [&](pvl::Ctx& h) {
        for (int32_t n = 0; n < 2; ++n)
          if (!SameArray(h[flags[n]], clear)) marks[n].emplace(h, flags[n], grid.columns, grid.rows);
      });
      if (!marks[0] && !marks[1]) continue;
      const Value xs[2] = {c.of(holder, t.second.x).Get(), c.of(holder, t.first.x).Get()};
      const Value ys[2] = {c.of(holder, t.second.y).Get(), c.of(holder, t.first.y).Get()};
      const std::string lg = LayerGroup(k, g);
      const Value subSection = (sub + lg).c_str(), masterSection = (sub + "master " + lg).c_str();
      // The group's section and count-key names of each side, made once.
      struct Names {
        Value width, height, x, y, count;
      };
      Names names[2];
      for (int32_t n = 0; n < 2; ++n) {
        const std::string name = (n == 0 ? t.second : t.first).name;
        names[n] = {("width tri " + name + " active " + lg).c_str(), ("height tri " + name + " active " + lg).c_str(),
                    ("x tri " + name + " " + lg).c_str(), ("y tri " + name + " " + lg).c_str(),
                    ("max tri " + name + " " + lg).c_str()};
      }
      // The marked triangles row by row from the top, column by column, the second side first.
      std::vector<std::array<int32_t, 3>> marked;
      for (int32_t n = 0; n < 2; ++n)
        if (marks[n]) marks[n]->AddMarked(n, &marked);
      // The arrays compare by row, then column, then side, with 0 for the second side. So (1, 0,
      // 0), (0, 3, 1), (0, 3, 0) becomes (0, 3, 0), (0, 3, 1), (1, 0, 0). This order decides the
      // key each triangle gets, and with it the text of the file.
      std::sort(marked.begin(), marked.end());
      int32_t written[2] = {0, 0};
      for (const auto& [i, j, n] : marked) {
        const int32_t at = j * kRowStride + i;
        const TriangleSide& s = n == 0 ? t.second : t.first;
        const Names& to = names[n];
        // The key is the counter before it grows: a side's first triangle gets 0, its third gets
        // 2, and the counter then stands at 3, the number ReadBack needs.
        const Value key = c.call(fn::string, {c[s.num]});
        c.call(fn::ini_write_real, {to.width, key, j});
        c.call(fn::ini_write_real, {to.height, key, i});
        c.call(fn::ini_write_real, {to.x, key, xs[n].At(at)});
        c.call(fn::ini_write_real, {to.y, key, ys[n].At(at)});
        c[s.num] += 1;
        // The count and the group's settings are written with a side's first triangle and the
        // count again after its last, which leaves the same text as writing them with every one.
        if (++written[n] > 1) continue;
        const Value& countKey = to.count;
        // The two tools differ only in order here: the up and down tool writes the count ahead of
        // the subgroup settings, the turned one after them. New sections appear in the file in the
        // order of their first write.
        if (!t.rotated) c.call(fn::ini_write_real, {t.countSection, countKey, c[s.num]});
        c.call(fn::ini_write_real, {subSection, "0", c.of(holder, iv::subgroup).Get()});
        c.call(fn::ini_write_real, {masterSection, "0", c.of(holder, iv::subgroup_master).Get()});
        if (t.rotated) c.call(fn::ini_write_real, {t.countSection, countKey, c[s.num]});
      }
      // One triangle needs no second write, as its count of 1 is already stored. With three, the
      // loop stored 1 and this replaces it with 3. It must run before the next group resets the
      // counters.
      for (int32_t n = 0; n < 2; ++n)
        if (written[n] > 1)
          c.call(fn::ini_write_real, {t.countSection, names[n].count, c[(n == 0 ? t.second : t.first).num]});
    }
  }
  c.call(fn::ini_close);
}

}  // namespace

// Turns the tool's stored bounds into whole loop counts. The slots must be set first, which is why
// TriangleCreate fills them before it builds its grid. Step and Draw build the grid anew from the
// same slots and so agree with the records.
Grid::Grid(pvl::Ctx& c, InstanceSlot wide, InstanceSlot high)
    : layers(Loops(c[iv::max_layers], kMaxRecords)),
      groups(Loops(c[iv::max_groups], kMaxRecords)),
      columns(Loops(c[wide], kMaxCells)),
      rows(Loops(c[high], kMaxCells)) {}

// Gives the number of passes a loop from 0 makes while its index is below the bound, allowing for
// the runtime's comparison tolerance. A bound of 19.88 gives 20, and one that exceeds 20 by less
// than the tolerance still gives 20. Bounds that are not finite, negative or within the tolerance
// of zero give 0.
int32_t Loops(const Value& bound, int32_t cap) {
  const double b = bound.Real();
  if (!std::isfinite(b) || !(b > pvl::Epsilon())) return 0;
  const double n = std::ceil(b - pvl::Epsilon());
  // The comparison is made in double before the conversion, so a huge bound ends at the cap
  // instead of overflowing int32_t.
  return n < cap ? int32_t(n) : cap;
}

// Looks up the group record through its layer. Undefined means there is no record: a negative
// index, or a stored id that is not above zero. Callers test for it before they use the result
// with c.of or c.with.
Value Holder(pvl::Ctx& c, int32_t k, int32_t g) {
  if (k < 0 || g < 0) return Value();
  const Value layer = c[iv::layer].Get().At(k);
  if (!(layer.Real() > 0)) return Value();
  const Value group = c.of(layer, iv::group).Get().At(g);
  return group.Real() > 0 ? group : Value();
}

Value CurrentHolder(pvl::Ctx& c) {
  const double k = std::trunc(c[gv::editor_currentlayer].Real()), g = std::trunc(c[gv::editor_currentgroup].Real());
  // Checked in double before the conversion to int32_t, and negated so that a value that is not a
  // number is refused. The limits are the tool's own copies, since records exist just for the
  // layers and groups counted when it was created.
  if (!(k >= 0 && k < Loops(c[iv::max_layers], kMaxRecords) && g >= 0 && g < Loops(c[iv::max_groups], kMaxRecords)))
    return Value();
  return Holder(c, int32_t(k), int32_t(g));
}

// Works on the record of the current group and copies its master number to the tool and to the
// global, so both follow when another group is chosen. The F9 and F10 changes come after that
// copy, so the global picks them up the next time this runs.
void SubgroupKeys(pvl::Ctx& c, const Value& holder) {
  // H does nothing while group 0 is the sole group. With two groups it works on either, as the
  // second condition then holds for group 0 too.
  if (Pressed(c, kKeyH) && (c[gv::editor_currentgroup] > 0.5 || c[gv::editor_maxgroups] - 1 > 0.5)) {
    const bool ordinary = c.of(holder, iv::subgroup).Get() == 0;
    c.of(holder, iv::subgroup) = ordinary ? 1 : 0;
  }
  c[iv::current_subgroup_master] = c.of(holder, iv::subgroup_master).Get();
  c[gv::editor_current_subgroup] = c[iv::current_subgroup_master];
  if (c.of(holder, iv::subgroup).Get() != 1) return;
  if (Pressed(c, kKeyF9)) {
    c[iv::current_subgroup_master] -= 1;
    c.of(holder, iv::subgroup_master) = c[iv::current_subgroup_master];
    // The step down is stored first and then corrected in both places: from 0 it goes to -1 and
    // back to 0, so the number stops at the lower end and does not wrap.
    if (c[iv::current_subgroup_master] < 0) {
      c[iv::current_subgroup_master] = 0;
      c.of(holder, iv::subgroup_master) = 0;
    }
  }
  if (Pressed(c, kKeyF10)) {
    c[iv::current_subgroup_master] += 1;
    c.of(holder, iv::subgroup_master) = c[iv::current_subgroup_master];
    // The highest master is one below the maximum. With a maximum of 4, F10 at 3 gives 4, which is
    // set back to 3 in the tool and in the record.
    if (c[iv::current_subgroup_master] >= c[iv::max_subgroup_master]) {
      c[iv::current_subgroup_master] = c[iv::max_subgroup_master] - 1;
      c.of(holder, iv::subgroup_master) = c[iv::current_subgroup_master];
    }
  }
}

double HeldSubgroup(double v) { return v > 0.5 ? 1 : 0; }

// Brings a master number from the file into 0 to masters - 1. With 4 masters, 7.9 becomes 3 and -2
// becomes 0. Fewer than one master gives 0 straight away, which also keeps the upper limit of the
// clamp from falling below its lower one.
double HeldMaster(double v, double masters) {
  if (!std::isfinite(v) || !(masters >= 1)) return 0;
  return std::clamp(std::trunc(v), 0.0, std::trunc(masters) - 1);
}

}  // namespace editor_tools

namespace editor_tools {

// The results may be fractions, and Loops rounds them up so that a partly covered last cell is
// included. A room of 800 by 600 gives about 19.88 by 14.91, so 20 columns and 15 rows; the turned
// tool gets 24 columns from its extra fifth of width.
TriangleBounds TriangleGridBounds(double roomWidth, double roomHeight, double sizeX, double sizeY, bool rotated) {
  return {(rotated ? roomWidth + roomWidth * 0.2 : roomWidth) / sizeX, roomHeight / sizeY};
}

// The order matters: the side lengths give the cell size, the cell size gives the grid, the grid
// gives the records, and ReadBack needs the records to mark triangles in.
void TriangleCreate(pvl::Ctx& c, const TriangleTool& t) {
  c[iv::side_length] = 45;
  c[iv::active] = 0;
  c[iv::grid] = 1;
  c[iv::currentlayer] = c[gv::editor_currentlayer];
  c[iv::max_layers] = c[gv::editor_maxlayers];
  c[iv::current_group] = c[gv::editor_currentgroup];
  c[iv::max_groups] = c[gv::editor_maxgroups];
  c[iv::current_subgroup_master] = c[gv::editor_current_subgroup];
  c[iv::max_subgroup_master] = c[gv::editor_max_subgroups];
  c[iv::angle_a] = 63.44;
  c[iv::side_c] = c[iv::side_length];
  c[iv::angle_c] = 90;
  c[iv::angle_b] = 26.56;
  // The law of sines for the right triangle that is half of a wall triangle. With the side of 45
  // opposite the right angle, side_b is about 20.12, half the base, and side_a about 40.25, the
  // height.
  c[iv::side_b] = c[iv::side_c] / c.call(fn::dsin, {c[iv::angle_c]}) * c.call(fn::dsin, {c[iv::angle_b]});
  c[iv::side_a] = c[iv::side_b] / c.call(fn::dsin, {c[iv::angle_b]}) * c.call(fn::dsin, {c[iv::angle_a]});
  if (t.rotated) {
    // The turned tool swaps the two: height runs across and the full base, twice side_b, runs
    // down.
    c[iv::size_x] = c[iv::side_a];
    c[iv::size_y] = c[iv::side_b] * 2;
  } else {
    c[iv::size_x] = c[iv::side_b] * 2;
    c[iv::size_y] = c[iv::side_a];
  }
  // The grid covers the room as it is now.
  const TriangleBounds bounds = TriangleGridBounds(Value(c[bv::room_width]).Real(), Value(c[bv::room_height]).Real(),
                                                   Value(c[iv::size_x]).Real(), Value(c[iv::size_y]).Real(), t.rotated);
  c[iv::num_of_triangles_wide] = bounds.wide;
  c[iv::num_of_triangles_high] = bounds.high;
  const Grid grid = TriangleGrid(c);
  CreateRecords(c, t, grid);
  ReadBack(c, t, grid);
}

void TriangleStep(pvl::Ctx& c, const TriangleTool& t) {
  const Grid grid = TriangleGrid(c);
  // Keys and mouse work just while the tool is active, but F4 below is outside this test, so an
  // inactive tool still saves its triangles.
  if (c[iv::active]) {
    const Value holder = CurrentHolder(c);
    if (!holder.IsUndefined()) SubgroupKeys(c, holder);
    if (Pressed(c, kKeyF3)) c[iv::grid] = c[iv::grid] ? 0 : 1;
    if (!holder.IsUndefined()) Mouse(c, t, grid, holder);
  }
  if (Pressed(c, kKeyF4)) Write(c, t, grid);
}

void TriangleDraw(pvl::Ctx& c, const TriangleTool& t) {
  const Grid grid = TriangleGrid(c);
  c.call(fn::draw_set_alpha, {1});
  pvl::DrawSetColour(c[gv::wallColor]);
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_font, {kToolFont});
  const double side = c[iv::side_length].Real();
  const Value clear = c[iv::cells_clear];
  const double k = std::trunc(c[gv::editor_currentlayer].Real());
  // Unlike the mouse, which works on the current group, this goes through all groups of the
  // current layer. The number drawn at each anchor tells them apart.
  if (k >= 0 && k < grid.layers) {
    for (int32_t g = 0; g < grid.groups; ++g) {
      const Value holder = Holder(c, int32_t(k), g);
      if (holder.IsUndefined()) continue;
      const TriangleSide* sides[2] = {&t.first, &t.second};
      Value actives[2], xs[2], ys[2];
      for (int32_t n = 0; n < 2; ++n) {
        actives[n] = c.of(holder, sides[n]->active).Get();
        xs[n] = c.of(holder, sides[n]->x).Get();
        ys[n] = c.of(holder, sides[n]->y).Get();
      }
      // Skips the scan of all cells for a group whose marks were never changed. A group painted
      // and then erased has arrays of its own, so it is scanned and simply draws nothing.
      if (SameArray(actives[0], clear) && SameArray(actives[1], clear)) continue;
      for (int32_t i = 0; i < grid.rows; ++i) {
        for (int32_t j = 0; j < grid.columns; ++j) {
          const int32_t at = j * kRowStride + i;
          for (int32_t n = 0; n < 2; ++n) {
            if (!(actives[n].At(at).Real() > 0.5)) continue;
            const double x = xs[n].At(at).Real(), y = ys[n].At(at).Real();
            double p[6];
            CornersOf(sides[n]->drawn, side, x, y, p);
            // Set again for each triangle because the group number drawn after the previous one
            // left the colour white.
            pvl::DrawSetColour(c[gv::wallColor]);
            pvl::DrawPrimitiveBegin(kTriangleStrip);
            for (int32_t v = 0; v < 3; ++v) pvl::DrawVertex(p[2 * v], p[2 * v + 1]);
            pvl::DrawPrimitiveEnd();
            pvl::DrawSetColour(kWhite);
            c.call(fn::draw_text, {x, y, g});
          }
        }
      }
    }
  }
  if (std::trunc(c[iv::grid].Real()) > 0 && std::trunc(c[iv::active].Real()) > 0) {
    // The lines follow the direction that is not staggered: column edges for the turned tool, row
    // edges for the other.
    if (t.rotated) {
      const double height = c[bv::room_height].Real(), sx = c[iv::size_x].Real();
      for (int32_t j = 0; j < grid.columns; ++j) pvl::DrawLine(sx * j, 0, sx * j, height);
    } else {
      const double width = c[bv::room_width].Real(), sy = c[iv::size_y].Real();
      for (int32_t i = 0; i < grid.rows; ++i) pvl::DrawLine(0, sy * i, width, sy * i);
    }
    pvl::DrawSetColour(kWhite);
    const Value holder = CurrentHolder(c);
    if (!holder.IsUndefined() && c.of(holder, iv::subgroup).Get() == 1) {
      c.call(fn::draw_text, {25, 40, "SUBGROUP ACTIVE"});
      c.call(fn::draw_text, {25, 55, Value("MASTER GROUP: ") + c.call(fn::string, {c[iv::current_subgroup_master]})});
    }
  }
  if (t.rotated) c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

}  // namespace editor_tools

namespace {

// The up and down triangles: the down one is met first by the mouse and the drawing, the up one
// first in the file.
const editor_tools::TriangleTool kUpDown = {{"down",
                                             iv::triangle_pointdown_x,
                                             iv::triangle_pointdown_y,
                                             iv::triangle_pointdown_active,
                                             iv::triangle_pointdown_clicked,
                                             iv::max_tri_down,
                                             iv::num_down,
                                             {{0, 0}, {1, 63.44}, {1, 116.56}},
                                             {{0, 0}, {1, 63.44}, {1, 116.56}}},
                                            {"up",
                                             iv::triangle_pointup_x,
                                             iv::triangle_pointup_y,
                                             iv::triangle_pointup_active,
                                             iv::triangle_pointup_clicked,
                                             iv::max_tri_up,
                                             iv::num_up,
                                             {{0, 0}, {1, 296.56}, {1, 243.44}},
                                             {{0, 0}, {1, 296.56}, {1, 243.44}}},
                                            "max triangle vert",
                                            "tri subgroup ",
                                            false};

}  // namespace

// What makes this the up and down tool is held in kUpDown: slots, corner angles, section names and
// the rotated flag. The three events hand it to shared functions, so a change in those also
// reaches the left and right tool.
void code::pvl_Object_obj_triangle_editor_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  editor_tools::TriangleCreate(c, kUpDown);
}

// Relies on the grid slots and records that the Create event set up.
void code::pvl_Object_obj_triangle_editor_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  editor_tools::TriangleStep(c, kUpDown);
}

void code::pvl_Object_obj_triangle_editor_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  editor_tools::TriangleDraw(c, kUpDown);
}
