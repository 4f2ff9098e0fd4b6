// The rooster level: its controller, which scatters dormant circle enemies over the view, wakes one a
// second and completes once every enemy they released has died; the circle enemy, a spinning ring
// drawn from a path of its own that releases a real enemy when its alarm fires; and the persistent
// death control that makes every replay after a death start waking the circles at once.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "levels/special_steps.h"
#include "levels/ring_path.h"
#include "levels/achievements.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

using pvl::Value;
using namespace special;

// The circle enemy tells rooms apart by these numbers: in kRoomCircles it takes a fixed radius and
// releases nothing, in kRoomRooster it wraps at the view's edges and is drawn opaque.
constexpr int32_t kRoomRooster = 64, kRoomRoosterAfter = 1, kRoomCircles = 52;
constexpr int32_t kFace1 = 32769, kFace2 = 32770, kFace3 = 32771, kEnter = 13;
constexpr int32_t kSubtractive = 3, kWhite = 16777215, kRed = 255;
constexpr int32_t kSoundNormal1 = 83, kSoundNormal2 = 84, kSoundHundred = 123;
// The circles that release a turtle instead of the default enemy.
constexpr int32_t kTurtleCircles[] = {70, 51, 25, 10};

bool InRoom(pvl::Ctx& c, int32_t room) { return c[bv::room] == room; }

using achievements::AchievementId;
using achievements::Award;
using achievements::UnlockTrophy;

// The ring's path goes with its owner: on destruction and at the end of the room.
void FreePath(pvl::Ctx& c) {
  // The undefined test comes first, for an owner whose path was not yet made. A freed path is
  // marked by -1, so a Destroy followed by the end of the room deletes it once and the second call
  // does nothing.
  if (c[iv::path].Get().IsUndefined() || c[iv::path] < 0) return;
  if (c.call(fn::path_exists, {c[iv::path]})) c.call(fn::path_delete, {c[iv::path]});
  c[iv::path] = -1;
}

// A confirming press on the completion screen: face 3, Enter or face 1.
bool Confirmed(pvl::Ctx& c) {
  return c.call(fn::gamepad_button_check_pressed, {0, kFace3}) || c.call(fn::keyboard_check_pressed, {kEnter}) ||
         c.call(fn::gamepad_button_check_pressed, {0, kFace1});
}

// A sound started silent and faded in over `ms` milliseconds; its voice is kept.
void FadedIn(pvl::Ctx& c, InstanceSlot voice, int32_t sound, int32_t priority, double ms) {
  // The gain is set to 0 with no ramp before the ramp to 1 begins, so the sound does not start at
  // full volume. The kept voice, not the sound number, is what later gain changes need.
  c[voice] = c.call(fn::audio_play_sound, {sound, priority, false});
  c.call(fn::audio_sound_gain, {c[voice], 0, 0});
  c.call(fn::audio_sound_gain, {c[voice], 1, ms});
}

// The achievements of a normal completion, in order.
void NormalAchievements(pvl::Ctx& c) {
  const bool console = Console(c);
  const bool trophies = c[gv::no_trophy] == 0;
  if (console && trophies) UnlockTrophy(c, AchievementId::kSoftGame);
  Award(c, AchievementId::kSoftGame);
  // A dmg of 0 is the no-damage rule, under which Create places 40 circles. It earns kCircle on
  // top of kSoftGame, and the trophy calls also need a console.
  const bool unhurt = c[gv::dmg] == 0;
  if (console && unhurt) {
    if (trophies) UnlockTrophy(c, AchievementId::kSoftGame);
    UnlockTrophy(c, AchievementId::kCircle);
    c.at(bv::alarm, 1) = 10;
  }
  if (unhurt) {
    if (trophies) Award(c, AchievementId::kSoftGame);
    Award(c, AchievementId::kCircle);
    c.at(bv::alarm, 1) = 10;
  }
}

// Step calls this once no enemy is left. The hundred-enemy variant goes straight to "complete";
// the normal one clears the projectiles, then shows the time mode's prompt or brings in the camera
// object with two sounds, and grants the achievements. Both end in the shared completion script.
void Complete(pvl::Ctx& c) {
  c[iv::timer_active] = 0;
  if (c[gv::rooster100]) {
    // In this variant iv::dead stays 0, so Step comes here again while the enemy count is at 0.
    // The state test keeps the sound and the track change to the first pass, which is why the
    // state is set after it.
    if (!StateIs(c, "complete")) {
      FadedIn(c, iv::bottles, kSoundHundred, 10, 10000);
      c.script(code::pvl_Script_music_change_track, {c[gv::music_track][3], 8000, 1, 0});
    }
    c[gv::gameState] = "complete";
  } else {
    // Here dead means that the level is over: Step calls Complete only while it is 0, so the
    // sounds, the created objects and the achievements come once.
    c[iv::dead] = 1;
    if (c.call(fn::instance_exists, {obj::obj_projectile_controller}))
      c.of(obj::obj_projectile_controller, iv::active) = 0;
    if (c.call(fn::instance_exists, {obj::obj_projectileParent})) DestroyAll(c, obj::obj_projectileParent);
    if (c[gv::time_mode]) {
      c.call(fn::instance_create, {0, 0, obj::obj_pressA});
      c[gv::gameState] = "complete";
    } else {
      c.call(fn::instance_create, {0, 0, obj::obj_camera_rooster_1280to1920});
      FadedIn(c, iv::audio, kSoundNormal1, 0, 4000);
      FadedIn(c, iv::audio2, kSoundNormal2, 0, 4000);
    }
    NormalAchievements(c);
  }
  c.script(code::pvl_Script_level_controller_complete_controller);
}

}  // namespace

// ---- obj_control_rooster ----

void code::pvl_Object_obj_control_rooster_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The blend mode is drawing state that outlives this event; the room end event sets it back to
  // global_blend_mode.
  c.call(fn::draw_set_blend_mode, {kSubtractive});
  c[iv::bottles] = 0;
  c[iv::current_level_timer] = 0;
  c[iv::timer_active] = 1;
  c[iv::next_stage] = 0;
  c[gv::gameState] = "pause";
  // Alarm 2 ends the opening pause after one second. The same alarm later leaves the room, and the
  // state tells its handler which of the two is meant.
  c.at(bv::alarm, 2) = c[bv::room_speed];
  c[bv::background_colour] = kRed;
  c[iv::dead] = 0;
  c[iv::shake] = 0;
  c[iv::enemyMax] = 50;
  if (c[gv::rooster100]) {
    c[iv::enemyMax] = 100;
    c[gv::current_chapter] = 0;
    c[gv::current_level] = 0;
  }
  // The no-damage rule comes last, so it holds in the hundred-enemy variant too.
  if (c[gv::dmg] == 0) c[iv::enemyMax] = 40;
  c[iv::enemyCount] = 0;
  // Step completes the level when this is at 0 or below. It starts at the full enemyMax, so
  // circles still dormant count as enemies left: 50 normally, 100 with rooster100, 40 when dmg is
  // 0.
  c[iv::total_rooster_enemies] = c[iv::enemyMax];
  const Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
  const Value vw = c.at(bv::view_wview, 0), vh = c.at(bv::view_hview, 0);
  const int32_t count = c[iv::enemyMax].Get().Int();
  for (int32_t i = 0; i < count; ++i) {
    c[iv::i] = i;
    const Value x = c.call(fn::random_range, {vx, vx + vw});
    const Value y = c.call(fn::random_range, {vy, vy + vh});
    const Value circle = c.call(fn::instance_create, {x, y, obj::obj_circleEnemy});
    c[iv::enemies][i] = circle;
    // The listed indices count only if the circle exists: with 40 or 50 circles just 10 and 25
    // become turtles, with 100 all four do. The circle's Create has already run by now, so its
    // enemy list is filled and the choice made there is replaced.
    for (int32_t turtle : kTurtleCircles) {
      if (i != turtle) continue;
      c.with(circle, [](pvl::Ctx& ring) { ring[iv::enemyChoice] = ring[iv::enemy][2]; });
    }
  }
  // The first wake comes after one step in time mode and after five seconds otherwise. A woken
  // circle needs five more seconds to release its enemy, so the first one appears after about five
  // or ten seconds.
  c.at(bv::alarm, 0) = c[gv::time_mode] ? Value(1) : c[bv::room_speed] * 5;
  c.with(obj::obj_bgCircles, [](pvl::Ctx& circle) { circle[bv::visible] = false; });
}

// One circle woken a second; once all are, the tick only counts.
void code::pvl_Object_obj_control_rooster_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::enemyCount] < c[iv::enemyMax]) {
    const Value circle = c[iv::enemies][c[iv::enemyCount].Get()];
    const Value wake = c[bv::room_speed] * 5;
    // Inside the with block the alarm is the circle's own, not the controller's. With 50 circles
    // the last is woken 49 seconds after the first and releases its enemy five seconds later.
    c.with(circle, [&](pvl::Ctx& ring) {
      ring[iv::cued] = 1;
      ring.at(bv::alarm, 0) = wake;
    });
  }
  c[iv::enemyCount] += 1;
  c.at(bv::alarm, 0) = c[bv::room_speed];
}

// Armed by NormalAchievements ten steps after a completion without damage; it grants kCircle once
// more, whatever no_trophy holds.
void code::pvl_Object_obj_control_rooster_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (Console(c)) UnlockTrophy(c, AchievementId::kCircle);
  Award(c, AchievementId::kCircle);
}

// From "pause" this starts play, a second after Create. In another state it is the delayed exit
// that Step arms once the completion screen is confirmed.
void code::pvl_Object_obj_control_rooster_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (StateIs(c, "pause"))
    c[gv::gameState] = "active";
  else
    c.call(fn::room_goto, {kRoomRoosterAfter});
}

// The order within a step matters: death first, then the clock, then the test for completion, and
// last the completion screen, which can so react in the very step in which Complete sets the
// state.
void code::pvl_Object_obj_control_rooster_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (StateIs(c, "dead")) {
    // The restart makes this controller anew and loses its variables, so the death is noted in the
    // persistent death control, which shortens the wait of the next run.
    c.of(obj::obj_rooster_death_control, iv::dead) = 1;
    if (c.call(fn::gamepad_button_check, {0, kFace1}) || c.call(fn::keyboard_check_pressed, {kEnter})) {
      DestroyAll(c, obj::obj_projectile);
      c.call(fn::room_restart);
    }
    if (c.call(fn::gamepad_button_check, {0, kFace2})) {
      DestroyAll(c, obj::obj_projectile);
      c.call(fn::room_restart);
    }
    // The state stays "dead" over many steps; the flag limits the shake and the overlay to the
    // first of them.
    if (c[iv::dead] == 0) {
      Shake(c);
      c.call(fn::instance_create, {c.x(), c.y(), obj::obj_youDied});
      c[iv::dead] = 1;
    }
  }
  // The clock runs only during play and stops at a cap: at a room_speed of 60 the limit is 72000,
  // which the time display divides by 60 and shows as 1200.
  if (StateIs(c, "active") && c[iv::timer_active] == 1 && c[iv::current_level_timer] < c[bv::room_speed] * 60 * 20)
    c[iv::current_level_timer] += c[bv::room_speed] * c[gv::dt_steady];
  if (c[iv::total_rooster_enemies] <= 0 && !StateIs(c, "pause") && !StateIs(c, "dead") && c[iv::dead] == 0) Complete(c);
  if (StateIs(c, "complete")) {
    if (c[iv::shake] == 0) {
      Shake(c);
      c[iv::shake] = 1;
    }
    // next_stage lets one press count. Without it each further press would set alarm 2 again and
    // put off the room change; the fifth of a second leaves time for the blackout flag to act.
    if (c[iv::next_stage] == 0 && Confirmed(c)) {
      c.at(bv::alarm, 2) = c[bv::room_speed] * 0.2;
      c.with(obj::obj_globalvars, [](pvl::Ctx& globals) { globals[iv::blackout] = 1; });
      c[iv::next_stage] = 1;
    }
    if (c[gv::time_mode] && c.call(fn::gamepad_button_check_pressed, {0, kFace3})) c.call(fn::room_restart);
  }
}

void code::pvl_Object_obj_control_rooster_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Undoes what Create changed for this room: the blend mode, then the hidden background circles.
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c.with(obj::obj_bgCircles, [](pvl::Ctx& circle) { circle[bv::visible] = true; });
  if (c.call(fn::audio_is_playing, {kSoundHundred})) c.call(fn::audio_sound_gain, {c[iv::bottles], 0, 5000});
}

// The level time in time mode, at the top left of the window.
void code::pvl_Object_obj_control_rooster_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c[gv::time_mode]) return;
  c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_22)});
  const Value w = c[gv::game_window_width], h = c[gv::game_window_height];
  const Value tx = w * 0.1, ty = h * 0.1;
  const Value text = c.call(fn::string, {c[iv::current_level_timer] / 60});
  // The dark bar is sized by a fixed sample text, so its width does not change as the digits of
  // the time do.
  const Value sw = c.call(fn::string_width, {"2000"});
  c.call(fn::draw_set_blend_mode, {0});
  c.call(fn::draw_set_alpha, {0.4});
  c.call(fn::draw_set_colour, {0});
  c.call(fn::draw_rectangle, {0, ty - 20, tx + sw + 50, ty + 20, false});
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {kWhite});
  c.call(fn::draw_set_halign, {0});
  c.call(fn::draw_set_valign, {1});
  // The position follows the window size in both cases, but the text is scaled only outside
  // fullscreen: a window 960 wide draws it at half width, 960 / 1920.
  if (c[gv::fullscreen_mode])
    c.call(fn::draw_text, {tx, ty, text});
  else
    c.call(fn::draw_text_transformed, {tx, ty, text, w / 1920, h / 1080, 0});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// ---- obj_rooster_death_control ----

void code::pvl_Object_obj_rooster_death_control_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::dead] = 0;
}

// At room start the controller's Create has already set its five-second alarm. Waiting one more
// step lets Alarm 0 here replace that value instead of being overwritten by it.
void code::pvl_Object_obj_rooster_death_control_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (InRoom(c, kRoomRooster))
    c.at(bv::alarm, 0) = 1;
  else
    c.call(fn::instance_destroy);
}

// A replay after a death wakes the circles from its first tick on.
void code::pvl_Object_obj_rooster_death_control_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // dead is not cleared after use, so once a death was noted, further replays in this room start
  // quickly too.
  if (c[iv::dead]) c.with(obj::obj_control_rooster, [](pvl::Ctx& rooster) { rooster.at(bv::alarm, 0) = 1; });
}

void code::pvl_Object_obj_rooster_death_control_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!InRoom(c, kRoomRooster)) c.call(fn::instance_destroy);
}

// ---- obj_circleEnemy ----

void code::pvl_Object_obj_circleEnemy_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::path] = c.call(fn::path_add);
  const Value path = c[iv::path];
  // The path stays open because AddPoints already repeats the first ring point at the end; closing
  // it would add a line back to the off-centre start point.
  c.call(fn::path_set_closed, {path, false});
  c[iv::len] = InRoom(c, kRoomCircles) ? Value(80) : c.call(fn::random_range, {10, 100});
  ring::AddPoints(c, path, c[iv::len].Real());
  c[iv::cued] = 0;
  c.call(fn::path_rotate, {path, c.call(fn::random, {360})});
  // hor_speed is only stored here and becomes the drift when the circle is cued. side_length
  // serves as the spin, in degrees per step.
  c[iv::hor_speed] = c.call(fn::random_range, {-0.3, 0.7});
  c[iv::side_length] = c.call(fn::random_range, {-1, 1});
  c[iv::alpha] = 0;
  c[iv::alphaGrow] = 0.00083333;
  c[iv::enemy][0] = obj::obj_orange_multi;
  c[iv::enemy][1] = obj::obj_circleBurst_multi;
  c[iv::enemy][2] = obj::obj_turtle_multi;
  c[iv::enemyChoice] = c[iv::enemy][0];
  c[iv::spitter_spawn] = 0;
  c[iv::spitter_ID] = 0;
}

// The released enemy belongs to no wall layer and arrives with a white flash and paint.
void code::pvl_Object_obj_circleEnemy_Alarm_0(CInstance* self, CInstance* other) {
  // Five seconds after the cue the circle is replaced by its enemy at the same spot. Destroying
  // the circle at the end runs its Destroy event, which frees the path.
  pvl::Ctx c(__func__, self, other);
  if (InRoom(c, kRoomCircles)) return;
  const Value enemy = c.call(fn::instance_create, {c.x(), c.y(), c[iv::enemyChoice]});
  c.of(enemy, iv::layerID) = 0;
  const Value particles = c[gv::numParticlePaint] * 4;
  c.with(enemy, [&](pvl::Ctx& e) {
    e[bv::visible] = true;
    const Value flash = e.call(fn::instance_create, {e.x(), e.y(), obj::obj_flashWall});
    e.of(flash, iv::size) = 30;
    e.of(flash, iv::cast_points) = kWhite;
    for (int32_t k = 0; Value(k) < particles; ++k) e.call(fn::instance_create, {e.x(), e.y(), obj::obj_wallParticles});
  });
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_circleEnemy_Step_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_repeat_step);
}

void code::pvl_Object_obj_circleEnemy_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The rotation is applied to the path's own points and adds up from step to step, so side_length
  // is a speed and not an angle.
  c.call(fn::path_rotate, {c[iv::path], c[iv::side_length]});
  if (c[iv::side_length] > 360) c[iv::side_length] -= 360;
  if (c[iv::side_length] < -360) c[iv::side_length] += 360;
  if (InRoom(c, kRoomRooster)) {
    const Value vx = c.at(bv::view_xview, 0), vy = c.at(bv::view_yview, 0);
    // A circle more than 50 beyond the top or left edge comes back 50 beyond the opposite one:
    // with the view at 0 and 1080 high, y = -51 becomes 1130.
    if (c[bv::y] < vy - 50) c[bv::y] = vy + c.at(bv::view_hview, 0) + 50;
    if (c[bv::x] < vx - 50) c[bv::x] = vx + c.at(bv::view_wview, 0) + 50;
  }
  // A cued circle stops rising, drifts sideways and spins up. Over the 300 steps of a five-second
  // wait at 60 steps a second it gains 300 * 0.05 = 15 degrees per step.
  if (c[iv::cued] && c[iv::side_length] < 30) {
    c[iv::side_length] += 0.05;
    c[bv::vspeed] = 0;
    c[bv::hspeed] = c[iv::hor_speed];
    c[iv::alpha] += c[iv::alphaGrow];
  }
  // A dormant circle that starts above 0.2 slows down by 0.1 a step, then gets a slow random spin
  // and drift once, since the new spin is no longer above 0.2. One that starts at 0.2 or less
  // keeps its spin and gets no drift here.
  if (!c[iv::cued] && c[iv::side_length] > 0.2) {
    c[iv::side_length] -= 0.1;
    if (c[iv::side_length] < 0.2) {
      c[iv::side_length] = c.call(fn::random_range, {-0.2, 0.2});
      c[bv::vspeed] = c.call(fn::random_range, {-0.1, -0.01});
      c[bv::hspeed] = c.call(fn::random_range, {-0.02, 0.01});
    }
  }
  if (StateIs(c, "complete")) {
    c.call(fn::instance_destroy);
    return;
  }
  // A circle tied to another instance goes when that instance is gone; an ID of 0 means that none
  // has been assigned yet.
  if (c[iv::spitter_spawn] && c[iv::spitter_ID] != 0 && !c.call(fn::instance_exists, {c[iv::spitter_ID]}))
    c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_circleEnemy_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  // In the rooster room the circles are opaque whatever Step added to alpha. Elsewhere alpha
  // starts at 0 and, once cued, needs about 1200 steps of alphaGrow to reach 1.
  if (InRoom(c, kRoomRooster)) c[iv::alpha] = 1;
  pvl::DrawSetColour(c[gv::dots_lines_color]);
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  // The points were added at the position the circle had in Create. Drawing the path relative to
  // the current position makes the ring follow its drift.
  c.call(fn::draw_path, {c[iv::path], c.x(), c.y(), false});
  pvl::DrawSetAlpha(1);
}

void code::pvl_Object_obj_circleEnemy_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreePath(c);
}

// Leaving the room removes the circle without a Destroy event, so the path, which the instance
// does not free by itself, has to be deleted here too.
void code::pvl_Object_obj_circleEnemy_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreePath(c);
}
