// The hard game's ending: the fade to black that leaves the last hard level (or leads to the opera
// scene), obj_hardgame_ending's 350 turning squares with the outline that shrinks to nothing and
// grows back, the persistent emitter that sounds it and carries the sound into the following rooms,
// and the touching scene, where two worms crawl towards each other between closing walls.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/scene_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr double kWhite = 16777215;
// The emitter keeps sounding through the first three rooms; entering any other, the credits
// included, starts its fade-out.
constexpr int32_t kRoomEnding = 125, kRoomAfterEnding = 126, kRoomCarried = 127, kRoomCredits = 128;
constexpr int32_t kSoundShrink = 123, kSoundRise = 141;
constexpr int32_t kFadeTrack = 15;
constexpr int32_t kSquares = 350;
constexpr int32_t kLineStrip = 3;
constexpr int32_t kWormPoints = 500;
constexpr int32_t kAxisLeftV = 32786, kAxisRightV = 32788;
constexpr int32_t kKeyW = 87, kKeyS = 83, kKeyUp = 38, kKeyDown = 40;
// Nearly equal to the worms' forward speed of 0.177777, so full steering bends a worm's path to
// about 45 degrees.
constexpr double kWormSteer = 0.1777;
constexpr int32_t kOsConsole = 14;

// The scene's timeline, which the emitter repeats on its own copy: the outline shrinks half a pixel a
// frame; once at 0 or below the first time, `onVanished` runs and the 30-second alarm is set; from then
// on the size eases toward -200.
template <typename OnVanished>
void ShrinkOutline(pvl::Ctx& c, OnVanished&& onVanished) {
  if (!c[iv::shrink]) return;
  // From the starting size of 3 * 350 = 1050 this takes 2100 frames. The frame that brings 0.5
  // down to 0 returns here, so the block below first runs one frame later.
  if (c[iv::grow_square_size] > Value(0)) {
    c[iv::grow_square_size] -= 0.5;
    return;
  }
  // change_track makes this a one-time step. The alarm set here is the object's second, and since
  // shrink is already on, its handler turns on blackout instead.
  if (!c[iv::change_track]) {
    onVanished();
    c[iv::change_track] = 1;
    c.at(bv::alarm, 0) = c[bv::room_speed] * 30;
  }
  // Each frame covers a thousandth of the remaining distance: 0 becomes -0.2, then about -0.4,
  // nearing -200 ever more slowly. A negative size places each corner on the opposite side of the
  // centre, so the outline appears to grow again.
  c[iv::grow_square_size] = c.call(fn::lerp, {c[iv::grow_square_size], -200, 0.001});
}

// Called from both Create events so that the squares and the emitter start together. The alarm
// starts the shrinking after five seconds.
void TimelineStart(pvl::Ctx& c) {
  c[iv::shrink] = 0;
  c[iv::blackout] = 0;
  c[iv::change_track] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 5;
}

}  // namespace

// ---- The fade to black ----

void code::pvl_Object_obj_hardgame_ending_fadeout_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_music_change_track, {c[gv::music_track][kFadeTrack], 5000, 5, 0});
  c[iv::alpha] = 0;
  // The fade's length in frames: at 60 frames a second it is 300, so alpha gains 1/300 per draw.
  c[iv::transition_time] = c[bv::room_speed] * 5;
  // Only a default. It is read when the fade ends, so a value assigned after Create decides which
  // room follows.
  c[iv::room_selection] = kRoomEnding;
}

void code::pvl_Object_obj_hardgame_ending_fadeout_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The fade advances in the draw event itself. On the frame that requests the new room the
  // rectangle is still drawn below, so the screen stays black until the change.
  if (c[iv::alpha] < Value(1)) {
    c[iv::alpha] += Value(1) / c[iv::transition_time];
  } else {
    c.call(fn::room_goto, {c[iv::room_selection]});
  }
  c.call(fn::draw_set_blend_mode, {0});
  pvl::DrawSetColour(0);
  pvl::DrawSetAlpha(c[iv::alpha].Real());
  c.call(fn::draw_rectangle, {0, 0, c[gv::game_window_width], c[gv::game_window_height], false});
  // Hands back the game-wide blend mode, because normal blending was needed for black to cover the
  // picture.
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

// ---- The ending's squares ----

void code::pvl_Object_obj_hardgame_ending_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_listener_position, {0, 0, 0});
  // The emitter is a separate instance because this object destroys itself at room end, while the
  // sound has to last longer.
  c.call(fn::instance_create, {0, 0, obj::obj_hardgame_ending_emitter});
  TimelineStart(c);
  c[iv::alpha] = 0;
  c[iv::max_squares] = kSquares;
  c[iv::square_spacing] = 3;
  c[iv::square_size] = 1;
  // Index of the outermost square, 349. The shrinking outline borrows this square's centre and
  // angle.
  c[iv::current_pos] = c[iv::max_squares] - 1;
  const double cx = (c[bv::room_width] * 0.5).Real(), cy = (c[bv::room_height] * 0.5).Real();
  pvl::Reals xx(c.self(), iv::xx, kSquares), yy(c.self(), iv::yy, kSquares);
  // side_length holds each square's rotation in degrees, not a length.
  pvl::Reals angle(c.self(), iv::side_length, kSquares), speed(c.self(), iv::rot_speed, kSquares);
  for (int32_t i = 0; i < kSquares; ++i) {
    xx.Set(i, cx);
    yy.Set(i, cy);
    angle.Set(i, 0);
    // Inner squares turn faster: 0.05 degrees a frame for the first, 0.025 for number 175 and
    // almost nothing for the last, which gradually twists the nest.
    speed.Set(i, (1 - double(i) / kSquares) * 0.05);
  }
  c[iv::grow_square_size] = c[iv::square_spacing] * c[iv::max_squares];
}

void code::pvl_Object_obj_hardgame_ending_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Fires twice: five seconds after Create it starts the shrinking, and 30 seconds after the
  // outline vanishes it starts the blackout.
  if (c[iv::shrink])
    c[iv::blackout] = 1;
  else
    c[iv::shrink] = 1;
}

void code::pvl_Object_obj_hardgame_ending_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

void code::pvl_Object_obj_hardgame_ending_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::room] != Value(kRoomEnding)) return;
  const int32_t n = c[iv::max_squares].Get().Int();
  pvl::Reals angle(c.self(), iv::side_length, n), speed(c.self(), iv::rot_speed, n);
  for (int32_t i = 0; i < n; ++i) {
    angle.Set(i, angle.Get(i) + speed.Get(i));
    // One subtraction is enough, since no square turns more than 0.05 degrees in a frame.
    if (Value(angle.Get(i)) > Value(360)) angle.Set(i, angle.Get(i) - 360);
  }
  // Fades in over 40 seconds. This also keeps adding during the blackout, which Draw subtracts
  // from, so changing either rate changes how long the blackout lasts.
  if (c[iv::alpha] < Value(1)) c[iv::alpha] += Value(1) / (c[bv::room_speed] * 40);
  // Taken before ShrinkOutline changes the size, so it first holds on the same frame that function
  // finds the outline gone.
  const bool vanished = c[iv::shrink] && !(c[iv::grow_square_size] > Value(0));
  ShrinkOutline(c, [] {});
  // Overwrites the outermost square's rotation every frame from then on. With corners at 45, 135,
  // 225 and 315 degrees, that square and the returning outline have level and upright sides.
  if (vanished) c[iv::side_length][c[iv::current_pos]] = 45;
}

void code::pvl_Object_obj_hardgame_ending_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetColour(kWhite);
  pvl::DrawSetAlpha(1);
  const int32_t n = c[iv::max_squares].Get().Int();
  const double alpha = c[iv::alpha].Real(), spacing = c[iv::square_spacing].Real();
  double s = c[iv::square_size].Real();
  {
    pvl::Reals xx(c.self(), iv::xx, n), yy(c.self(), iv::yy, n), angle(c.self(), iv::side_length, n);
    for (int32_t i = 0; i < n; ++i) {
      // Squares dim outwards, in pairs sharing one alpha. At full alpha number 174 gets about 0.5;
      // with alpha at 0.5, those from 175 out are at or below zero, so the fade-in spreads from
      // the centre.
      if (i % 2 == 0) pvl::DrawSetAlpha(alpha - double(i) / n);
      pvl::DrawPrimitiveBegin(kLineStrip);
      // The fifth vertex repeats the first (4 % 4 is 0), which closes the line strip into a
      // square.
      for (int32_t k = 0; k <= 4; ++k)
        pvl::DrawVertex(xx.Get(i) + pvl::LengthdirX(s, angle.Get(i) + 90 * (k % 4)),
                        yy.Get(i) + pvl::LengthdirY(s, angle.Get(i) + 90 * (k % 4)));
      pvl::DrawPrimitiveEnd();
      s += spacing;
    }
  }
  pvl::DrawSetAlpha(alpha);
  c[iv::_size] = c[iv::grow_square_size];
  const int32_t at = c[iv::current_pos].Get().Int();
  const double size = c[iv::_size].Real();
  const double x = c[iv::xx][at].Get().Real(), y = c[iv::yy][at].Get().Real();
  const double turn = c[iv::side_length][at].Get().Real();
  // Each side joins the corner at one angle to the corner 90 degrees further round, so size is the
  // distance from centre to corner.
  for (double a : {0.0, 90.0, 180.0, 270.0})
    pvl::DrawLine(x + pvl::LengthdirX(size, turn + a), y + pvl::LengthdirY(size, turn + a),
                  x + pvl::LengthdirX(size, turn + a + 90), y + pvl::LengthdirY(size, turn + a + 90));
  if (c[iv::blackout]) {
    // Takes off 1/20 a second while Step adds back 1/40, a net loss of 1/40 with one draw per
    // step. Going from 1 to -0.1 thus takes about 44 seconds, the last four of them fully black.
    if (c[iv::alpha] > Value(-1)) c[iv::alpha] -= Value(1) / (c[bv::room_speed] * 20);
    if (c[iv::alpha] < Value(-0.1)) c.call(fn::room_goto, {kRoomAfterEnding});
  }
}

void code::pvl_Object_obj_hardgame_ending_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

void code::pvl_Object_obj_hardgame_ending_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
}

// Runs at room end, so the squares do not outlive their room.
void code::pvl_Object_obj_hardgame_ending_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

// ---- The ending's sound ----

void code::pvl_Object_obj_hardgame_ending_emitter_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  c.call(fn::audio_listener_position, {0, 0, 0});
  // The emitter sits exactly at the listener, so distance takes nothing off the volume.
  c.call(fn::audio_emitter_position, {c[iv::s_emit], 0, 0, 0});
  TimelineStart(c);
  // Silent until Step raises the gain, once the outline has vanished.
  c.call(fn::audio_emitter_gain, {c[iv::s_emit], 0});
  c[iv::destroying] = 0;
  c[iv::gain_out] = 1;
  c[iv::max_squares] = kSquares;
  // Spacing and square count must match those of obj_hardgame_ending, or the pitch stops following
  // the outline on screen.
  c[iv::square_spacing] = 3;
  c[iv::grow_square_size] = c[iv::square_spacing] * c[iv::max_squares];
}

void code::pvl_Object_obj_hardgame_ending_emitter_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::shrink]) {
    c[iv::blackout] = 1;
    return;
  }
  // Played directly and not on the emitter, so the emitter's gain and pitch do not touch this
  // sound.
  c.call(fn::audio_play_sound, {kSoundShrink, 10, false});
  c[iv::shrink] = 1;
}

void code::pvl_Object_obj_hardgame_ending_emitter_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::instance_destroy);
}

// In the ending's room the rising tone's pitch follows the outline; after it, the emitter fades out
// (slowly in the credits, quickly anywhere else).
void code::pvl_Object_obj_hardgame_ending_emitter_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::room] == Value(kRoomEnding)) {
    // Checked before ShrinkOutline sets it, so gain and pitch first apply on the frame after the
    // tone starts. The pitch climbs with the returning outline: size -0.2 gives 0.001, -100 gives
    // 0.5, and it nears 1 at -200.
    if (c[iv::change_track]) {
      c.call(fn::audio_emitter_gain, {c[iv::s_emit], 1});
      c.call(fn::audio_emitter_pitch, {c[iv::s_emit], c.call(fn::abs, {c[iv::grow_square_size]}) / 200});
    }
    ShrinkOutline(c, [&] { c.call(fn::audio_play_sound_on, {c[iv::s_emit], kSoundRise, false, 10}); });
  }
  if (c[iv::destroying]) {
    // These lengths match the delays given to alarm 1 at room start, so the gain reaches zero
    // about when the instance is destroyed.
    const double seconds = c[bv::room] == Value(kRoomCredits) ? 25 : 2;
    c[iv::gain_out] -= Value(1) / (c[bv::room_speed] * seconds);
    c.call(fn::audio_emitter_gain, {c[iv::s_emit], c[iv::gain_out]});
  }
}

void code::pvl_Object_obj_hardgame_ending_emitter_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Value room = c[bv::room];
  // Runs at the start of each room the persistent emitter enters. Leaving the three listed rooms
  // begins the fade and schedules the destruction.
  if (room != Value(kRoomEnding) && room != Value(kRoomAfterEnding) && room != Value(kRoomCarried)) {
    c.at(bv::alarm, 1) = c[bv::room_speed] * 2;
    c[iv::destroying] = 1;
  }
  // Has to come after the block above, which has just set the two-second delay that this replaces.
  if (room == Value(kRoomCredits)) c.at(bv::alarm, 1) = c[bv::room_speed] * 25;
}

void code::pvl_Object_obj_hardgame_ending_emitter_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // An audio emitter is not released with the instance that made it, so it is freed here. The
  // shrinking sound plays outside the emitter and must be stopped by name.
  c.call(fn::audio_emitter_gain, {c[iv::s_emit], 0});
  c.call(fn::audio_emitter_free, {c[iv::s_emit]});
  for (int32_t sound : {kSoundShrink, kSoundRise})
    if (c.call(fn::audio_is_playing, {sound})) c.call(fn::audio_stop_sound, {sound});
}

// ---- The touching scene ----

void code::pvl_Object_obj_hardgame_touching_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::rect_left_x] = 0;
  c[iv::rect_right_x] = c[bv::room_width];
  c[iv::x_speed_worm] = 0.177777;
  // Walls move twice as fast as the worms but start 30 seconds later, so they draw level with the
  // heads at about 60 seconds.
  c[iv::x_speed_rect] = c[iv::x_speed_worm] * 2;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 30;
  c[iv::rect_active] = 0;
  c[iv::max_coords] = kWormPoints;
  c[iv::lerpAmt] = 0.9;
  const double w = c[bv::room_width].Real(), mid = (c[bv::room_height] * 0.5).Real();
  pvl::Reals lx(c.self(), iv::worm_left_x, kWormPoints), ly(c.self(), iv::worm_left_y, kWormPoints);
  pvl::Reals rx(c.self(), iv::worm_right_x, kWormPoints), ry(c.self(), iv::worm_right_y, kWormPoints);
  // All points of a worm start together at its edge of the room, so it has no length until its
  // head, point 0, moves away.
  for (int32_t i = 0; i < kWormPoints; ++i) {
    lx.Set(i, 0);
    ly.Set(i, mid);
    rx.Set(i, w);
    ry.Set(i, mid);
  }
  c[iv::fade_in] = 1;
  // Starting at 2 and losing 1 a second, the overlay stays fully black for one second, then clears
  // during the next.
  c[iv::fade_alpha] = 2;
}

// The first alarm starts the walls, the second the fade to black.
void code::pvl_Object_obj_hardgame_touching_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Tested before rect_active is set, so the first firing only starts the walls. The second comes
  // at 58 seconds; the overlay climbs from about -1 and is fully black at about 60, just as the
  // walls reach the heads.
  if (c[iv::rect_active] == Value(1)) c[iv::fade_in] = 0;
  c[iv::rect_active] = 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 28;
}

void code::pvl_Object_obj_hardgame_touching_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const Value step = Value(1) / c[bv::room_speed];
  if (c[iv::fade_in] == Value(1) && c[iv::fade_alpha] > Value(-1)) c[iv::fade_alpha] -= step;
  if (c[iv::fade_in] == Value(0) && c[iv::fade_alpha] < Value(1)) c[iv::fade_alpha] += step;
  if (c[iv::rect_active]) {
    c[iv::rect_left_x] += c[iv::x_speed_rect];
    c[iv::rect_right_x] -= c[iv::x_speed_rect];
  }
  const int32_t n = c[iv::max_coords].Get().Int();
  pvl::Reals lx(c.self(), iv::worm_left_x, n), ly(c.self(), iv::worm_left_y, n);
  pvl::Reals rx(c.self(), iv::worm_right_x, n), ry(c.self(), iv::worm_right_y, n);
  const double speed = c[iv::x_speed_worm].Real();
  // Only the heads are moved here, towards each other; the other points are left to FollowTrail
  // below.
  lx.Set(0, lx.Get(0) + speed);
  rx.Set(0, rx.Get(0) - speed);
  // A connected first gamepad replaces the keyboard entirely. Its left stick steers the left worm
  // and its right stick the right one; on the keyboard these are W/S and the up/down arrows.
  if (c.call(fn::gamepad_is_connected, {0})) {
    ly.Set(0, ly.Get(0) + c.call(fn::gamepad_axis_value, {0, kAxisLeftV}).Real() * kWormSteer);
    ry.Set(0, ry.Get(0) + c.call(fn::gamepad_axis_value, {0, kAxisRightV}).Real() * kWormSteer);
  } else {
    auto held = [&](int32_t key) { return bool(c.call(fn::keyboard_check, {key})); };
    if (held(kKeyW)) ly.Set(0, ly.Get(0) - kWormSteer);
    if (held(kKeyS)) ly.Set(0, ly.Get(0) + kWormSteer);
    if (held(kKeyUp)) ry.Set(0, ry.Get(0) - kWormSteer);
    if (held(kKeyDown)) ry.Set(0, ry.Get(0) + kWormSteer);
  }
  // Only the horizontal positions count, so the scene ends when the heads pass even at different
  // heights.
  if (Value(lx.Get(0)) >= Value(rx.Get(0))) c.call(fn::room_goto, {kRoomCredits});
  const double keep = c[iv::lerpAmt].Real();
  scene::FollowTrail(lx, ly, n, keep);
  scene::FollowTrail(rx, ry, n, keep);
}

// The walls, the worms (black and thicker where a wall covers them) and the black overlay.
void code::pvl_Object_obj_hardgame_touching_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetAlpha(1);
  const Value w = c[bv::room_width], h = c[bv::room_height];
  if (c[iv::rect_active]) {
    pvl::DrawSetColour(kWhite);
    c.call(fn::draw_rectangle, {0, 0, c[iv::rect_left_x], h, false});
    c.call(fn::draw_rectangle, {w, 0, c[iv::rect_right_x], h, false});
  }
  pvl::DrawSetColour(kWhite);
  const int32_t n = c[iv::max_coords].Get().Int();
  pvl::Reals lx(c.self(), iv::worm_left_x, n), ly(c.self(), iv::worm_left_y, n);
  pvl::Reals rx(c.self(), iv::worm_right_x, n), ry(c.self(), iv::worm_right_y, n);
  const double left = c[iv::rect_left_x].Real(), right = c[iv::rect_right_x].Real();
  auto worm = [&](pvl::Reals& xs, pvl::Reals& ys, auto&& covered) {
    for (int32_t i = 0; i + 1 < n; ++i) {
      // The far end of each segment decides its look. Black shows up against the white wall, and
      // white against the open background.
      if (covered(xs.Get(i + 1))) {
        pvl::DrawSetColour(0);
        c.call(fn::draw_line_width, {xs.Get(i), ys.Get(i), xs.Get(i + 1), ys.Get(i + 1), 2});
      } else {
        pvl::DrawSetColour(kWhite);
        pvl::DrawLine(xs.Get(i), ys.Get(i), xs.Get(i + 1), ys.Get(i + 1));
      }
    }
  };
  // Strict comparisons matter: before the walls move, left is 0 and right is the room's width, so
  // points still resting on the edges do not count as covered.
  worm(lx, ly, [&](double x) { return Value(x) < Value(left); });
  worm(rx, ry, [&](double x) { return Value(x) > Value(right); });
  // Drawn last to cover walls and worms alike, with a ten-pixel margin past the room's edges.
  pvl::DrawSetAlpha(c[iv::fade_alpha].Real());
  pvl::DrawSetColour(0);
  c.call(fn::draw_rectangle, {-10, -10, w + 10, h + 10, false});
}

// On the console whose anti-aliasing slows the scene, it is off while the scene plays.
void code::pvl_Object_obj_hardgame_touching_Other_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::os_type] == Value(kOsConsole)) c.call(fn::display_reset, {0, false});
}

// Room end, the counterpart of the room-start handler above: it puts back the player's
// anti-aliasing setting, which would otherwise stay off in later rooms.
void code::pvl_Object_obj_hardgame_touching_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::os_type] == Value(kOsConsole)) c.call(fn::display_reset, {c[gv::anti_aliasing], false});
}
