// The global controller: its Create gives every game-wide global its first value and fills the
// level-name, palette and delay-sound tables; its other events run the timed sounds, the fade to
// black between rooms, the gamepad-glyph choice, the per-room set-up, the level title and the
// localised level names.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Fonts.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "levels/achievements.h"
#include "levels/map_wall_file.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

// Red sits in the lowest byte and blue in the highest, so Rgb(255, 234, 98) is 255 + 234 * 256 +
// 98 * 65536 = 6482687. A channel above 255 would carry into the next one.
constexpr double Rgb(int32_t r, int32_t g, int32_t b) { return r + g * 256.0 + b * 65536.0; }
// The element index of a 2-D array cell [row, column].
int32_t Cell(int32_t row, int32_t column) { return row * ARRAY_ROW_STRIDE + column; }

// Room indices compared with the running room. If the project's room order changes, these and the
// bare room numbers in the events below must follow.
constexpr int32_t kTitleRoom = 1, kFinaleRoom = 49, kLongBlackoutRoom = 53, kOwnSpeedRoom = 122;
constexpr int32_t kMiddleSpiritSound = 116;
constexpr int32_t kOsPsVita = 12, kOsPs4 = 14;
constexpr int32_t kFalloffNone = 0;

// The English level names, by chapter row; rows 4 and 5 share the hard-mode names.
const char* const kChapter1Names[] = {"Art",
                                      "Slow Tide",
                                      "Fader",
                                      "Aim",
                                      "Circle Blocks",
                                      "Tower",
                                      "Parallels",
                                      "Nothingness",
                                      "Glide Around the Room",
                                      "Easy Decisions",
                                      "Knowledge is Power",
                                      "Ping Ding",
                                      "Spin",
                                      "Turtles",
                                      "Big / Two Snakes"};
// The position of a name is its level number within the chapter, counted from 0, so "Middle
// Spirit" is level 9 here. Inserting or reordering names shifts the titles of the levels after
// them.
const char* const kChapter2Names[] = {"All Things Thanking Us",
                                      "Triangle Goons, Pt. 1",
                                      "Triangle Goons, Pt. 2",
                                      "Thinking",
                                      "Long",
                                      "Snake Date",
                                      "Meditation",
                                      "Bad Memory",
                                      "Trap",
                                      "Middle Spirit",
                                      "Triangle Prince"};
const char* const kChapter3Names[] = {
    "Praying Hands", "Folding Hands", "Beautiful Music", "Backbone",      "Gleam of Brilliant Twilight",
    "Way of Life",   "Rose",          "Old Place",       "Cross Sadness", "Big What",
    "Rooster"};
const char* const kHardNames[] = {"Hard Game",           "To the Left",      "Nice, Slow Line",    "Turn Crystal",
                                  "Four Circles",        "Rotating Circles", "Four Squares",       "Inside Circles",
                                  "Essential Pedagogy",  "Not a Line",       "Not a Circle",       "Split/Split",
                                  "Sought After",        "Big Ball",         "Five Against Three", "Heart",
                                  "Snake Date at Eight", "Check Boxes",      "Labor Decisions",    "Quoting Ourselves",
                                  "Stare at the Circle", "Three Circles",    "Dorvel's Hermits",   "Good Lovin'",
                                  "Electric Fence"};

// The sound played for each delay-sound number of a wall group (entry 7 is never written: 0).
const int32_t kDelaySounds[67] = {0,   50,  51,  53,  52, 149, 54,  0,   158, 46, 47, 157, 151, 33,  34, 35, 36,
                                  37,  38,  39,  40,  41, 150, 155, 156, 69,  70, 71, 72,  73,  76,  19, 20, 21,
                                  22,  23,  24,  25,  26, 27,  28,  29,  30,  31, 32, 105, 106, 107, 98, 99, 100,
                                  101, 102, 103, 104, 92, 93,  94,  95,  96,  97, 90, 91,  86,  87,  88, 89};

// One palette element at start-up: the current global (when it has one), the target and the
// previous colour of the controller (when it has one), and the start colour (0 where the colour is
// a copy of another current colour: see the seeker colours).
struct PaletteStart {
  GlobalSlot current;
  InstanceSlot target;
  // In a row without a previous colour this repeats the target slot as a filler; Create checks
  // `hasPrevious` before it writes here.
  InstanceSlot previous;
  bool hasPrevious;
  double colour;
};

// Row order matters: the first pass in Create writes the globals from top to bottom, and seeker
// colours 2 and 3 read the rail and first-player globals back, so those two rows must stay above
// them. Plain numbers use the same packing as Rgb: 16711680 is 255 * 65536, the same as Rgb(0, 0,
// 255).
const PaletteStart kPaletteStart[] = {
    {gv::player1Color, iv::m_player1Color, iv::c_player1Color, true, Rgb(255, 234, 98)},
    {gv::player3Color, iv::m_player3Color, iv::c_player3Color, true, Rgb(0, 167, 253)},
    {gv::player2Color, iv::m_player2Color, iv::c_player2Color, true, Rgb(255, 0, 100)},
    {gv::player1Color_sub, iv::m_player1Color_sub, iv::m_player1Color_sub, false, Rgb(55, 28, 80)},
    {gv::player2Color_sub, iv::m_player2Color_sub, iv::m_player2Color_sub, false, Rgb(181, 154, 206)},
    {gv::wallColor, iv::m_wallColor, iv::c_wallColor, true, Rgb(158, 0, 109)},
    {gv::wallPaintedColor, iv::m_wallPaintedColor, iv::c_wallPaintedColor, true, Rgb(234, 233, 45)},
    {gv::turtleShellColor, iv::m_turtleShellColor, iv::c_turtleShellColor, true, Rgb(158, 0, 109)},
    {gv::turretColor, iv::m_turretColor, iv::c_turretColor, true, Rgb(197, 60, 61)},
    {gv::bgObjectColor, iv::m_bgObjectColor, iv::c_bgObjectColor, true, Rgb(160, 0, 119)},
    {gv::railColor, iv::m_railColor, iv::c_railColor, true, Rgb(160, 0, 119)},
    {gv::shadowColor, iv::m_shadowColor, iv::c_shadowColor, true, Rgb(128, 0, 0)},
    {gv::bulletColor, iv::m_bulletColor, iv::c_bulletColor, true, Rgb(255, 127, 255)},
    {gv::bgColor, iv::m_bgColor, iv::c_bgColor, true, Rgb(28, 1, 53)},
    {gv::enemyColor, iv::m_enemyColor, iv::c_enemyColor, true, Rgb(234, 233, 45)},
    {gv::bulletTrailColor, iv::m_bulletTrailColor, iv::c_bulletTrailColor, true, 16711680},
    {gv::ropeColor, iv::m_ropeColor, iv::c_ropeColor, true, Rgb(255, 139, 0)},
    {gv::safeWorldBg, iv::m_safeWorldBg, iv::m_safeWorldBg, false, Rgb(255, 180, 0)},
    {gv::safeWorldObj, iv::m_safeWorldObj, iv::m_safeWorldObj, false, Rgb(255, 239, 0)},
    {gv::turretBaseColor, iv::m_turretBaseColor, iv::c_turretBaseColor, true, Rgb(68, 1, 56)},
    {gv::bullet_merge_color_1, iv::m_bullet_merge_color_1, iv::c_bullet_merge_color_1, true, Rgb(0, 0, 255)},
    {gv::bullet_merge_color_2, iv::m_bullet_merge_color_2, iv::c_bullet_merge_color_2, true, Rgb(255, 127, 255)},
    {gv::circle_burst_color, iv::m_circle_burst_color, iv::c_circle_burst_color, true, Rgb(222, 0, 85)},
    {gv::dots_lines_color, iv::m_dots_lines_color, iv::c_dots_lines_color, true, Rgb(255, 255, 255)},
    {gv::dots_lines_bgColor, iv::m_dots_lines_bgColor, iv::c_dots_lines_bgColor, true, Rgb(0, 0, 0)},
    {gv::text_color, iv::m_text_color, iv::m_text_color, false, 16777215},
    {gv::seeker_color1, iv::m_seeker_color1, iv::c_seeker_color1, true, 255},
    {gv::seeker_color2, iv::m_seeker_color2, iv::c_seeker_color2, true, 0},  // railColor
    {gv::seeker_color3, iv::m_seeker_color3, iv::c_seeker_color3, true, 0},  // player1Color
    {gv::seeker_color4, iv::m_seeker_color4, iv::c_seeker_color4, true, 8421376},
};

// The start colour of element k: the seeker colours 2 and 3 copy the current rail and first-player
// colours.
pvl::Value StartColour(pvl::Ctx& c, int32_t k) {
  // The slots are compared, not the colours. The copy is read from the live global, so seeker
  // colour 2 comes out as Rgb(160, 0, 119) only once the rail row has been written.
  if (kPaletteStart[k].current.value == gv::seeker_color2.value) return c[gv::railColor];
  if (kPaletteStart[k].current.value == gv::seeker_color3.value) return c[gv::player1Color];
  return kPaletteStart[k].colour;
}

// The black cover over the window at the cover's opacity, then the palette's blend mode again.
void DrawBlackCover(pvl::Ctx& c) {
  c.call(fn::draw_set_colour, {0});
  // Normal blending is needed for black to darken anything: in the additive mode that the game
  // starts with, black adds nothing and the cover would be invisible.
  c.call(fn::draw_set_blend_mode, {0});
  c.call(fn::draw_set_alpha, {c[iv::bo_alpha]});
  c.call(fn::draw_rectangle, {0, 0, c[gv::game_window_width], c[gv::game_window_height], false});
  // Only the blend mode is put back. The draw colour stays black and the draw alpha stays at the
  // cover's opacity, so whatever draws next must set its own.
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

bool RoomIs(pvl::Ctx& c, int32_t room) { return c[bv::room] == pvl::Value(room); }

}  // namespace

void code::pvl_Object_obj_globalvars_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::randomize);
  // With a dead zone of 0 on gamepad 0 even tiny stick movements reach the game, so code that
  // reads the sticks has to apply its own threshold.
  c.call(fn::gamepad_set_axis_deadzone, {0, 0});
  c[gv::first_launch] = 0;
  c[iv::chap1_file] = levels::MapWallFile::kName;
  // ini_close returns the text of the open file, so opening and closing at once loads the whole
  // map file into `chap1_temp_ini` as a string.
  c.call(fn::ini_open, {c[iv::chap1_file]});
  c[iv::chap1_temp_ini] = c.call(fn::ini_close);
  c.call(fn::audio_falloff_set_model, {kFalloffNone});
  const bool vita = c[bv::os_type] == pvl::Value(kOsPsVita);
  c.call(fn::draw_set_circle_precision, {vita ? 24 : 64});
  c.script(code::pvl_Script_im_initialize);
  // The first three lists are parallel: one position holds a sound, its time limit and its step
  // count. Whoever adds a sound must add to all three, or Step_0 pairs it with another entry's
  // numbers. The fourth is scratch space for the positions to drop.
  for (InstanceSlot list : {iv::sound_list, iv::sound_list_timer, iv::sound_list_count, iv::sound_list_cleaner})
    c[list] = c.call(fn::ds_list_create);

  c[gv::dmg] = -1;
  c[iv::alpha_title_fadein] = 0;
  c[gv::g_room_type] = 0;
  // With the opacity at 1 and the fade-in off, Step_0 fades this out over half a second and then
  // clears the flag. Room Start raises a new title only after that.
  c[iv::draw_level_title] = 1;
  c[iv::alpha_title] = 1;
  c[gv::ghost_lock] = 0;
  c[gv::difficulty] = 1;
  c[gv::rooster100] = 0;
  c[gv::new_age] = 0;
  c[gv::engage_all_electric_objects] = 0;
  // `blackout` gives the direction of the cover (1 darkens, 0 clears), `long_blackout` selects the
  // slow version that ends in a room change, and `bo_alpha` is the opacity that both step events
  // move.
  c[iv::blackout] = 0;
  c[iv::long_blackout] = 0;
  c[iv::bo_alpha] = 0;
  c[gv::time_mode] = 0;
  c[gv::opera_secret] = 0;
  c[gv::next_room] = c.call(fn::room_next, {c[bv::room]});
  c[gv::goto_levelselect] = 0;
  c[gv::ghost_spawn_swap] = 0;
  c[iv::merge_color_value] = 0;
  c[iv::current_room_type] = 0;
  c[gv::max_color_palettes] = 9;
  c[gv::outline_walls] = 0;
  // Half a second counted in steps: 30 at a room speed of 60.
  c[gv::room_type_transition_timer] = c[bv::room_speed] * 0.5;
  c[gv::hard_mode] = 0;
  c[gv::path_type] = 0;
  c[iv::outline] = 0;
  c[gv::outline] = 0;
  c[gv::x1_bound] = 0;
  c[gv::x2_bound] = c[bv::room_width];
  c[gv::y1_bound] = 0;
  c[gv::y2_bound] = c[bv::room_height];
  c[gv::drawn_bound] = 0;
  c[gv::global_repeat_per_step] = 2;

  c.script(code::pvl_Script_music_list);
  c.call(fn::instance_create, {0, 0, obj::obj_languages});

  c[gv::current_level] = 0;
  c[gv::coop_mode] = 0;
  // This holds a list, not a number. An empty list means that co-op play is exhausted; while
  // `coop_mode` is 0 the emptiness has no effect.
  c[gv::coop_lives] = c.call(fn::ds_list_create);
  c[gv::audio_pitch] = 1;
  c[gv::editor_currentlayer] = 0;
  c[gv::editor_currentgroup] = 0;
  c[gv::editor_current_subgroup] = 0;
  c[gv::editor_maxlayers] = 16;
  c[gv::editor_maxgroups] = 16;
  c[gv::editor_max_subgroups] = 16;
  c[gv::difficulty_mode] = "normal";
  c[gv::grow2] = 1;
  c[gv::gameState] = "active";
  c[gv::totalUnpaintedObjects] = 0;
  c[gv::totalEnemies] = 0;
  c[gv::particleAmount] = 10;
  // 1 is additive blending. This global is the value that drawing code returns to after a
  // temporary change, so it has to agree with the mode really set, which happens further down in
  // this event.
  c[gv::global_blend_mode] = 1;

  // The count follows the table, so a new palette row is picked up by the three passes below
  // without another edit.
  const int32_t elements = int32_t(sizeof kPaletteStart / sizeof kPaletteStart[0]);
  // This pass has to come before the target and previous passes, because StartColour reads two of
  // these globals.
  for (int32_t k = 0; k < elements; ++k) c[kPaletteStart[k].current] = StartColour(c, k);

  struct Row {
    int32_t row;
    const char* const* names;
    // Must not exceed the length of `names`, since the loop below reads that many pointers without
    // any other check.
    int32_t count;
  };
  // The rows start at 1 because the title event uses `current_chapter` directly as the row and
  // `current_level` as the column.
  const Row rows[] = {{1, kChapter1Names, 15},
                      {2, kChapter2Names, 11},
                      {3, kChapter3Names, 11},
                      {4, kHardNames, 25},
                      {5, kHardNames, 25}};
  for (const Row& r : rows)
    for (int32_t col = 0; col < r.count; ++col) c[iv::level_description][Cell(r.row, col)] = r.names[col];

  c[gv::numParticlePaint] = 10;
  const int32_t circles = vita ? 1 : 100;
  // The counter is an instance variable that Step_0 uses too, so it keeps its last value after the
  // loop. Vita gets a single background circle where other platforms get 100.
  for (c[iv::i] = 0; c[iv::i] < pvl::Value(circles); c[iv::i] += 1) {
    const pvl::Value x = c.call(fn::random, {c[bv::room_width]});
    const pvl::Value y = c.call(fn::random, {c[bv::room_height]});
    c.call(fn::instance_create, {x, y, obj::obj_bgCircles});
  }
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c[iv::death_delay] = 0;
  c[gv::editor_room_width] = 1280;
  c[gv::editor_room_height] = 720;

  c[gv::delay_sound_max] = 67;
  // Writing the highest entry first gives the array its full length at once. The gap is filled
  // with 0, which is the value entry 7 keeps, as the loop below skips it.
  c[gv::delay_sound][66] = kDelaySounds[66];
  for (int32_t k = 0; k < 66; ++k)
    if (k != 7) c[gv::delay_sound][k] = kDelaySounds[k];

  // Targets start equal to the current colours, so no element has a colour change pending when the
  // game begins.
  for (int32_t k = 0; k < elements; ++k) c[kPaletteStart[k].target] = StartColour(c, k);
  // Five rows have no previous colour: the two `_sub` player colours, the two safe-world colours
  // and the text colour.
  for (int32_t k = 0; k < elements; ++k)
    if (kPaletteStart[k].hasPrevious) c[kPaletteStart[k].previous] = StartColour(c, k);
  c[iv::from_title_to_rain_room] = 0;
  c.script(code::pvl_Script_particle_system);
}

// Begin step: the first half of the blackout fade.
void code::pvl_Object_obj_globalvars_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The long blackout is timed by Step_0 alone. Adding 0.1 here as well would finish its five
  // seconds in about ten steps.
  if (c[iv::long_blackout]) return;
  if (c[iv::blackout]) {
    // Together with the 0.2 that Step_0 adds later in the same step, an ordinary room darkens by
    // 0.3 per step: 0.3, 0.6, 0.9, then full in the fourth. The sum may pass 1 for a moment; the
    // next event to run sets it back to exactly 1.
    if (c[iv::bo_alpha] < pvl::Value(1))
      c[iv::bo_alpha] += 0.1;
    else
      c[iv::bo_alpha] = 1;
  } else {
    if (c[iv::bo_alpha] > pvl::Value(0))
      c[iv::bo_alpha] -= 0.1;
    else
      c[iv::bo_alpha] = 0;
  }
}

// Runs after Step_1 and the alarms of the same step, so the cover's opacity has already moved once
// when the fade below is reached.
void code::pvl_Object_obj_globalvars_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Timed sounds: count every entry and drop the expired ones, the highest position first.
  c.call(fn::ds_list_clear, {c[iv::sound_list_cleaner]});
  // The size can be read once because this loop deletes nothing; it only notes positions, which
  // therefore stay valid until the second loop.
  const pvl::Value n = c.call(fn::ds_list_size, {c[iv::sound_list]});
  for (c[iv::i] = 0; c[iv::i] < n; c[iv::i] += 1) {
    c[iv::_timer] = c.call(fn::ds_list_find_value, {c[iv::sound_list_timer], c[iv::i]});
    c[iv::_count] = c.call(fn::ds_list_find_value, {c[iv::sound_list_count], c[iv::i]});
    // The stored count goes up, but the test below uses the value read before that. An entry that
    // starts at 0 with a limit of 3 is seen as 0, 1, 2 and 3, and so ends on its fourth pass.
    c.call(fn::ds_list_replace, {c[iv::sound_list_count], c[iv::i], c[iv::_count].Get() + 1});
    // The second condition ends any entry after 100000 steps, however large its limit is.
    if (c[iv::_count] >= c[iv::_timer] || c[iv::_count] > pvl::Value(100000)) {
      c[iv::_sound] = c.call(fn::ds_list_find_value, {c[iv::sound_list], c[iv::i]});
      c.call(fn::audio_stop_sound, {c[iv::_sound]});
      // The position is kept rather than the sound, because the same sound may be in the list more
      // than once.
      c.call(fn::ds_list_add, {c[iv::sound_list_cleaner], c[iv::i]});
    }
  }
  if (c.call(fn::ds_list_size, {c[iv::sound_list_cleaner]}) > pvl::Value(0)) {
    // Deleting from a list moves the later entries down by one. With positions 1 and 3 to drop,
    // removing 1 first would turn 3 into 2 and the wrong entry would go; in descending order the
    // remaining positions stay correct.
    c.call(fn::ds_list_sort, {c[iv::sound_list_cleaner], false});
    for (c[iv::i] = 0; c[iv::i] < c.call(fn::ds_list_size, {c[iv::sound_list_cleaner]}); c[iv::i] += 1) {
      c[iv::val_pos] = c.call(fn::ds_list_find_value, {c[iv::sound_list_cleaner], c[iv::i]});
      // The same position leaves all three lists, which keeps them parallel.
      c.call(fn::ds_list_delete, {c[iv::sound_list], c[iv::val_pos]});
      c.call(fn::ds_list_delete, {c[iv::sound_list_count], c[iv::val_pos]});
      c.call(fn::ds_list_delete, {c[iv::sound_list_timer], c[iv::val_pos]});
    }
  }

  // The button glyphs follow the connection of gamepad 0.
  c[gv::button_layout] = c.call(fn::gamepad_is_connected, {0}) ? 0 : 2;

  // Co-op exhaustion, at most once per room.
  if (c[gv::coop_mode] && c.call(fn::ds_list_size, {c[gv::coop_lives]}) < pvl::Value(1) &&
      c[gv::gameState] == pvl::Value("active") && !c[iv::death_delay]) {
    // Without this flag the test would hold on every following step and set the alarm again. Room
    // Start clears it.
    c[iv::death_delay] = 1;
    c.at(bv::alarm, 5) = 1;
  }

  // The blackout fade.
  if (c[iv::blackout]) {
    // The title room is tested first, so a long blackout there never reaches the room change
    // below. It then rises by only 0.01 per step, as Step_1 stands aside; an ordinary blackout
    // gets 0.11 from the two events.
    if (RoomIs(c, kTitleRoom)) {
      if (c[iv::bo_alpha] < pvl::Value(1))
        c[iv::bo_alpha] += 0.01;
      else
        c[iv::bo_alpha] = 1;
    } else if (c[iv::long_blackout]) {
      if (c[iv::bo_alpha] < pvl::Value(1)) {
        // At a room speed of 60 this is 1/300 per step, so full black takes five seconds.
        c[iv::bo_alpha] += pvl::Value(1) / (c[bv::room_speed] * 5);
      } else {
        c[iv::bo_alpha] = 1;
        c.call(fn::room_goto, {kLongBlackoutRoom});
        // Both flags are cleared together with the jump. If they stayed set, the next step would
        // find the cover full and ask for the room again; cleared, the cover fades away in the new
        // room.
        c[iv::long_blackout] = 0;
        c[iv::blackout] = 0;
      }
    } else {
      if (c[iv::bo_alpha] < pvl::Value(1))
        c[iv::bo_alpha] += 0.2;
      else
        c[iv::bo_alpha] = 1;
    }
  } else {
    // Clearing mirrors darkening: 0.2 here and 0.1 in Step_1. The value can dip below 0 between
    // two events before it is set to 0.
    if (c[iv::bo_alpha] > pvl::Value(0))
      c[iv::bo_alpha] -= 0.2;
    else
      c[iv::bo_alpha] = 0;
  }

  // The level title's fade.
  if (c[iv::draw_level_title]) {
    if (c[iv::alpha_title_fadein]) {
      // At a room speed of 60 the title fades in over about 12 steps. Once it is full nothing
      // changes, and it holds until Alarm_8 turns the fade-in off.
      if (c[iv::alpha_title] < pvl::Value(1)) c[iv::alpha_title] += pvl::Value(1) / (c[bv::room_speed] * 0.2);
    } else if (c[iv::alpha_title] > pvl::Value(0)) {
      // The way out is slower, 1/30 per step at 60, or half a second.
      c[iv::alpha_title] -= pvl::Value(1) / (c[bv::room_speed] * 0.5);
    } else {
      c[iv::draw_level_title] = 0;
    }
  }

  c.script(code::pvl_Script_color_palette_merge);
}

// Co-op exhaustion: the black cover once more, outside the draw pass.
void code::pvl_Object_obj_globalvars_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  DrawBlackCover(c);
}

// Two palettes switch to subtractive drawing one step after they are chosen.
void code::pvl_Object_obj_globalvars_Alarm_7(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Both the global and the live mode must change. With only the live one set, the next drawing
  // code that restores from the global would bring the old mode back.
  c[gv::global_blend_mode] = 3;
  c.call(fn::draw_set_blend_mode, {3});
}

// The end of the level title's hold: it fades out from here.
void code::pvl_Object_obj_globalvars_Alarm_8(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::alpha_title_fadein] = 0;
}

// Shortly after every room start: the cover fades back and the level names take the texts of the
// current language.
void code::pvl_Object_obj_globalvars_Alarm_9(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(obj::obj_globalvars, [](pvl::Ctx& g) { g[iv::blackout] = 0; });
  // Without a language holder the cells keep the names they hold.
  if (!c.call(fn::instance_exists, {obj::obj_languages})) return;
  const pvl::Value languages = obj::obj_languages;
  // The level names of a row lie in consecutive variables of the holder.
  static_assert(iv::chapter1_level_14.value == iv::chapter1_level_0.value + 14);
  // The copy below finds each name by its offset from the first variable, so the variables must
  // also keep the level order inside the run; these checks compare its two ends.
  static_assert(iv::chapter2_level_10.value == iv::chapter2_level_0.value + 10);
  static_assert(iv::chapter3_level_9.value == iv::chapter3_level_0.value + 9);
  static_assert(iv::hardgame_level_24.value == iv::hardgame_level_0.value + 24);
  struct Row {
    int32_t row;
    InstanceSlot first;
    int32_t count;
  };
  // Chapter 3 has a run of ten here, columns 0 to 9. Its remaining name has a variable of its own
  // and is copied separately.
  const Row rows[] = {{1, iv::chapter1_level_0, 15}, {2, iv::chapter2_level_0, 11}, {3, iv::chapter3_level_0, 10}};
  for (const Row& r : rows)
    for (int32_t col = 0; col < r.count; ++col)
      c[iv::level_description][Cell(r.row, col)] = c.of(languages, InstanceSlot{r.first.value + col}).Get();
  // Column 100 stays in row 3 only while the row stride is larger than 100.
  c[iv::level_description][Cell(3, 100)] = c.of(languages, iv::chapter3_level_100).Get();
  for (int32_t col = 0; col < 25; ++col) {
    // One text serves both hard-mode chapters, so their two rows can't drift apart.
    const pvl::Value name = c.of(languages, InstanceSlot{iv::hardgame_level_0.value + col}).Get();
    c[iv::level_description][Cell(4, col)] = name;
    c[iv::level_description][Cell(5, col)] = name;
  }
}

// The hard-mode achievement, asked for again a few steps after the 25th hard level: only while the
// game has not been unlocked by hand. The console platforms award their trophy first.
void code::pvl_Object_obj_globalvars_Alarm_10(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[gv::no_trophy] != pvl::Value(0)) return;
  if (c[bv::os_type] == pvl::Value(kOsPs4) || c[bv::os_type] == pvl::Value(kOsPsVita))
    achievements::UnlockTrophy(c, achievements::AchievementId::kHardGame15);
  achievements::Award(c, achievements::AchievementId::kHardGame15);
}

// Room Start: the per-room set-up.
void code::pvl_Object_obj_globalvars_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (RoomIs(c, kTitleRoom)) {
    // A chapter of -1 keeps the title from starting below and keeps Draw_0 from using a negative
    // row.
    c[gv::current_chapter] = -1;
    c[gv::current_level] = -1;
  }
  // In hard mode `ghost_lock` keeps the value it had. Otherwise it is written on each room start:
  // 1 in rooms 11 to 16 and 0 elsewhere, so leaving those rooms releases it.
  if (!c[gv::hard_mode]) {
    bool locked = false;
    for (int32_t r = 11; r <= 16; ++r) locked = locked || RoomIs(c, r);
    c[gv::ghost_lock] = locked ? 1 : 0;
  }
  // A title starts only in a chapter, on a level with no restarts so far, and when no earlier
  // title is still showing. The existence test must come before the restart count is read from the
  // controller.
  if (c[gv::current_chapter] > pvl::Value(0) && c.call(fn::instance_exists, {obj::obj_level_controller}) &&
      c.of(obj::obj_level_controller, iv::num_of_restarts).Get() == pvl::Value(0) && !c[iv::draw_level_title]) {
    c[iv::draw_level_title] = 1;
    c[iv::alpha_title_fadein] = 1;
    // The four seconds include the fade-in. The opacity needs no reset, since Step_0 clears the
    // title flag only after it has fallen to 0.
    c.at(bv::alarm, 8) = c[bv::room_speed] * 4;
  }
  // The middle-spirit piece fades out in every room but the finale's.
  if (!RoomIs(c, kFinaleRoom) && c.call(fn::audio_is_playing, {kMiddleSpiritSound}))
    c.call(fn::audio_sound_gain, {kMiddleSpiritSound, 0, 1000});
  // 6 steps at a speed of 60. The speed read here is the one in force before the next line sets
  // it.
  c.at(bv::alarm, 9) = c[bv::room_speed] * 0.1;
  if (!RoomIs(c, kOwnSpeedRoom)) c[bv::room_speed] = 60;
  c[gv::view_width] = c.at(bv::view_wview, 0).Get();
  c[gv::view_height] = c.at(bv::view_hview, 0).Get();
  c[iv::death_delay] = 0;
  c.script(code::pvl_Script_color_palettes);
}

// Room End.
void code::pvl_Object_obj_globalvars_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::ghost_spawn_swap] = 0;
  // The list is emptied, not destroyed, so its id stays valid. In co-op it has to be filled again
  // before Step_0 sees an active game, or the exhaustion test succeeds at once.
  c.call(fn::ds_list_clear, {c[gv::coop_lives]});
}

// The level title: the current level's name in the lower part of view 0.
void code::pvl_Object_obj_globalvars_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::draw_level_title]) return;
  // In these rooms the title is only left undrawn; Step_0 goes on fading it and clears the flag as
  // usual.
  for (int32_t r : {21, 38, 51, 53, 64})
    if (RoomIs(c, r)) return;
  const pvl::Value mode = c[gv::global_blend_mode];
  const bool subtract = mode == pvl::Value(3);
  c.call(fn::draw_set_alpha, {c[iv::alpha_title]});
  if (subtract) {
    // In subtractive mode the player's colour would be taken away from the picture instead of
    // shown, so the text gets a fixed colour and normal blending.
    c.call(fn::draw_set_colour, {Rgb(206, 36, 86)});
    c.call(fn::draw_set_blend_mode, {0});
  } else {
    c.call(fn::draw_set_colour, {c[gv::player1Color]});
  }
  if (c.call(fn::instance_exists, {obj::obj_languages}))
    c[iv::font_42] = c.of(obj::obj_languages, iv::font_42).Get();
  else
    c[iv::font_42] = fnt::font_9;
  c.call(fn::draw_set_font, {c[iv::font_42]});
  c.call(fn::draw_set_halign, {1});
  if (c[gv::current_chapter] > pvl::Value(0)) {
    // Centred text needs the middle of the view; the height is four fifths down. A view of 1280 by
    // 720 at the origin gives 640, 576.
    const pvl::Value x = c.at(bv::view_xview, 0).Get() + c.at(bv::view_wview, 0).Get() * 0.5;
    const pvl::Value y = c.at(bv::view_yview, 0).Get() + c.at(bv::view_hview, 0).Get() * 0.8;
    const int32_t row = c[gv::current_chapter].Get().Int(), column = c[gv::current_level].Get().Int();
    const pvl::Value name = c[iv::level_description][Cell(row, column)];
    // The scale undoes the stretch from view to window: a 1280-wide view in a 1920-wide window
    // gives about 0.67, so the text keeps the same size on screen at any zoom.
    c.call(fn::draw_text_transformed, {x, y, name, c.at(bv::view_wview, 0).Get() / c[gv::game_window_width],
                                       c.at(bv::view_hview, 0).Get() / c[gv::game_window_height], 0});
  }
  if (subtract) c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// The black cover of the blackout, over everything.
void code::pvl_Object_obj_globalvars_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Testing for more than 0 also skips the small negative values that the fade can leave for a
  // moment.
  if (c[iv::bo_alpha] > pvl::Value(0)) DrawBlackCover(c);
}
