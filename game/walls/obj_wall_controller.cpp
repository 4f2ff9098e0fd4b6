// obj_wall_controller, one layer of a level: its walls, triangles, paths and enemies are records in
// parallel lists, with per-group bookkeeping and a grid of 32-pixel cells listing the records near
// each cell. Create makes the lists, Alarm 0 fills the grid, Alarm 1 looks for the third body, Draw
// draws the spawned walls on screen, and the room events and Destroy free or renew the lists.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/element_types.h"
#include "walls/wall_grid.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;
using enum walls::ElementTypeCode;

// The record lists in the order every event handles them.
constexpr InstanceSlot kRecordLists[] = {iv::elem_x,    iv::elem_y,         iv::draw,         iv::painted,
                                         iv::collision, iv::collision_type, iv::wall_type,    iv::outline,
                                         iv::group,     iv::spawned,        iv::subgroup_bool};

using walls::CollisionGrid;

void SetHardmode(pvl::Ctx& c) { c[iv::hardmode] = c.call(fn::instance_exists, {obj::obj_quorrin_2}) ? 1 : 0; }

// A new empty list in every cell of a grid sized for the current room.
void MakeGrid(pvl::Ctx& c) {
  c[iv::grid_size] = 32;
  c[iv::grid_width] = c.call(fn::ceil, {c[bv::room_width] / c[iv::grid_size]});
  c[iv::grid_height] = c.call(fn::ceil, {c[bv::room_height] / c[iv::grid_size]});
  c[iv::grid_num] = 0;  // forgets the cells of an earlier grid
  for (c[iv::i] = 0; c[iv::i] < c[iv::grid_width]; c[iv::i] += 1)
    for (c[iv::j] = 0; c[iv::j] < c[iv::grid_height]; c[iv::j] += 1)
      c[iv::grid_num][CollisionGrid::Cell(pvl::Value(c[iv::i]).Int(), pvl::Value(c[iv::j]).Int())] =
          c.call(fn::ds_list_create);
}

// Destroys every cell list once: room end forgets the handles it destroyed, so a later Destroy
// finds no grid to free.
void DestroyGrid(pvl::Ctx& c) {
  if (!pvl::Value(c[iv::grid_num]).IsArray()) return;
  for (c[iv::i] = 0; c[iv::i] < c[iv::grid_width]; c[iv::i] += 1)
    for (c[iv::j] = 0; c[iv::j] < c[iv::grid_height]; c[iv::j] += 1)
      c.call(fn::ds_list_destroy,
             {c[iv::grid_num][CollisionGrid::Cell(pvl::Value(c[iv::i]).Int(), pvl::Value(c[iv::j]).Int())]});
  c[iv::grid_num] = 0;
}

// WallGroup: the fields of a group of records, each an array indexed by group number, in the order
// Create gives them their defaults: a new list for the two lists, 0 for every other field.
struct WallGroupField {
  InstanceSlot slot;
  bool list;
};
constexpr WallGroupField kWallGroup[] = {
    {iv::group_num, false},         {iv::group_container, true},      {iv::group_sub, true},
    {iv::group_master, false},      {iv::group_active, false},        {iv::group_anim_type, false},
    {iv::group_fade, false},        {iv::group_delay_time, false},    {iv::group_delay_sound, false},
    {iv::group_alpha, false},       {iv::group_subgroup_bool, false}, {iv::group_leadup_sound, false},
    {iv::group_leadup_time, false}, {iv::group_fade_trigger, false},  {iv::group_released, false}};

// Empties or destroys the two lists of every group.
template <typename F>
void ForGroupLists(pvl::Ctx& c, const F& f) {
  for (c[iv::i] = 0; c[iv::i] < c[iv::max_groups]; c[iv::i] += 1)
    for (const WallGroupField& field : kWallGroup)
      if (field.list) f(c[field.slot][c[iv::i]].Get());
}

}  // namespace

void code::pvl_Object_obj_wall_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::layer_room_type] = 0;
  c[iv::spawn_cycle_complete] = 0;
  for (InstanceSlot list : kRecordLists) c[list] = c.call(fn::ds_list_create);
  c[iv::fade_in_increment] = pvl::Value(1) / (c[bv::room_speed] * 2);
  c[iv::state] = "queue";
  c[iv::active_walls] = 0;
  c[iv::cleared_collision] = 0;
  c[iv::spawn_count] = 0;
  SetHardmode(c);
  c.at(bv::alarm, 1) = 30;
  c[iv::size] = 32;
  c[iv::num] = 0;
  c[iv::cur_x] = 0;
  c[iv::cur_y] = 0;
  MakeGrid(c);
  c.at(bv::alarm, 0) = 4;
  // An unset count reads 0 groups.
  c[iv::max_groups] = pvl::Value(c[gv::editor_maxgroups]).Real();
  for (c[iv::i] = 0; c[iv::i] < c[iv::max_groups]; c[iv::i] += 1) {
    const pvl::Value g = c[iv::i];
    for (const WallGroupField& field : kWallGroup)
      c[field.slot][g] = field.list ? c.call(fn::ds_list_create) : pvl::Value(0);
  }
}

// The third-body check, once; the Step repeats it every step.
void code::pvl_Object_obj_wall_controller_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  SetHardmode(c);
}

// Files every record in the 5 x 5 block of cells around its own cell and counts the walls to
// paint; a layer without records goes away.
void code::pvl_Object_obj_wall_controller_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::ds_list_empty, {c[iv::elem_x]})) {
    c.call(fn::instance_destroy);
    return;
  }
  const int32_t width = pvl::Value(c[iv::grid_width]).Int();
  const int32_t height = pvl::Value(c[iv::grid_height]).Int();
  for (c[iv::i] = 0; c[iv::i] < c[iv::num]; c[iv::i] += 1) {
    const pvl::Value r = c[iv::i];
    const int32_t gx = c.call(fn::round, {c.call(fn::ds_list_find_value, {c[iv::elem_x], r}) / c[iv::grid_size]}).Int();
    const int32_t gy = c.call(fn::round, {c.call(fn::ds_list_find_value, {c[iv::elem_y], r}) / c[iv::grid_size]}).Int();
    // A record whose own cell lies outside the grid is listed in the cells of its block that lie
    // inside, as every neighbour is.
    for (int32_t dx = -2; dx <= 2; ++dx) {
      for (int32_t dy = -2; dy <= 2; ++dy) {
        const int32_t cx = gx + dx, cy = gy + dy;
        if (cx < 0 || cx >= width || cy < 0 || cy >= height) continue;
        c.call(fn::ds_list_add, {c[iv::grid_num][CollisionGrid::Cell(cx, cy)], r});
      }
    }
    if (c.call(fn::ds_list_find_value, {c[iv::wall_type], r}) < kFirstEnemy) c[iv::active_walls] += 1;
  }
}

// Draws every spawned wall record on screen: outlined or filled in the palette's style, faded in
// while its group comes in.
void code::pvl_Object_obj_wall_controller_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const bool outlineStyle = bool(c[gv::outline_walls]);
  const pvl::Value wallColour = c[gv::wallColor];
  const pvl::Value paintedColour = c[gv::wallPaintedColor];
  const pvl::Value size = c[iv::size];
  const bool ps4 = c[bv::os_type] == 14;
  for (c[iv::i] = 0; c[iv::i] < c[iv::num]; c[iv::i] += 1) {
    const pvl::Value r = c[iv::i];
    if (!c.call(fn::ds_list_find_value, {c[iv::spawned], r})) continue;
    if (!c.call(fn::ds_list_find_value, {c[iv::draw], r})) continue;
    const pvl::Value x = c.call(fn::ds_list_find_value, {c[iv::elem_x], r});
    const pvl::Value y = c.call(fn::ds_list_find_value, {c[iv::elem_y], r});
    const pvl::Value outlined = c.call(fn::ds_list_find_value, {c[iv::outline], r});
    const int32_t type = c.call(fn::ds_list_find_value, {c[iv::wall_type], r}).Int();
    const int32_t g = c.call(fn::ds_list_find_value, {c[iv::group], r}).Int();
    const bool painted = bool(c.call(fn::ds_list_find_value, {c[iv::painted], r}));

    c.call(fn::draw_set_colour, {!outlineStyle && painted ? paintedColour : wallColour});
    pvl::Value alpha = 1;
    if (!painted && pvl::Value(c[iv::group_anim_type][g]).Int() == 1) alpha = c[iv::group_alpha][g];
    c.call(fn::draw_set_alpha, {alpha});

    switch (type) {
      case kSquare: {
        const pvl::Value far = ps4 && !outlineStyle ? size + 1 : size;
        c.call(fn::draw_rectangle, {x, y, x + far, y + far, outlineStyle ? outlined : pvl::Value(0)});
        break;
      }
      case kSmallCircle:
      case kLargeCircle:
        c.call(fn::draw_circle, {x, y, type == kSmallCircle ? 32 : 64, outlineStyle ? outlined : pvl::Value(0)});
        break;
      case kTriangleUp:
      case kTriangleDown:
      case kTriangleLeft:
      case kTriangleRight:
        c.script(code::pvl_Script_wall_tri_outline, {x, y, type});
        if (!outlineStyle || painted) c.script(code::pvl_Script_wall_tri_filled, {x, y, type});
        break;
      default:
        break;
    }
  }
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_font, {9});
}

void code::pvl_Object_obj_wall_controller_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DestroyGrid(c);
  for (InstanceSlot list : kRecordLists) c.call(fn::ds_list_destroy, {c[list]});
  ForGroupLists(c, [&](const pvl::Value& list) { c.call(fn::ds_list_destroy, {list}); });
}

// Room end: the grid goes, the other lists are emptied and the layer waits in the queue again.
void code::pvl_Object_obj_wall_controller_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DestroyGrid(c);
  for (InstanceSlot list : kRecordLists) c.call(fn::ds_list_clear, {c[list]});
  ForGroupLists(c, [&](const pvl::Value& list) { c.call(fn::ds_list_clear, {list}); });
  c[iv::state] = "queue";
  c[iv::spawn_cycle_complete] = 0;
}

// Room start of a controller that lived on: a new grid for this room, counters and groups reset.
void code::pvl_Object_obj_wall_controller_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::state] = "queue";
  c[iv::active_walls] = 0;
  c[iv::spawn_count] = 0;
  c[iv::num] = 0;
  c[iv::cur_x] = 0;
  c[iv::cur_y] = 0;
  MakeGrid(c);
  c[iv::cleared_collision] = 0;
  c.at(bv::alarm, 0) = 3;
  for (c[iv::i] = 0; c[iv::i] < c[iv::max_groups]; c[iv::i] += 1) {
    const pvl::Value g = c[iv::i];
    for (const WallGroupField& field : kWallGroup)
      if (!field.list) c[field.slot][g] = 0;
  }
  c.at(bv::alarm, 1) = 60;
}
