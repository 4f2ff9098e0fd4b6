// The controllers of the special levels and the start flourish: the paint-all room's controller
// (complete once no unpainted wall is left), the big-snake boss that closes the first chapter and
// unlocks the second, the who-am-I level's controller and the zoom that ends the boss, and the four
// random sounds that follow a completed level, each on an emitter that follows the first body.
#include <cmath>
#include <cstdint>
#include <utility>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "levels/special_steps.h"
#include "levels/achievements.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

using pvl::Value;
using namespace special;

constexpr int32_t kFace1 = 32769, kFace2 = 32770, kFace3 = 32771, kEnter = 13, kEscape = 27, kKeyR = 82;
constexpr int32_t kWhite = 16777215, kRed = 255, kBlack = 0, kFont9 = 9;
constexpr int32_t kSoundBoss = 64, kSoundSnakes = 66;
constexpr int32_t kRoomAfterBossDeath = 36, kRoomAfterZoom = 37, kRoomRooster = 64, kRoomFirst = 1;

// The countdown tick of a controller: while it counts it counts down and comes again after
// `interval`; once it is at 0 play is on, whatever the state is then, also at the tick after the last
// count, which finds a death or a completion reached in between.
void CountdownTick(pvl::Ctx& c, const Value& interval) {
  // With a counter of 3 and a first alarm of 1, the ticks at steps 1, 61 and 121 count to 2, 1 and
  // 0 for an interval of 60. Play starts on the third tick, which still arms one more.
  if (c[iv::counter] > 0) {
    c[iv::counter] -= 1;
    c.at(bv::alarm, 2) = interval;
  }
  if (c[iv::counter] == 0) c[gv::gameState] = "active";
}

// An overlay made once for each time the state is entered, not in every frame it lasts.
void OverlayOnce(pvl::Ctx& c, const char* state, int32_t object) {
  if (!StateIs(c, state)) return;
  // The colour is set before the early return because it is needed in each frame of the state,
  // while the object below is made just once.
  c.call(fn::draw_set_colour, {kWhite});
  // The name of the last state shown is the latch. Draw calls this every frame, so without it a
  // new overlay would be created per frame.
  if (c[iv::overlay] == state) return;
  c[iv::overlay] = state;
  c.call(fn::instance_create, {c.x(), c.y(), object});
}

}  // namespace

// ---- obj_control_paintAllSurfaces ----

void code::pvl_Object_obj_control_paintAllSurfaces_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::counter] = 3;
  c.at(bv::alarm, 2) = 1;
  // Taken at Create and renewed at the end of each Step, so the completion test works on this copy
  // and not on the live global.
  c[iv::totalObjects] = c[gv::totalUnpaintedObjects];
  c[gv::gameState] = "pause";
  c[iv::triggerEndSound] = 0;
  c[iv::overlay] = "";
  c[bv::background_colour] = c[gv::bgColor];
}

void code::pvl_Object_obj_control_paintAllSurfaces_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The interval is a fixed 60 steps and does not follow room_speed, unlike the countdown of
  // obj_whoami.
  CountdownTick(c, 60);
}

// The completion reads the wall count of the step before, so it comes a step after the last wall.
void code::pvl_Object_obj_control_paintAllSurfaces_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // A held button is enough here, so face 1 already down at the moment of death restarts at once.
  if (StateIs(c, "dead") && c.call(fn::gamepad_button_check, {0, kFace1})) {
    DestroyAll(c, obj::obj_projectile);
    c.call(fn::room_restart);
  }
  // In the level editor's room the shell's Step comes after this one and puts the game back to
  // playing before the body moves and before anything is drawn.
  if (c[iv::totalObjects] < 1 && !StateIs(c, "dead")) {
    c[gv::gameState] = "complete";
    if (c.call(fn::gamepad_button_check, {0, kFace1})) {
      // room_next gives -1 for the last room; going on from there leads back to the first room
      // instead of failing.
      if (c.call(fn::room_next, {c[bv::room]}) != -1)
        c.call(fn::room_goto_next);
      else
        c.call(fn::room_goto, {c[bv::room_first]});
    }
    // The state is set to "complete" again in each step, so this flag keeps the three sounds,
    // started together, to a single time.
    if (c[iv::triggerEndSound] == 0) {
      c[iv::triggerEndSound] = 1;
      for (int32_t sound : {22, 23, 24}) c.call(fn::audio_play_sound, {sound, 5, false});
    }
  }
  c[iv::totalObjects] = c[gv::totalUnpaintedObjects];
}

// 82 is the key code that kKeyR holds: the R key restarts the current room, in whatever state the
// game is.
void code::pvl_Object_obj_control_paintAllSurfaces_Keyboard_82(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::action_current_room);
}

void code::pvl_Object_obj_control_paintAllSurfaces_Keyboard_78(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The test keeps the last room from asking for a room after it; the handler for the previous
  // room guards the first one in the same way.
  if (c.call(fn::action_if_next_room)) c.call(fn::action_next_room);
}

void code::pvl_Object_obj_control_paintAllSurfaces_Keyboard_66(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c.call(fn::action_if_previous_room)) c.call(fn::action_previous_room);
}

void code::pvl_Object_obj_control_paintAllSurfaces_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::counter] > 0) c.call(fn::draw_set_colour, {kWhite});
  if (c[iv::counter] < 1) {
    c.call(fn::action_font, {kFont9, 0});
    c.call(fn::draw_set_colour, {kWhite});
  }
  // Step has settled the state before Draw runs, so an overlay is created in the same frame in
  // which the level ends.
  OverlayOnce(c, "complete", obj::obj_pressA);
  OverlayOnce(c, "dead", obj::obj_youDied);
}

// ---- obj_big_shmupsnake_controller ----

void code::pvl_Object_obj_big_shmupsnake_controller_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_play_sound, {kSoundBoss, 50, false});
  // The snakes come 0.4 seconds after the room opens. Until then snakes_spawned stays 0, which
  // keeps Step from taking a room without snakes for a victory.
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.4;
  c[iv::snakes_spawned] = 0;
  c[iv::whoami] = 0;
  c[gv::gameState] = "active";
  c[iv::dead] = 0;
  c[gv::g_room_type] = 3;
  c.with(obj::obj_globalvars, [](pvl::Ctx& globals) { globals.script(code::pvl_Script_color_palettes); });
}

void code::pvl_Object_obj_big_shmupsnake_controller_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Both snakes start 100 outside the room, one at the left and one at the top, somewhere in the
  // middle half of the edge: for a room_height of 1080 the left one enters between 270 and 810.
  const Value left = c.call(fn::instance_create,
                            {-100, c[bv::room_height] * c.call(fn::random_range, {0.25, 0.75}), obj::obj_shmupsnake});
  // These values are set after the snake's Create has run and so replace its own. The second snake
  // keeps what its Create gave it.
  c.with(left, [](pvl::Ctx& snake) {
    snake[iv::bodylength] = 30;
    snake[iv::line_width] = 1;
    snake[iv::stepdelay] = 10;
  });
  c.call(fn::instance_create, {c[bv::room_width] * c.call(fn::random_range, {0.25, 0.75}), -100, obj::obj_shmupsnake});
  // Set only after both snakes exist, since from here on their absence means that the boss is
  // beaten.
  c[iv::snakes_spawned] = 1;
  c.call(fn::audio_play_sound, {kSoundSnakes, 50, false});
}

void code::pvl_Object_obj_big_shmupsnake_controller_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // whoami makes the victory a single event: the snakes stay gone in the steps that follow, and
  // without the flag the rewards and the next object would come again each time.
  if (c[iv::snakes_spawned] == 1 && !c.call(fn::instance_exists, {obj::obj_shmupsnake}) && c[iv::whoami] == 0) {
    // This block must come before current_chapter and current_level are moved on below; otherwise
    // the time would be stored under the level that comes next.
    c.with(obj::obj_level_controller, [](pvl::Ctx& level) {
      level[iv::g_current_chapter] = level[gv::current_chapter];
      level[iv::g_current_level] = level[gv::current_level];
      const Value time = level[iv::current_level_timer] / 60;
      const GlobalSlot table = level[gv::hard_mode] ? gv::best_time_ngp : gv::best_time;
      // The table is addressed by one flat index, the row times the stride plus the column:
      // chapter 1, level 14 is ARRAY_ROW_STRIDE + 14.
      const int32_t cell =
          level[iv::g_current_chapter].Get().Int() * ARRAY_ROW_STRIDE + level[iv::g_current_level].Get().Int();
      const Value stored = level[table].Get().At(cell);
      // A stored 0 means no time yet, so a first time is taken as it is. After that only a faster
      // one replaces it: with 95 stored, 90 is written and 100 is not.
      if (stored == 0 || time < stored) level[table][cell] = time;
    });
    c[iv::whoami] = 1;
    c[gv::chapter2_unlocked] = 1;
    c[gv::current_chapter] = 2;
    c[gv::current_level] = 1;
    if (c.call(fn::instance_exists, {obj::obj_projectile_controller}))
      c.of(obj::obj_projectile_controller, iv::active) = 0;
    DestroyAll(c, obj::obj_projectile);
    // Copied after the position was moved to chapter 2, so the last played place is the new
    // chapter and not the boss just beaten.
    c[gv::last_chapter] = c[gv::current_chapter];
    c[gv::last_level] = c[gv::current_level];
    // In time mode the run ends here with the prompt. Otherwise obj_control_whoami takes over,
    // which zooms in and changes the room itself.
    if (c[gv::time_mode]) {
      c[gv::gameState] = "complete";
      c.call(fn::instance_create, {0, 0, obj::obj_pressA});
    } else {
      c.call(fn::instance_create, {c.x(), c.y(), obj::obj_control_whoami});
    }
    DestroyAll(c, obj::obj_turret_parent);
    if (Console(c) && c[gv::no_trophy] == 0) achievements::UnlockTrophy(c, achievements::AchievementId::kChapter1);
    if (c[gv::no_trophy] == 0) achievements::Award(c, achievements::AchievementId::kChapter1);
  }
  if (StateIs(c, "dead")) {
    // In time mode this controller does not react to the buttons after a death; the overlay and
    // the sound below come in both modes.
    if (!c[gv::time_mode] &&
        (c.call(fn::gamepad_button_check, {0, kFace1}) || c.call(fn::keyboard_check_pressed, {kEnter}) ||
         c.call(fn::gamepad_button_check_pressed, {0, kFace3}))) {
      DestroyAll(c, obj::obj_projectile);
      // Deactivated instances are brought back before the room is left. The way on is a fixed
      // room, not a restart of this one.
      c.call(fn::instance_activate_all);
      c.call(fn::room_goto, {kRoomAfterBossDeath});
    }
    // dead is set at the end of the block, so the shake, the overlay and the death sound come once
    // per death.
    if (c[iv::dead] == 0) {
      Shake(c);
      c.call(fn::instance_create, {c.x(), c.y(), obj::obj_youDied});
      c[iv::dead] = 1;
      DeathSound(c);
    }
  }
}

// ---- obj_whoami ----

void code::pvl_Object_obj_whoami_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The first tick comes after one step and the others a second apart, so 18 counts take about 17
  // seconds before play begins.
  c[iv::counter] = 18;
  c[iv::timer] = 0;
  c.at(bv::alarm, 2) = 1;
  // Paint and enemies are one sum, so the level ends only when both are used up. Step renews it at
  // its end and tests it only while active, so an early count taken here cannot end the level.
  c[iv::totalObjects] = c[gv::totalUnpaintedObjects] + c[gv::totalEnemies];
  c[iv::startDelay] = 1;
  c[gv::gameState] = "pause";
  c[bv::background_colour] = kRed;
  c[iv::dead] = 0;
  c[iv::shake] = 0;
  c[iv::alpha] = 0;
  const int32_t sounds[] = {25, 26, 27, 28, 29, 31, 32};
  // The list length 7 is repeated in Alarm 1 as the range of the random index; the two have to
  // change together.
  for (int32_t k = 0; k < 7; ++k) c[iv::sound_str][k] = sounds[k];
  c[iv::ghost_face] = 0;
}

// The count-down, a tick a second. Nothing here arms the ambient sound of Alarm 1.
void code::pvl_Object_obj_whoami_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  CountdownTick(c, c[bv::room_speed]);
  if (c[iv::counter] == 0) c[iv::startDelay] = 0;
}

void code::pvl_Object_obj_whoami_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // random(7) stays below 7, so the index runs from 0 to 6. Once this alarm has been armed, it
  // arms itself again every five seconds.
  c.call(fn::audio_play_sound, {c[iv::sound_str][c.call(fn::random, {7}).Int()], 20, false});
  c.at(bv::alarm, 1) = c[bv::room_speed] * 5;
}

void code::pvl_Object_obj_whoami_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (StateIs(c, "dead")) {
    if (c.call(fn::gamepad_button_check, {0, kFace1}) || c.call(fn::keyboard_check_pressed, {kEnter})) {
      DestroyAll(c, obj::obj_projectile);
      c.call(fn::room_restart);
      c.call(fn::keyboard_key_press, {kKeyR});
    }
    if (c.call(fn::gamepad_button_check, {0, kFace2}) || c.call(fn::keyboard_check_pressed, {kEscape})) {
      DestroyAll(c, obj::obj_projectile);
      c.call(fn::room_restart);
    }
    if (c[iv::dead] == 0) {
      Shake(c);
      c.call(fn::instance_create, {c.x(), c.y(), obj::obj_youDied});
      // The flash belongs in the middle of the wall, half the sprite's width and height from its
      // position. The round walls below use their position directly as the centre.
      c.with(obj::obj_wall, [](pvl::Ctx& wall) {
        const Value flash = wall.call(
            fn::instance_create,
            {wall.x() + wall[bv::sprite_width] / 2, wall.y() + wall[bv::sprite_height] / 2, obj::obj_flashWall});
        wall.of(flash, iv::growMax) = 6;
      });
      const std::pair<int32_t, int32_t> rounds[] = {{obj::obj_circWall64, 32}, {obj::obj_circWall128, 64}};
      for (const auto& [object, size] : rounds) {
        // The size is copied under its own name because a structured binding cannot be captured
        // plainly before C++20. It is 32 for obj_circWall64 and 64 for obj_circWall128, half the
        // number in the name.
        c.with(object, [size = size](pvl::Ctx& wall) {
          const Value flash = wall.call(fn::instance_create, {wall.x(), wall.y(), obj::obj_flashCircle});
          wall.with(flash, [&](pvl::Ctx& f) {
            // A lower depth is drawn later, so the flash lies over objects with a greater depth.
            f[bv::depth] = -20;
            f[iv::size] = size;
            f[iv::growRate] = 1;
            f[iv::growMax] = 21;
          });
        });
      }
      c[iv::dead] = 1;
      DeathSound(c);
    }
  }
  // The walls leave the end of a special level to its controller's count of what is left: the level
  // is done once nothing is left to paint or kill while it is played.
  if (StateIs(c, "active") && c[iv::totalObjects] < 1) c[gv::gameState] = "complete";
  // This follows the test that sets "complete", so the shake and the prompt come in that same
  // step; shake then holds them back for the rest of the state.
  if (StateIs(c, "complete") && c[iv::shake] == 0) {
    Shake(c);
    c.call(fn::instance_create, {c.x(), c.y(), obj::obj_pressA});
    c[iv::shake] = 1;
  }
  // Read last, so the completion test above sees the count of the step before and the level ends
  // one step after the last wall or enemy is gone.
  c[iv::totalObjects] = c[gv::totalUnpaintedObjects] + c[gv::totalEnemies];
}

void code::pvl_Object_obj_whoami_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_halign, {1});
  c.call(fn::draw_set_blend_mode, {0});
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  c.call(fn::draw_set_blend_mode, {1});
  if (c[iv::counter] > 0) c.call(fn::draw_set_colour, {kWhite});
  if (c[iv::counter] < 1) {
    c.call(fn::draw_set_font, {kFont9});
    c.call(fn::draw_set_colour, {kWhite});
    if (StateIs(c, "active")) {
      // Each draw adds the length of one step in seconds, so the timer counts seconds of play; the
      // pause and the countdown are left out.
      c[iv::timer] += Value(1) / c[bv::room_speed];
      if (c[iv::timer] >= c[bv::room_speed] * 50) c[iv::timer] = c[bv::room_speed] * 5;
    }
  }
  if (StateIs(c, "complete")) {
    c.call(fn::draw_set_halign, {1});
    c.call(fn::draw_set_colour, {c[gv::player1Color]});
    c.call(fn::draw_set_alpha, {c[iv::alpha]});
    // From 0 it takes 200 draws at 0.005 to reach full alpha, a bit over three seconds at 60 a
    // second.
    c[iv::alpha] += 0.005;
    c.call(fn::draw_set_colour, {kWhite});
  }
  if (StateIs(c, "dead")) c.call(fn::draw_set_colour, {kWhite});
}

void code::pvl_Object_obj_whoami_Other_5(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

// ---- obj_control_whoami: the view closes in on one point, then a disc fades in and the room changes ----

void code::pvl_Object_obj_control_whoami_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::count] = 0;
  c[iv::zoom_multiplier] = 3;
  c[iv::zoom_multiplier_max] = 27;
  // The factors 0.08 and 0.045 stand in the same ratio as 1920 to 1080, so the view keeps its
  // shape while it shrinks. A multiplier of 3 takes 0.24 off the width per step and 0.135 off the
  // height.
  c[iv::width_growth] = c[iv::zoom_multiplier] * 0.08;
  c[iv::height_growth] = c[iv::zoom_multiplier] * 0.045;
  c[iv::wv] = 1920;
  c[iv::hv] = 1080;
  c[iv::xv] = 0;
  c[iv::yv] = 0;
  c[iv::active] = 0;
  c[iv::zoom_delay_time] = c[bv::room_speed] * 0.25;
  c[iv::timer] = 0;
  c[iv::bg_active] = 0;
  c[iv::alpha] = 0;
  c.at(bv::alarm, 0) = c[iv::zoom_delay_time];
}

// Until this fires, a quarter of a second after Create, Step counts but leaves the view alone.
void code::pvl_Object_obj_control_whoami_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::active] = 1;
}

void code::pvl_Object_obj_control_whoami_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The room in which the zoom ran decides where it leads: from kRoomRooster to kRoomFirst, from
  // another room to kRoomAfterZoom.
  c.call(fn::room_goto, {c[bv::room] == kRoomRooster ? kRoomFirst : kRoomAfterZoom});
}

void code::pvl_Object_obj_control_whoami_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::count] += 1;
  // Both bounds are whole multiples of room_speed, so the reset does not disturb the once-a-second
  // test below: at 60 the count goes from 900 to 240, and both divide by 60.
  if (c[iv::count] >= c[bv::room_speed] * 15) c[iv::count] = c[bv::room_speed] * 4;
  if (c.at(bv::view_wview, 0) > 1) {
    if (c[iv::active]) {
      c[iv::width_growth] = c[iv::zoom_multiplier] * 0.08;
      c[iv::height_growth] = c[iv::zoom_multiplier] * 0.045;
      // The zoom speeds up each second, with multipliers of 3, 9, 15 and so on. The growth was
      // worked out above, so a raise takes effect in the next step.
      if (std::fmod(c[iv::count].Real(), c[bv::room_speed].Real()) == 0) c[iv::zoom_multiplier] += 6;
      // The view gets the size before this step's reduction. The shrinking ends once the written
      // width is 1 or less, as the outer test reads the view itself and not wv.
      c.at(bv::view_wview, 0) = c[iv::wv];
      c.at(bv::view_hview, 0) = c[iv::hv];
      c[iv::wv] -= c[iv::width_growth];
      c[iv::hv] -= c[iv::height_growth];
      c[iv::xv] += c[iv::width_growth] / 2;
      c[iv::yv] += c[iv::height_growth] / 2;
    }
  } else if (c[iv::bg_active] == 0) {
    // bg_active lets the alarm be armed once. Set anew in each step, it would never run out and
    // the room would not change.
    c.at(bv::alarm, 1) = c[bv::room_speed] * 4;
    c[iv::bg_active] = 1;
  }
  // The fade takes the same four seconds as the alarm: at a room_speed of 60 each step adds 1/240,
  // so the disc is fully black about when the room changes.
  if (c[iv::bg_active]) c[iv::alpha] += Value(1) / (c[bv::room_speed] * 4);
}

void code::pvl_Object_obj_control_whoami_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[iv::bg_active]) return;
  const Value px = c.of(obj::obj_player, bv::x), py = c.of(obj::obj_player, bv::y);
  c.call(fn::draw_set_blend_mode, {0});
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  c.call(fn::draw_set_alpha, {1});
  // The disc in the player's colour is solid from the start. The black one has twice its radius
  // and fades in over it, so in the end it covers the coloured disc entirely.
  c.call(fn::draw_circle, {px, py, 100, false});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {kBlack});
  c.call(fn::draw_circle, {px, py, 200, false});
  c.call(fn::draw_set_blend_mode, {1});
}

// ---- obj_start_sound ----

namespace {

// The two arrays belong together by index: Step gives the emitter at k the pitch at k, so their
// order and length must match.
const InstanceSlot kStartEmitters[4] = {iv::s_emit1, iv::s_emit2, iv::s_emit3, iv::s_emit4};
const InstanceSlot kStartPitches[4] = {iv::pitch1, iv::pitch2, iv::pitch3, iv::pitch4};

void FreeStartEmitters(pvl::Ctx& c) {
  for (InstanceSlot s : kStartEmitters) {
    // Skips an emitter that was not made yet or is already freed. The -1 written below makes a
    // second call harmless, whether it comes from the Destroy event or from the end of the room.
    if (c[s].Get().IsUndefined() || c[s] < 0) continue;
    if (c.call(fn::audio_emitter_exists, {c[s]})) c.call(fn::audio_emitter_free, {c[s]});
    c[s] = -1;
  }
}

// One sound of a list, each element equally likely, on an emitter.
void PlayFrom(pvl::Ctx& c, InstanceSlot emitter, InstanceSlot list, int32_t n) {
  // n has to be the length of the list, since the random index runs from 0 to n - 1. The sound
  // plays once, without looping.
  c.call(fn::audio_play_sound_on, {c[emitter], c[list][c.call(fn::random, {n}).Int()], false, 10});
}

}  // namespace

void code::pvl_Object_obj_start_sound_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const int32_t snd[] = {50, 51, 52, 53}, face3[] = {19, 20, 21, 22, 23, 24}, face4[] = {25, 26, 27, 28, 29};
  // The lengths 4, 6 and 5 come back as the counts that the alarms hand to PlayFrom; a longer list
  // needs both places changed.
  for (int32_t k = 0; k < 4; ++k) c[iv::snd][k] = snd[k];
  for (int32_t k = 0; k < 6; ++k) c[iv::snd_face3][k] = face3[k];
  for (int32_t k = 0; k < 5; ++k) c[iv::snd_face4][k] = face4[k];
  for (InstanceSlot s : kStartEmitters) c[s] = c.call(fn::audio_emitter_create);
  for (InstanceSlot s : kStartPitches) c[s] = 1;
  const Value rs = c[bv::room_speed];
  // The sounds start at 2, 2.4, 2.6 and 3 seconds, one per emitter, so they overlap. Alarm 1 comes
  // at 8 seconds and leaves the last one five seconds to play, because freeing an emitter stops
  // what plays on it.
  c.at(bv::alarm, 0) = rs * 2;
  c.at(bv::alarm, 2) = rs * 2.4;
  c.at(bv::alarm, 3) = rs * 2.6;
  c.at(bv::alarm, 4) = rs * 3;
  c.at(bv::alarm, 1) = rs * 8;
}

void code::pvl_Object_obj_start_sound_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlayFrom(c, iv::s_emit1, iv::snd, 4);
}

void code::pvl_Object_obj_start_sound_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlayFrom(c, iv::s_emit2, iv::snd, 4);
}

void code::pvl_Object_obj_start_sound_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlayFrom(c, iv::s_emit3, iv::snd_face3, 6);
}

void code::pvl_Object_obj_start_sound_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PlayFrom(c, iv::s_emit4, iv::snd_face4, 5);
}

// Ends the object after its last sound; the emitters are freed by the Destroy event that this sets
// off.
void code::pvl_Object_obj_start_sound_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_start_sound_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Without a player the emitters stay where they last were, and the sounds play on from there.
  if (c.call(fn::instance_exists, {obj::obj_player})) {
    const Value px = c.of(obj::obj_player, bv::x), py = c.of(obj::obj_player, bv::y);
    for (InstanceSlot s : kStartEmitters) c.call(fn::audio_emitter_position, {c[s], px, py, 0});
  }
  // Set in every step, with or without a player, so a change to one of the pitch variables is
  // heard from the next step on.
  for (int32_t k = 0; k < 4; ++k) c.call(fn::audio_emitter_pitch, {c[kStartEmitters[k]], c[kStartPitches[k]]});
}

void code::pvl_Object_obj_start_sound_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeStartEmitters(c);
}

// The usual room change comes before the eight seconds are over and runs no Destroy event.
void code::pvl_Object_obj_start_sound_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeStartEmitters(c);
}
