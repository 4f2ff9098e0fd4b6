/*
 * Pins down the table of built-in variables: which name sits at which id, which entries can be
 * written, how lookups treat near misses, and what happens when the table is full. The expected
 * contents are two space-separated name lists, one in id order and one naming the read-only
 * entries, and the first test walks the real table against both. Because a name's position in the
 * first list is its id, adding or moving a variable means changing that list at the same place,
 * along with the literal counts and ids used in the tests.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "object/ObjectTestFixture.h"
#include "variable/Variable_BuiltIn.h"

namespace {

using objtest::GameFixture;

// Splits on any run of white space, so the trailing blank that each piece of the joined string
// literals ends with adds no empty word.
std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Every built-in variable in id order: the per-instance block (0 to 83), then the global block.
const char* const kNames =
    "x y xprevious yprevious xstart ystart hspeed vspeed direction speed friction gravity "
    "gravity_direction object_index id alarm solid visible persistent depth bbox_left bbox_right "
    "bbox_top bbox_bottom sprite_index image_index image_single image_number sprite_width "
    "sprite_height sprite_xoffset sprite_yoffset image_xscale image_yscale image_angle image_alpha "
    "image_blend image_speed mask_index path_index path_position path_positionprevious path_speed "
    "path_scale path_orientation path_endaction timeline_index timeline_position timeline_speed "
    "timeline_running timeline_loop async_load phy_rotation phy_position_x phy_position_y "
    "phy_angular_velocity phy_linear_velocity_x phy_linear_velocity_y phy_speed_x phy_speed_y "
    "phy_angular_damping phy_linear_damping phy_bullet phy_fixed_rotation phy_active phy_mass "
    "phy_inertia phy_com_x phy_com_y phy_speed phy_dynamic phy_kinematic phy_sleeping "
    "phy_position_xprevious phy_position_yprevious phy_collision_points phy_collision_x "
    "phy_collision_y phy_col_normal_x phy_col_normal_y display_aa delta_time webgl_enabled layer "
    "argument_relative argument argument0 argument1 argument2 argument3 argument4 argument5 "
    "argument6 argument7 argument8 argument9 argument10 argument11 argument12 argument13 argument14 "
    "argument15 argument_count debug_mode pointer_invalid pointer_null undefined null room "
    "room_first room_last transition_kind transition_steps score lives health game_id game_guid "
    "game_display_name game_project_name game_save_id working_directory temp_directory "
    "program_directory instance_count instance_id room_width room_height room_caption room_speed "
    "room_persistent background_color background_showcolor background_colour background_showcolour "
    "background_visible background_foreground background_index background_x background_y "
    "background_width background_height background_htiled background_vtiled background_xscale "
    "background_yscale background_hspeed background_vspeed background_blend background_alpha "
    "view_enabled view_current view_visible view_xview view_yview view_wview view_hview view_xport "
    "view_yport view_wport view_hport view_angle view_hborder view_vborder view_hspeed view_vspeed "
    "view_object view_surface_id view_camera mouse_x mouse_y mouse_button mouse_lastbutton "
    "keyboard_key keyboard_lastkey keyboard_lastchar keyboard_string cursor_sprite show_score "
    "show_lives show_health caption_score caption_lives caption_health fps fps_real current_time "
    "current_year current_month current_day current_weekday current_hour current_minute "
    "current_second event_type event_number event_object event_action secure_mode error_occurred "
    "error_last application_surface os_type os_device os_version os_browser browser_width "
    "browser_height ";

// Order does not matter here because the list is turned into a set. A variable whose setter is
// removed must be added, and one that gains a setter must be taken out, or the table walk fails
// for it.
const char* const kReadOnly =
    "object_index id bbox_left bbox_right bbox_top bbox_bottom image_number sprite_width "
    "sprite_height sprite_xoffset sprite_yoffset path_index async_load phy_mass phy_inertia "
    "phy_com_x phy_com_y phy_speed phy_dynamic phy_kinematic phy_sleeping phy_position_xprevious "
    "phy_position_yprevious phy_collision_points phy_collision_x phy_collision_y phy_col_normal_x "
    "phy_col_normal_y display_aa delta_time webgl_enabled argument_relative argument_count "
    "debug_mode pointer_invalid pointer_null undefined null room_first room_last game_id game_guid "
    "game_display_name game_project_name game_save_id working_directory temp_directory "
    "program_directory instance_count instance_id background_width background_height view_current "
    "mouse_x mouse_y fps fps_real current_time current_year current_month current_day "
    "current_weekday current_hour current_minute current_second event_type event_number "
    "event_object event_action secure_mode application_surface os_type os_device os_version "
    "os_browser browser_width browser_height ";

// Adds nothing to the game fixture; it groups the tests and gives them the set-up that fills the
// table.
class BuiltInTable : public GameFixture {};

TEST_F(BuiltInTable, EveryVariableHasItsIdAndOnlyTheReadOnlyOnesLackASetter) {
  const std::vector<std::string> names = Words(kNames);
  // Both sizes are asserted before the walk, since the loop indexes names up to 207 and would
  // otherwise run past a list that is too short.
  ASSERT_EQ(names.size(), 208u);
  ASSERT_EQ(Variable_BuiltIn_Count(), 208);
  const std::vector<std::string> readOnlyList = Words(kReadOnly);
  const std::set<std::string> readOnly(readOnlyList.begin(), readOnlyList.end());
  // Counting the set rather than the list means a name entered twice makes the total fall short of
  // 77.
  ASSERT_EQ(readOnly.size(), 77u);
  for (int32_t id = 0; id < 208; ++id) {
    // Asserted non-null at once because the following checks read through the entry.
    const BuiltinVariable* e = Variable_BuiltIn_Entry(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, names[size_t(id)]) << id;
    EXPECT_NE(e->getter, nullptr) << names[size_t(id)];
    const bool settable = readOnly.count(names[size_t(id)]) == 0;
    // The flag and the setter pointer must agree. A flag without a setter, or a setter without the
    // flag, fails one of these two checks.
    EXPECT_EQ(e->settable != 0, settable) << names[size_t(id)];
    EXPECT_EQ(e->setter != nullptr, settable) << names[size_t(id)];
  }
  // Ids 0 to 83 belong to an instance, so the first id of the global block equals the count, 84.
  EXPECT_EQ(BUILTIN_INSTANCE_COUNT, 84);
  EXPECT_EQ(Variable_BuiltIn_Find("argument_relative"), 84);
}

TEST_F(BuiltInTable, FindIsExactAndNamesOfUnknownIdsAreMarked) {
  struct Case {
    const char* name;
    // The two spellings of the background colour are separate entries, 131 and 133. The lookup
    // respects case and whole names: "X", "xx" and the empty name are not found although "x" is.
    int32_t id;
  } cases[] = {{"x", 0},
               {"y", 1},
               {"layer", 83},
               {"argument_relative", 84},
               {"browser_height", 207},
               {"background_colour", 133},
               {"background_color", 131},
               {"X", -1},
               {"", -1},
               {"xx", -1}};
  for (const Case& c : cases) EXPECT_EQ(Variable_BuiltIn_Find(c.name), c.id) << c.name;
  // A null name is answered with -1 like any unknown name.
  EXPECT_EQ(Variable_BuiltIn_Find(nullptr), -1);
  // With 208 entries the last id is 207, so 208 is the first one past the end. Unknown ids get a
  // marker text instead of null, which lets callers print the result directly.
  EXPECT_STREQ(Variable_BuiltIn_Name(208), "<unknown built-in variable>");
  EXPECT_STREQ(Variable_BuiltIn_Name(-1), "<unknown built-in variable>");
  EXPECT_STREQ(Variable_BuiltIn_Name(24), "sprite_index");
}

TEST_F(BuiltInTable, AFullTableRefusesMoreAndWritesToReadOnlyOnesChangeNothing) {
  // Starts at the current count and registers one entry per turn until the limit is reached. The
  // repeated name "extra" is accepted each time, so registering does not look for duplicates. The
  // getter is borrowed from entry 0 because the tests never read these entries.
  for (int32_t i = Variable_BuiltIn_Count(); i < BUILTIN_VARIABLE_MAX; ++i)
    Variable_RegisterBuiltIn("extra", Variable_BuiltIn_Entry(0)->getter, nullptr);
  EXPECT_EQ(Variable_BuiltIn_Count(), BUILTIN_VARIABLE_MAX);
  // One registration beyond the limit is dropped and the count stays where it was.
  Variable_RegisterBuiltIn("one_too_many", Variable_BuiltIn_Entry(0)->getter, nullptr);
  EXPECT_EQ(Variable_BuiltIn_Count(), BUILTIN_VARIABLE_MAX);

  CInstance* i = Create(AddObject(), 5, 5);
  RValue v = Real(99);
  // The bounding box follows from the position, so a write to it is refused, and x must still be 5
  // afterwards.
  EXPECT_FALSE(Variable_SetValue(i, Variable_BuiltIn_Find("bbox_left"), ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(i->i_x, 5.0f);
}

}  // namespace
