// The level-select maps of soft-mode chapters 1 and 2. Chapter 1 is a grid with a trail between its
// fifteen level markers and the highlighted cells of the level under the cursor; chapter 2 a large
// triangle of small ones with a trail between its eleven markers. The chapter choice shows a map
// (`chapter`) and hands it the focus (`active`); the cursor reaches at most the first level not yet
// completed, and a choice starts the level.
#include <cstdint>
#include <initializer_list>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/level_select.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

// Drives two level-select maps with one set of helpers, told apart by a MapKind. Each Create calls
// Setup and then MakeTrail, which needs the completed count that Setup stores; Step moves the
// cursor through Navigate and Move, and Alarm_0 passes the cursor's level to Start. Focus leaves
// in Navigate and reaches the chapter controller through Alarm_2. The Draw events light trail and
// markers from that same count and leave the texts to Details.
constexpr double kThreshold = 0.4;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kBlendNormal = 0;
constexpr int32_t kWhite = 0xFFFFFF;

// Red goes into the lowest byte, the order GameMaker colours use: Rgb(57, 31, 59) is 0x3B1F39. A
// usual web colour written as 0xRRGGBB would swap red and blue.
int32_t Rgb(int32_t r, int32_t g, int32_t b) { return r | (g << 8) | (b << 16); }
const int32_t kDark = Rgb(57, 31, 59);

// What a map is: its level names, first room, chapter, the global of its completed levels and
// whether a move re-reads the highlighted cells.
struct MapKind {
  // Points to an array with at least `levels` entries; the number isn't checked against the array,
  // so the two have to be changed together.
  const InstanceSlot* names;
  // The rooms have to follow one another: level k is firstRoom + k, so 15 levels from 21 take
  // rooms 21 to 35.
  int32_t levels, firstRoom, chapter;
  GlobalSlot completed;
  // Also stands for chapter 1 elsewhere: Step refreshes completion_trail by it, and Details picks
  // its text heights and the "1 - " prefix.
  bool cells;
};

const InstanceSlot kChapter1Names[15] = {
    iv::chapter1_level_0,  iv::chapter1_level_1,  iv::chapter1_level_2,  iv::chapter1_level_3,  iv::chapter1_level_4,
    iv::chapter1_level_5,  iv::chapter1_level_6,  iv::chapter1_level_7,  iv::chapter1_level_8,  iv::chapter1_level_9,
    iv::chapter1_level_10, iv::chapter1_level_11, iv::chapter1_level_12, iv::chapter1_level_13, iv::chapter1_level_14,
};
const InstanceSlot kChapter2Names[11] = {
    iv::chapter2_level_0, iv::chapter2_level_1, iv::chapter2_level_2,  iv::chapter2_level_3,
    iv::chapter2_level_4, iv::chapter2_level_5, iv::chapter2_level_6,  iv::chapter2_level_7,
    iv::chapter2_level_8, iv::chapter2_level_9, iv::chapter2_level_10,
};
const MapKind kChapter1{kChapter1Names, 15, 21, 1, gv::softgame_chapter1_levels_complete, true};
const MapKind kChapter2{kChapter2Names, 11, 39, 2, gv::softgame_chapter2_levels_complete, false};

bool Whole(pvl::Ctx& c, InstanceSlot s) { return c[s].Get().Int() > 0; }

void Names(pvl::Ctx& c, const MapKind& kind) { levelselect::CopyNames(c, iv::level_text, kind.names, kind.levels); }

// Takes the step without checking the range, so the caller has to have checked it. Setting counter
// to 0 starts the wait before the next move.
void Move(pvl::Ctx& c, const MapKind& kind, int32_t by) {
  c[iv::current_marker_pos] += by;
  c[iv::counter] = 0;
  if (kind.cells) {
    c[iv::fade_out] = 1;
    // One step less than moved_stick. With 10, the old cells fade by 1 / 9 a step and Alarm_1
    // replaces them after 9 steps, just as a full grid_alpha reaches 0.
    c.at(bv::alarm, 1) = c[iv::moved_stick] - 1;
  }
  levelselect::Blip(c, c[iv::current_marker_pos], c[iv::max_marker]);
}

// The input of a focused map: moves up to the first level not yet completed, choice and back.
void Navigate(pvl::Ctx& c, const MapKind& kind) {
  const levelselect::Input in = levelselect::Read(c, kThreshold);
  // A move needs counter above moved_stick, so a held direction repeats every 11 steps. With 3
  // levels completed the cursor may go from 2 to 3, since 3 >= 2 + 1, but not from 3 to 4.
  if (in.right && c[iv::moved_stick] < c[iv::counter] && c[iv::levels_completed] >= c[iv::current_marker_pos] + 1 &&
      c[iv::current_marker_pos] < c[iv::max_marker] - 1)
    Move(c, kind, 1);
  // After a move to the right in the same step counter is 0, so this test fails and the two can't
  // cancel each other.
  if (in.left && c[iv::moved_stick] < c[iv::counter] && c[iv::current_marker_pos] > pvl::Value(0)) Move(c, kind, -1);
  // Comes after the moves, so a choice made in the same step applies to the marker just reached.
  if (in.choose) levelselect::Choose(c);
  if (in.back) {
    c[iv::active] = 0;
    // The controller gets the focus from Alarm_2 two steps later, not in the step of the key
    // press.
    c.at(bv::alarm, 2) = 2;
  }
}

// Shared by both chapters. The order matters at the top: counter has to grow before Navigate
// compares it with moved_stick.
void Step(pvl::Ctx& c, const MapKind& kind) {
  // Other code indexes the marker arrays with this position, so a negative one is raised to 0
  // before anything uses it.
  if (c[iv::current_marker_pos] < pvl::Value(0)) c[iv::current_marker_pos] = 0;
  if (Whole(c, iv::active) && Whole(c, iv::controls)) {
    c[iv::counter] += 1;
    // Copies the names once when the focus arrives; the branch below copies them once more when it
    // goes and clears the mark.
    if (!c[iv::check_levels]) {
      Names(c, kind);
      c[iv::check_levels] = 1;
    }
    // Keeps the counter bounded. It restarts at moved_stick and not at 0, so a move has to wait
    // one step and not the whole delay.
    if (c[iv::counter] > pvl::Value(1000)) c[iv::counter] = c[iv::moved_stick];
    Navigate(c, kind);
  } else if (c[iv::check_levels]) {
    Names(c, kind);
    c[iv::check_levels] = 0;
  }
  // Armed without focus and used up on the first step with it, so the completed count is read
  // again once per return to the map.
  if (!c[iv::active] && !c[iv::check_unlocks]) c[iv::check_unlocks] = 1;
  if (Whole(c, iv::active) && Whole(c, iv::check_unlocks)) {
    c[iv::levels_completed] = c[kind.completed];
    // Only the map with cells looks its trail up again here; chapter 2 keeps the value MakeTrail
    // stored in Create.
    if (kind.cells)
      c[iv::completion_trail] = c.call(fn::ds_list_find_value, {c[iv::level_trail], c[iv::levels_completed]});
    c[iv::check_unlocks] = 0;
  }
  // A full fade takes a fifth of a second. It follows `chapter` and not `active`, so a map that is
  // shown without focus is already visible.
  const pvl::Value fade = 1 / (c[bv::room_speed] * 0.2);
  if (c[iv::chapter] && c[iv::alpha] < pvl::Value(1))
    c[iv::alpha] += fade;
  else if (!c[iv::chapter] && c[iv::alpha] > pvl::Value(0))
    c[iv::alpha] -= fade;
}

void Start(pvl::Ctx& c, const MapKind& kind) {
  const bool ngp = c.of(obj::obj_softmode_chapter_controller, iv::ngp).Get() > pvl::Value(0.5);
  // The position is limited to the kind's levels before it serves as an index into level.
  const pvl::Value pos = levelselect::Clamped(c[iv::current_marker_pos], kind.levels);
  levelselect::StartLevel(c, c[iv::level][pos].Get(), kind.chapter, pos, ngp);
}

void GiveFocusBack(pvl::Ctx& c) {
  c.with(obj::obj_softmode_chapter_controller, [](pvl::Ctx& chapters) { chapters[iv::active] = 1; });
}

// The variables every map starts with, its rooms and its level names.
void Setup(pvl::Ctx& c, const MapKind& kind) {
  c[iv::active] = 0;
  c[iv::chapter] = 0;
  c[iv::check_unlocks] = 0;
  c[iv::alpha] = 0;
  c[iv::controls] = 1;
  c[iv::counter] = 0;
  c[iv::check_levels] = 0;
  c[iv::moved_stick] = 10;
  c[iv::current_marker_pos] = 0;
  // Has to be stored before MakeTrail runs, which uses it as an index.
  c[iv::levels_completed] = c[kind.completed];
  for (int32_t k = 0; k < kind.levels; ++k) c[iv::level][k] = kind.firstRoom + k;
  Names(c, kind);
  c[iv::max_marker] = kind.levels;
}

// The trail index of each count of completed levels, and the one of the levels completed now.
void MakeTrail(pvl::Ctx& c, std::initializer_list<int32_t> nodes) {
  c[iv::level_trail] = c.call(fn::ds_list_create);
  for (int32_t node : nodes) c.call(fn::ds_list_add, {c[iv::level_trail], node});
  // Position n in the list answers for n completed levels, so the order carries the meaning.
  // Sorting keeps repeated values, and chapter 1 relies on that for its last three entries.
  c.call(fn::ds_list_sort, {c[iv::level_trail], true});
  // In chapter 1, 7 completed levels find node 13, which is where marker 7 stands. An index past
  // the end of the list gives undefined; chapter 2 meets that case when all 11 levels are done,
  // and its Draw event handles it.
  c[iv::completion_trail] = c.call(fn::ds_list_find_value, {c[iv::level_trail], c[iv::levels_completed]});
}

// The detail texts of a focused map: name, "chapter - number" and the best time of the level.
void Details(pvl::Ctx& c, const MapKind& kind, const pvl::Value& font, const pvl::Value& smallFont,
             const pvl::Value& bestY, InstanceSlot caption) {
  // Sets font and alignment but neither colour nor alpha, so the caller has to set both first.
  const pvl::Value pos = c[iv::current_marker_pos];
  const pvl::Value centre = c[bv::room_width] * 0.5;
  c.call(fn::draw_set_halign, {kAlignCentre});
  c.call(fn::draw_set_font, {font});
  c.call(fn::draw_text, {centre, kind.cells ? 720 : 630, c[iv::level_text][pos].Get()});
  c.call(fn::draw_text,
         {centre, kind.cells ? 810 : 720, pvl::Value(kind.cells ? "1 - " : "2 - ") + c.call(fn::string, {pos + 1})});
  c.call(fn::draw_set_font, {smallFont});
  const bool ngp = c.of(obj::obj_softmode_chapter_controller, iv::ngp).Get() > pvl::Value(0.5);
  // Row `chapter` of a two-dimensional array addressed through one index. A stored time of 0 draws
  // nothing.
  const int32_t cell = kind.chapter * ARRAY_ROW_STRIDE + pos.Int();
  const pvl::Value best = ngp ? c[gv::best_time_ngp][cell].Get() : c[gv::best_time][cell].Get();
  if (best != pvl::Value(0))
    c.call(fn::draw_text, {centre, bestY, c.of(obj::obj_languages, caption).Get() + " " + c.call(fn::string, {best})});
  // Leaves the global blend mode set for whatever is drawn next, in place of the normal one the
  // Draw event began with.
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

}  // namespace

// ---- Chapter 1: the grid ----

namespace {

constexpr int32_t kGridSize = 48;
// Corner points of the trail in grid cells, paired by index with kTrailRows. The node numbers
// given to MakeTrail count into these tables, so inserting a point means renumbering that list.
const int32_t kTrailColumns[41] = {4,  7,  7,  9,  9,  12, 12, 13, 13, 14, 14, 15, 15, 17, 17, 16, 16, 17, 19, 19, 21,
                                   21, 20, 20, 22, 22, 23, 23, 24, 24, 25, 25, 26, 26, 27, 27, 25, 25, 26, 26, 29};
const int32_t kTrailRows[41] = {9,  9,  5, 5, 7, 7, 4, 4, 5, 5, 4, 4, 5, 5, 9, 9, 8, 8, 8, 7, 7,
                                10, 10, 3, 3, 6, 6, 4, 4, 5, 5, 4, 4, 5, 5, 8, 8, 6, 6, 7, 7};
// A marker has to stand on the node where its trail section ends: marker 8 is at (17, 8), and so
// is node 17, the list's entry for 8 completed levels.
const int32_t kMarkerColumns[15] = {4, 7, 7, 9, 9, 12, 12, 17, 17, 19, 20, 20, 22, 25, 29};
const int32_t kMarkerRows[15] = {9, 9, 5, 5, 7, 7, 4, 5, 8, 7, 10, 3, 6, 6, 7};

// Pixel position of a cell on either axis, since both start at grid_start. That is 48 * 3 = 144
// here, so cell 4 lies at 144 + 48 * 4 = 336. Create has to set grid_start before the first call.
double GridAt(pvl::Ctx& c, int32_t cell) { return c[iv::grid_start].Get().Real() + kGridSize * cell; }

}  // namespace

void code::pvl_Object_obj_softgame_chapter1_select_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Setup(c, kChapter1);
  c[iv::grid_size] = kGridSize;
  c[iv::grid_width] = 35;
  c[iv::grid_height] = 18;
  c[iv::grid_start] = c[iv::grid_size] * 3;
  for (int32_t i = 0; i < 35; ++i) c[iv::grid_x][i] = GridAt(c, i);
  for (int32_t i = 0; i < 18; ++i) c[iv::grid_y][i] = GridAt(c, i);
  c[iv::grid_active_x] = c.call(fn::ds_list_create);
  c[iv::grid_active_y] = c.call(fn::ds_list_create);
  // Entry n is the last lit node after n levels. Node 40 is the end of the trail and stands three
  // times, so 14, 15 and 16 all light the whole of it.
  MakeTrail(c, {0, 1, 2, 3, 4, 5, 6, 13, 17, 19, 22, 23, 25, 37, 40, 40, 40});
  c[iv::max_pos] = 41;
  for (int32_t k = 0; k < 41; ++k) {
    c[iv::posx][k] = GridAt(c, kTrailColumns[k]);
    c[iv::posy][k] = GridAt(c, kTrailRows[k]);
  }
  for (int32_t k = 0; k < 15; ++k) {
    c[iv::markerx][k] = GridAt(c, kMarkerColumns[k]);
    c[iv::markery][k] = GridAt(c, kMarkerRows[k]);
  }
  c[iv::fade_out] = 0;
  c[iv::grid_alpha] = 0;
  // Called last, when the grid, the two lists and the cursor are in place. Alarm_1 calls it again
  // after each move.
  c.script(code::pvl_Script_chapter1_grid_active_controller);
}

void code::pvl_Object_obj_softgame_chapter1_select_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Step(c, kChapter1);
  // The divisor matches the delay Move gives alarm 1; if one changes, the cells would be swapped
  // while still visible or after a gap. The way back in takes half a second.
  if (c[iv::fade_out] && c[iv::grid_alpha] > pvl::Value(0))
    c[iv::grid_alpha] -= 1 / (c[iv::moved_stick] - 1);
  else if (!c[iv::fade_out] && c[iv::grid_alpha] < pvl::Value(1))
    c[iv::grid_alpha] += 1 / (c[bv::room_speed] * 0.5);
}

void code::pvl_Object_obj_softgame_chapter1_select_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Start(c, kChapter1);
}

// The cells of the level now under the cursor replace the faded ones.
void code::pvl_Object_obj_softgame_chapter1_select_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_chapter1_grid_active_controller);
  c[iv::fade_out] = 0;
}

void code::pvl_Object_obj_softgame_chapter1_select_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  GiveFocusBack(c);
}

void code::pvl_Object_obj_softgame_chapter1_select_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  levelselect::ConsoleBlackout(c);
}

void code::pvl_Object_obj_softgame_chapter1_select_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Lists live outside the instance and aren't freed with it, so they are destroyed when the room
  // ends.
  c.call(fn::ds_list_destroy, {c[iv::grid_active_x]});
  c.call(fn::ds_list_destroy, {c[iv::grid_active_y]});
  c.call(fn::ds_list_destroy, {c[iv::level_trail]});
}

void code::pvl_Object_obj_softgame_chapter1_select_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

void code::pvl_Object_obj_softgame_chapter1_select_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value alpha = c[iv::alpha];
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_colour, {kDark});
  c.call(fn::draw_set_alpha, {alpha});
  const double first = GridAt(c, 0), lastX = GridAt(c, 34), lastY = GridAt(c, 17);
  // The inner lines stop one pixel short of the frame, which the outlined rectangle draws on cells
  // 0, 34 and 17.
  for (int32_t i = 1; i <= 33; ++i) pvl::DrawLine(GridAt(c, i), first + 1, GridAt(c, i), lastY - 1);
  for (int32_t i = 1; i <= 16; ++i) pvl::DrawLine(first + 1, GridAt(c, i), lastX - 1, GridAt(c, i));
  c.call(fn::draw_rectangle, {first, first, lastX, lastY, true});
  if (c[iv::active]) {
    c[iv::max_active_grid] = c.call(fn::ds_list_size, {c[iv::grid_active_x]});
    // The highlighted cells have their own fade, so the map's alpha has to be set again below
    // before the trail is drawn.
    c.call(fn::draw_set_alpha, {c[iv::grid_alpha]});
    for (int32_t i = 0; c[iv::max_active_grid] > pvl::Value(i); ++i) {
      const pvl::Value x1 = c.call(fn::ds_list_find_value, {c[iv::grid_active_x], i});
      const pvl::Value y1 = c.call(fn::ds_list_find_value, {c[iv::grid_active_y], i});
      c.call(fn::draw_rectangle, {x1, y1, x1 + kGridSize, y1 + kGridSize, false});
    }
  }
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_alpha, {alpha});
  const int32_t lit = Rgb(255, 234, 98), unlit = Rgb(186, 1, 162);
  const pvl::Value trail = c[iv::completion_trail];
  // A segment takes the colour of the node it ends at, so the lit part stops exactly at node
  // `trail`.
  auto colourOf = [&trail, lit, unlit](int32_t i) { return pvl::Value(i) <= trail ? lit : unlit; };
  for (int32_t i = 1; i < 41; ++i) {
    c.call(fn::draw_set_colour, {colourOf(i)});
    c.call(fn::draw_line_width,
           {c[iv::posx][i - 1].Get(), c[iv::posy][i - 1].Get(), c[iv::posx][i].Get(), c[iv::posy][i].Get(), 5});
  }
  for (int32_t i = 0; i < 41; ++i) {
    c.call(fn::draw_set_colour, {colourOf(i)});
    const pvl::Value x = c[iv::posx][i], y = c[iv::posy][i];
    c.call(fn::draw_rectangle, {x - 2, y - 2, x + 2, y + 2, false});
  }
  constexpr int32_t kMarkerSprite = 110;
  for (int32_t i = 0; i < 15; ++i) {
    // With 3 levels completed, markers 0 to 3 are lit: the next open level counts too, which is as
    // far as Navigate lets the cursor go.
    c[iv::sub_img] = pvl::Value(i) <= c[iv::levels_completed] ? 1 : 0;
    c.call(fn::draw_sprite, {kMarkerSprite, c[iv::sub_img], c[iv::markerx][i].Get(), c[iv::markery][i].Get()});
  }
  const pvl::Value font = c.of(obj::obj_languages, iv::font_60).Get();
  if (c[iv::active]) {
    const pvl::Value pos = c[iv::current_marker_pos];
    // Drawn over the marker's normal image, so it has to come after the loop.
    c.call(fn::draw_sprite, {kMarkerSprite, 2, c[iv::markerx][pos].Get(), c[iv::markery][pos].Get()});
    c.call(fn::draw_set_colour, {lit});
    Details(c, kChapter1, font, font, 150, iv::chapter1_text_0);
  } else if (c[iv::chapter]) {
    c.call(fn::draw_set_colour, {lit});
    c.call(fn::draw_set_halign, {kAlignCentre});
    c.call(fn::draw_set_font, {font});
    c.call(fn::draw_text, {c[bv::room_width] * 0.5, 775, c.of(obj::obj_languages, iv::chapter1_text_1).Get()});
    c.call(fn::draw_text, {c[bv::room_width] * 0.65, 775, "->"});
  }
}

// ---- Chapter 2: the triangle ----

namespace {

// Trail points on the triangular lattice, paired with kTrailV. U counts half the width of a small
// triangle, to the left when positive, and V counts rows upwards.
const int32_t kTrailU[48] = {10, 9, 10, 8, 7, 5, 4, 2, 1, 3, 1, 2, 4, 5, 4,  8,  10, 9, 7,  8,  9,  8,  9,  10,
                             4,  3, 5,  6, 5, 3, 4, 6, 5, 3, 1, 0, 2, 1, -1, -1, 1,  0, -2, -4, -5, -7, -8, -10};
const int32_t kTrailV[48] = {8,  7,  6,  6,  5,  5,  4,  6,  5,  5,  7, 8,  6,  7,  8,  8,
                             10, 11, 11, 10, 11, 12, 13, 12, 12, 11, 9, 10, 11, 11, 10, 10,
                             9,  9,  11, 10, 10, 11, 11, 11, 9,  8,  8, 10, 9,  9,  8,  10};
const int32_t kMarkerU[11] = {10, 10, 7, 4, 2, 5, 7, 10, 1, -4, -10};
const int32_t kMarkerV[11] = {8, 6, 5, 4, 8, 7, 11, 12, 11, 10, 10};

// The lattice point (u, v) over the triangle's lowest corner.
void Lattice(pvl::Ctx& c, int32_t u, int32_t v, InstanceSlot xs, InstanceSlot ys, int32_t k) {
  // With a base of 17.9, a row of about 35.8 and a room of 1920 x 1080, the point (10, 8) lies
  // near (960 - 179, 756 - 286) = (781, 470).
  const double ox = (c[bv::room_width] * 0.5).Real(), oy = (c[bv::room_height] * 0.7).Real();
  c[xs][k] = ox + pvl::LengthdirX(c[iv::base_lenn].Get().Real() * u, 180);
  c[ys][k] = oy + pvl::LengthdirY(c[iv::lenn].Get().Real() * v, c[iv::ang1].Get().Real());
}

}  // namespace

void code::pvl_Object_obj_softgame_chapter2_select_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Setup(c, kChapter2);
  // Raises a negative level number to 0 and leaves others as they are.
  if (c[gv::current_level] < pvl::Value(0)) c[gv::current_level] = 0;
  MakeTrail(c, {0, 2, 4, 6, 11, 13, 18, 23, 34, 43, 47});
  // The two angles mirror each other around the vertical (116.56 + 63.44 = 180), so they give the
  // left and right side of a small triangle standing on its tip.
  c[iv::ang1] = 116.56;
  c[iv::ang2] = 63.44;
  c[iv::lenn] = 40;
  // Half a triangle's width, so that Lattice can also reach the points of the rows that are
  // shifted by half.
  c[iv::base_lenn] = 17.9;
  c[iv::max_pos] = 48;
  for (int32_t k = 0; k < 48; ++k) Lattice(c, kTrailU[k], kTrailV[k], iv::posx, iv::posy, k);
  for (int32_t k = 0; k < 11; ++k) Lattice(c, kMarkerU[k], kMarkerV[k], iv::markerx, iv::markery, k);
  // Changed to the full width only after the points are computed, because Draw uses the same
  // variable as the distance between neighbouring triangles. Setting it earlier would stretch
  // trail and markers to twice their width.
  c[iv::base_lenn] = 35.8;
  c[iv::text] = obj::obj_languages;
}

void code::pvl_Object_obj_softgame_chapter2_select_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Step(c, kChapter2);
}

void code::pvl_Object_obj_softgame_chapter2_select_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Start(c, kChapter2);
}

void code::pvl_Object_obj_softgame_chapter2_select_Alarm_1(CInstance* self, CInstance* other) {
  // Nothing to do here: Move sets alarm 1 only for a map with cells.
  pvl::Ctx c(__func__, self, other);
}

void code::pvl_Object_obj_softgame_chapter2_select_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  GiveFocusBack(c);
}

void code::pvl_Object_obj_softgame_chapter2_select_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  levelselect::ConsoleBlackout(c);
}

void code::pvl_Object_obj_softgame_chapter2_select_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::ds_list_destroy, {c[iv::level_trail]});
}

void code::pvl_Object_obj_softgame_chapter2_select_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value alpha = c[iv::alpha];
  c.call(fn::draw_set_blend_mode, {kBlendNormal});
  c.call(fn::draw_set_colour, {kDark});
  if (Whole(c, iv::active) || Whole(c, iv::chapter)) {
    c.call(fn::draw_set_alpha, {alpha});
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
    const double len = c[iv::lenn].Get().Real(), a1 = c[iv::ang1].Get().Real(), a2 = c[iv::ang2].Get().Real();
    // The two sides as offsets from the lower tip. Adding the left one once per row moves to the
    // start of the next row up.
    const double ux = pvl::LengthdirX(len, a1), uy = pvl::LengthdirY(len, a1);
    const double vx = pvl::LengthdirX(len, a2), vy = pvl::LengthdirY(len, a2);
    const double step = pvl::LengthdirX(c[iv::base_lenn].Get().Real(), 0);
    auto triangle = [&](double px, double py) {
      c.call(fn::draw_triangle, {px, py, px + ux, py + uy, px + vx, py + vy, true});
    };
    const double ox = (c[bv::room_width] * 0.5).Real(), oy = (c[bv::room_height] * 0.7).Real();
    triangle(ox, oy);
    // Row r starts r + 1 sides up and holds r + 2 triangles, so the picture widens upwards. With
    // the single one at the tip that makes 14 rows and 105 triangles.
    for (int32_t r = 0; r <= 12; ++r) {
      const double sx = ox + ux * (r + 1), sy = oy + uy * (r + 1);
      for (int32_t j = 0; j <= r + 1; ++j) triangle(sx + step * j, sy);
    }
    const pvl::Value trail = c[iv::completion_trail];
    for (int32_t i = 1; i < 48; ++i) {
      // Undefined means more completed levels than the list has entries, and then the whole trail
      // is lit.
      c.call(fn::draw_set_colour,
             {pvl::Value(i) <= trail || trail.IsUndefined() ? c[gv::bulletColor].Get() : pvl::Value(kDark)});
      c.call(fn::draw_line_width,
             {c[iv::posx][i - 1].Get(), c[iv::posy][i - 1].Get(), c[iv::posx][i].Get(), c[iv::posy][i].Get(), 3});
    }
  }
  constexpr int32_t kMarkerSprite = 111;
  // Runs even when the triangle above is skipped, so the markers still fade out with alpha after
  // the map is no longer shown.
  for (int32_t i = 0; i < 11; ++i)
    c.call(fn::draw_sprite_ext, {kMarkerSprite, pvl::Value(i) <= c[iv::levels_completed] ? 1 : 0,
                                 c[iv::markerx][i].Get(), c[iv::markery][i].Get(), 1, 1, 0, kWhite, alpha});
  const pvl::Value font = c.of(obj::obj_languages, iv::font2_60).Get();
  if (c[iv::active]) {
    const pvl::Value pos = c[iv::current_marker_pos];
    c.call(fn::draw_sprite_ext,
           {kMarkerSprite, 2, c[iv::markerx][pos].Get(), c[iv::markery][pos].Get(), 1, 1, 0, kWhite, alpha});
    c.call(fn::draw_set_alpha, {alpha});
    c.call(fn::draw_set_colour, {c[gv::bulletColor]});
    Details(c, kChapter2, font, c.of(obj::obj_languages, iv::font2_26).Get(), 810, iv::chapter2_text_0);
  } else if (c[iv::chapter]) {
    c.call(fn::draw_set_alpha, {alpha});
    c.call(fn::draw_set_colour, {c[gv::bulletColor]});
    c.call(fn::draw_set_halign, {kAlignCentre});
    c.call(fn::draw_set_font, {font});
    const pvl::Value w = c[bv::room_width];
    c.call(fn::draw_text, {w * 0.5, 775, c.of(obj::obj_languages, iv::chapter2_text_1).Get()});
    c.call(fn::draw_text, {w * 0.35, 775, "<-"});
    c.call(fn::draw_text, {w * 0.65, 775, "->"});
  }
}
