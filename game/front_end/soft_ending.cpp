// The soft game's ending, obj_ending1: the player steers a ring (left stick or W/A/S/D) and a disc
// inside it (right stick or the arrow keys); the disc grows as it climbs, and when it fills the ring
// the two merge, the view turns white around a black disc, thirty crosses rise, two worms follow the
// sticks, and a long fade to black hands the game over to hard mode.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/scene_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kAxisLeftH = 32785, kAxisLeftV = 32786, kAxisRightH = 32787, kAxisRightV = 32788;
constexpr int32_t kSoundAmbient = 83, kSoundHum = 84, kSoundRoomEnd = 148;
constexpr int32_t kSceneTrack = 18;
constexpr int32_t kRoomHardStart = 66, kRoomHardOpening = 67;
constexpr double kWhite = 16777215;
// A pulled point lands 0.1 inside its limit instead of exactly on it, so the next range test does
// not hang on rounding.
constexpr double kPullMargin = 0.1;
// The height whose crossing gives body 2 its full size, in room pixels.
constexpr double kGoalLine = 540;
constexpr int32_t kCircleVertices = 200;
// kWorms is the number of points in each of the two worms, not the number of worms. kCrosses sizes
// the square_ arrays.
constexpr int32_t kWorms = 240, kCrosses = 30;

double ViewX(pvl::Ctx& c) { return c.at(bv::view_xview, 0).Real(); }
double ViewY(pvl::Ctx& c) { return c.at(bv::view_yview, 0).Real(); }
double ViewW(pvl::Ctx& c) { return c.at(bv::view_wview, 0).Real(); }
double ViewH(pvl::Ctx& c) { return c.at(bv::view_hview, 0).Real(); }

// Moves the point (ax, ay) along the line to (bx, by) by `over` and the pull margin.
void PullToward(pvl::Ctx& c, InstanceSlot ax, InstanceSlot ay, double bx, double by, double over) {
  // The direction is taken before either coordinate changes, as both moves need the old one.
  // Subtracting a step that points away from (bx, by) moves the point towards it: 3 over the limit
  // gives a move of 3.1.
  const double dir = pvl::PointDirection(c[ax].Real(), c[ay].Real(), bx, by);
  c[ax] = c[ax].Real() - pvl::LengthdirX(over + kPullMargin, dir + 180);
  c[ay] = c[ay].Real() - pvl::LengthdirY(over + kPullMargin, dir + 180);
}

double Distance(pvl::Ctx& c) { return c.call(fn::point_distance, {c[iv::x1], c[iv::y1], c[iv::x2], c[iv::y2]}).Real(); }

// Moves one body by its stick or keys; the move is kept (pulled back to the rim when it leaves
// the allowed distance) only when the bodies were within range before it.
void MoveBody(pvl::Ctx& c, InstanceSlot x, InstanceSlot y, InstanceSlot otherX, InstanceSlot otherY, int32_t axisH,
              int32_t axisV, InstanceSlot speed, pvl::Ctx::ScriptFn keys, bool wasd) {
  // The limit is the one Steer set at the start of the step; the growth of body 2 since then does
  // not change it here.
  const double coll = c[iv::coll_dist].Real();
  const double before = Distance(c);
  // Saved for the branch below that undoes the move.
  const Value savedX = c[x], savedY = c[y];
  if (c.call(fn::gamepad_is_connected, {0})) {
    c[x] += c.call(fn::gamepad_axis_value, {0, axisH}) * c[speed];
    c[y] += c.call(fn::gamepad_axis_value, {0, axisV}) * c[speed];
  } else {
    // The script's result is not used; a move shows up here only through the instance's own
    // variables, which Distance reads again below.
    c.script(keys, {c[x], c[y], c[speed], wasd, !wasd});
  }
  // Pulling back instead of refusing the move lets a body slide along the rim. With a limit of 115
  // and a new distance of 116.5, the body moves back by 1.6, to 114.9.
  if (Value(before) <= Value(coll)) {
    const double after = Distance(c);
    if (Value(after) > Value(coll)) PullToward(c, x, y, c[otherX].Real(), c[otherY].Real(), after - coll);
  } else {
    c[x] = savedX;
    c[y] = savedY;
  }
}

// Runs each step until the merge. The order matters: bring the bodies within range, keep body 1 in
// the room, grow body 2, then take the input. MoveBody drops a move that starts out of range, so
// the pulls here must come first.
void Steer(pvl::Ctx& c) {
  // rad_2_old is the radius from before the last growth, so the limit tightens a little behind the
  // growth itself.
  c[iv::coll_dist] = c[iv::rad_1] - c[iv::rad_2_old];
  const double coll = c[iv::coll_dist].Real();
  double d = Distance(c);
  if (Value(d) > Value(coll)) PullToward(c, iv::x1, iv::y1, c[iv::x2].Real(), c[iv::y2].Real(), d - coll);
  const Value r1 = c[iv::rad_1];
  // Body 1 is held by its radius at the right, left and bottom edges of the room.
  if (c[iv::x1] + r1 > c[bv::room_width]) c[iv::x1] = c[bv::room_width] - r1;
  if (c[iv::x1] - r1 < Value(0)) c[iv::x1] = r1;
  if (c[iv::y1] + r1 > c[bv::room_height]) c[iv::y1] = c[bv::room_height] - r1;
  // Measured again because the edges may have pushed body 1 away from body 2; this time body 2
  // gives way, so body 1 stays where the edges put it.
  d = Distance(c);
  if (Value(d) > Value(coll)) PullToward(c, iv::x2, iv::y2, c[iv::x1].Real(), c[iv::y1].Real(), d - coll);

  // Body 2 grows as it climbs: the start radius at its starting height, the full radius at the goal
  // line. A room whose view starts at its top leaves no climb: the climb counts as done.
  c[iv::rad_2_old] = c[iv::rad_2];
  // With a climb of 2160 and a start at y 2700, the radius is 5 + (2160 - 2160) x 120 / 2160 = 5;
  // at y 540 it is 5 + 2160 x 120 / 2160 = 125, the same sum as for a finished climb. The 5 must
  // match rad_2_start.
  const Value climb = c[iv::y2_dist_to_goal];
  if (climb <= Value(0))
    c[iv::rad_2] = c[iv::rad_2_start] + c[iv::rad_2_max];
  else
    c[iv::rad_2] = Value(5) + (climb - (c[iv::y2] - kGoalLine)) * (c[iv::rad_2_max] / climb);
  // Below its starting height the formula falls under the start radius, even below 0: in the same
  // example, y 2880 gives -5.
  if (c[iv::rad_2] < c[iv::rad_2_start]) c[iv::rad_2] = c[iv::rad_2_start];

  // Body 1 moves first, so body 2 is measured against body 1's new place.
  MoveBody(c, iv::x1, iv::y1, iv::x2, iv::y2, kAxisLeftH, kAxisLeftV, iv::move_speed_1,
           code::pvl_Script_keyboard_controls_movement_ending1, true);
  MoveBody(c, iv::x2, iv::y2, iv::x1, iv::y1, kAxisRightH, kAxisRightV, iv::move_speed_2,
           code::pvl_Script_keyboard_controls_movement_ending2, false);
  // The ring is drawn at the instance's own position, and WhiteOut starts its drift from there.
  c[bv::x] = c[iv::x1];
  c[bv::y] = c[iv::y1];
}

// Every instance of the object whose alpha is above 0 loses `by`.
void FadeAll(pvl::Ctx& c, const Value& object, const Value& by) {
  // The last subtraction may leave the alpha slightly below 0; after that the test leaves the
  // instance alone.
  c.with(object, [&](pvl::Ctx& o) {
    if (o[iv::alpha] > Value(0)) o[iv::alpha] -= by;
  });
}

// Sets up the last phase, once, when the black disc has reached its size: places the crosses,
// stops the view, gathers the worms and starts the alarms for the crosses and the music.
void Scatter(pvl::Ctx& c) {
  const double vx = ViewX(c), vy = ViewY(c), vw = ViewW(c), vh = ViewH(c);
  for (int32_t i = 1; i < c[iv::max_squares].Get().Int(); ++i) {
    c[iv::square_x][i] = c.x() + c.call(fn::random_range, {vw * -0.5, vw * 0.5});
    c[iv::square_y][i] = c.call(fn::random_range, {vy, vy + vh});
  }
  // One second to the crosses, worms and closing fade (Alarm_1), two to the music (Alarm_7).
  c.at(bv::alarm, 1) = c[bv::room_speed];
  c.at(bv::alarm, 7) = c[bv::room_speed] * 2;
  // Also the guard that keeps WhiteOut from calling this again before Alarm_1 sets phase_3.
  c[iv::phase_4] = 1;
  // -4 is the runtime's `noone`: the view follows nothing from here on, so the positions worked
  // out from it stay valid.
  c.at(bv::view_object, 0) = -4;
  const int32_t n = c[iv::max_coords].Get().Int();
  pvl::Reals xx1(c.self(), iv::xx1, n), yy1(c.self(), iv::yy1, n), xx2(c.self(), iv::xx2, n), yy2(c.self(), iv::yy2, n);
  for (int32_t i = 0; i < n; ++i) {
    // Each worm starts with its points on one spot, 5% of the view width either side of the
    // centre, and stretches out once its head moves. In a view 1920 wide that is 96 pixels from
    // the centre, well inside the disc.
    xx1.Set(i, vx + vw * 0.45);
    yy1.Set(i, vy + vh * 0.5);
    xx2.Set(i, vx + vw * 0.55);
    yy2.Set(i, vy + vh * 0.5);
  }
  // The times are in milliseconds: 75 and 60 seconds.
  c.call(fn::audio_sound_gain, {kSoundAmbient, 0.2, 75000});
  c.call(fn::audio_sound_gain, {kSoundHum, 0.4, 60000});
}

// Runs each step from Alarm_2 on. Both bodies share one centre that drifts to the middle of the
// view, covering 1/400 of the remaining way a step, while the black disc grows to 350; then
// Scatter runs.
void WhiteOut(pvl::Ctx& c) {
  const double vx = ViewX(c), vy = ViewY(c), vw = ViewW(c), vh = ViewH(c);
  c[bv::x] = c.call(fn::lerp, {c.x(), vx + vw * 0.5, 0.0025});
  c[bv::y] = c.call(fn::lerp, {c.y(), vy + vh * 0.5, 0.0025});
  c[iv::x1] = c.x();
  c[iv::x2] = c.x();
  c[iv::y1] = c.y();
  c[iv::y2] = c.y();
  if (c[iv::rad_2] < Value(800)) c[iv::rad_2] += 0.5;
  if (c[iv::rad_3] < Value(350)) {
    c[iv::rad_3] += 0.3;
    return;
  }
  // Scatter sets phase_4, so the next line already holds in the same step. The disc then grows by
  // 0.25 a step until Alarm_1 sets phase_3, which stops it.
  if (!c[iv::phase_3] && !c[iv::phase_4]) Scatter(c);
  if (c[iv::phase_4] && !c[iv::phase_3]) c[iv::rad_3] += 0.25;
}

void Crosses(pvl::Ctx& c) {
  c[iv::counter] += 1;
  pvl::Reals ys(c.self(), iv::square_y, kCrosses), speeds(c.self(), iv::square_speed, kCrosses);
  pvl::Reals rots(c.self(), iv::square_rot, kCrosses), spins(c.self(), iv::square_rot_val, kCrosses);
  for (int32_t i = 0; i < kCrosses; ++i) {
    ys.Set(i, ys.Get(i) + speeds.Get(i));
    rots.Set(i, rots.Get(i) + spins.Get(i));
  }
  const double counter = c[iv::counter].Real();
  // The speeds are negative, so the crosses rise. At 0.6 a step at most, a cross gets no more than
  // 3 pixels further between two of these tests, so testing every fifth step is enough.
  if (scene::MultipleOf(counter, 5)) {
    const double top = ViewY(c) - 10, below = ViewY(c) + ViewH(c) + 100;
    for (int32_t i = 0; i < kCrosses; ++i)
      if (Value(ys.Get(i)) < Value(top)) ys.Set(i, below);
  }
  // The spin is at most 1.5 degrees a step, 90 between two tests, so one subtraction of 360 brings
  // the angle back into range.
  if (scene::MultipleOf(counter, 60)) {
    for (int32_t i = 0; i < kCrosses; ++i)
      if (Value(rots.Get(i)) > Value(360)) rots.Set(i, rots.Get(i) - 360);
  }
}

// The end of the closing fade: hard mode from its first level, in room 66, or in room 67 when the
// hard game's opening has been seen.
void HandOver(pvl::Ctx& c) {
  // Room 67 needs both flags: coming from the soft game, the opening counts as unseen and room 66
  // follows. room_goto changes the room only when the step ends, so the assignments below still
  // take effect.
  const bool wasHard = bool(c[gv::hard_mode]);
  if (!wasHard || !bool(c[gv::hard_game_opening])) {
    c.call(fn::room_goto, {kRoomHardStart});
    c.call(fn::audio_sound_gain, {c[gv::music_track][kSceneTrack], 0, 2000});
  } else {
    c.call(fn::room_goto, {kRoomHardOpening});
  }
  c[gv::hard_mode] = 1;
  c[gv::current_chapter] = 4;
  c[gv::current_level] = 0;
}

// The alpha gains 1/75 a second: full black after 75 seconds, and the hand-over at 1.04, after 78.
void FadeOut(pvl::Ctx& c) {
  if (c[iv::fading_out_alpha] < Value(1.04))
    c[iv::fading_out_alpha] += Value(1) / (c[bv::room_speed] * 75);
  else
    HandOver(c);
  // For the last three seconds the view is fully black, which hides the change of room type and
  // palette. This repeats each step until the room changes.
  if (c[iv::fading_out_alpha] > Value(1)) {
    c[gv::g_room_type] = 0;
    c.with(obj::obj_globalvars, [](pvl::Ctx& g) {
      g.script(code::pvl_Script_color_palettes);
      g[iv::blackout] = 1;
    });
  }
}

// The worms: each point moves a fifth of the way toward the one ahead, then the heads follow the
// sticks or keys and are kept inside the black disc.
void Worms(pvl::Ctx& c) {
  // Full after 125 steps.
  if (c[iv::worm_alpha] < Value(1)) c[iv::worm_alpha] += 0.008;
  const int32_t n = c[iv::max_coords].Get().Int();
  {
    pvl::Reals xx1(c.self(), iv::xx1, n), yy1(c.self(), iv::yy1, n), xx2(c.self(), iv::xx2, n),
        yy2(c.self(), iv::yy2, n);
    // The trails move before the heads, so they follow where the heads were last step. lerpAmt is
    // the share of the gap that is kept: with the head at 100 and points at 90 and 80, 0.8 gives
    // 92 and then 82.4.
    const double t = c[iv::lerpAmt].Real();
    scene::FollowTrail(xx1, yy1, n, t);
    scene::FollowTrail(xx2, yy2, n, t);
  }
  c[iv::_ms] = 2;
  if (c.call(fn::gamepad_is_connected, {0})) {
    const Value ms = c[iv::_ms];
    c[iv::xx1][0] = c[iv::xx1][0].Get() + c.call(fn::gamepad_axis_value, {0, kAxisLeftH}) * ms;
    c[iv::yy1][0] = c[iv::yy1][0].Get() + c.call(fn::gamepad_axis_value, {0, kAxisLeftV}) * ms;
    c[iv::xx2][0] = c[iv::xx2][0].Get() + c.call(fn::gamepad_axis_value, {0, kAxisRightH}) * ms;
    c[iv::yy2][0] = c[iv::yy2][0].Get() + c.call(fn::gamepad_axis_value, {0, kAxisRightV}) * ms;
  } else {
    c.script(code::pvl_Script_keyboard_controls_movement_ending1_1,
             {c[iv::xx1][0].Get(), c[iv::yy1][0].Get(), c[iv::_ms], true, false});
    c.script(code::pvl_Script_keyboard_controls_movement_ending2_2,
             {c[iv::xx2][0].Get(), c[iv::yy2][0].Get(), c[iv::_ms], false, true});
  }
  auto keepInside = [&](InstanceSlot hx, InstanceSlot hy, double cx, double cy) {
    const double x = c[hx][0].Get().Real(), y = c[hy][0].Get().Real();
    const double d = c.call(fn::point_distance, {x, y, cx, cy}).Real();
    // The same radius the black disc is drawn with. The tremble only adds to it, so a head held
    // within it stays on black.
    const double r = c[iv::rad_3].Real();
    if (!(Value(d) > Value(r))) return;
    const double dir = pvl::PointDirection(x, y, cx, cy);
    c[hx][0] = x - pvl::LengthdirX(d - r + kPullMargin, dir + 180);
    c[hy][0] = y - pvl::LengthdirY(d - r + kPullMargin, dir + 180);
  };
  // Either body's centre will do: WhiteOut has set both to the same point earlier in this step.
  keepInside(iv::xx1, iv::yy1, c[iv::x2].Real(), c[iv::y2].Real());
  keepInside(iv::xx2, iv::yy2, c[iv::x1].Real(), c[iv::y1].Real());
}

// A circle of 200 vertices whose radius trembles by up to `amplitude`, one draw for x and one for
// y per vertex; a ring closes with a repeat of the first vertex.
void JitterCircle(pvl::Ctx& c, int32_t kind, double cx, double cy, double r, double amplitude, bool close) {
  pvl::DrawPrimitiveBegin(kind);
  auto vertex = [&](int32_t k) {
    const double dir = double(k) / kCircleVertices * 360;
    // Two statements fix which draw serves x and which y; as arguments of one call, their order
    // would be up to the compiler.
    const double rx = r + c.call(fn::random, {amplitude}).Real();
    const double x = cx + pvl::LengthdirX(rx, dir);
    const double ry = r + c.call(fn::random, {amplitude}).Real();
    pvl::DrawVertex(x, cy + pvl::LengthdirY(ry, dir));
  };
  for (int32_t k = 0; k < kCircleVertices; ++k) vertex(k);
  // The repeat draws new random numbers, so it can miss the first vertex by up to the amplitude.
  if (close) vertex(0);
  pvl::DrawPrimitiveEnd();
}

// Filled, in the current colour and alpha, which the caller sets first.
void CoverView(pvl::Ctx& c) {
  const double vx = ViewX(c), vy = ViewY(c);
  c.call(fn::draw_rectangle, {vx, vy, vx + ViewW(c), vy + ViewH(c), false});
}

}  // namespace

// Both bodies start at the centre of the view. Step and Draw read these variables from their first
// run, so even the flags and counters of later phases are set here.
void code::pvl_Object_obj_ending1_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const double vx = ViewX(c), vy = ViewY(c), vw = ViewW(c), vh = ViewH(c);
  c[iv::x1] = vx + vw * 0.5;
  c[iv::x2] = c[iv::x1];
  c[iv::y1] = vy + vh * 0.5;
  c[iv::y2] = c[iv::y1];
  c[bv::x] = c[iv::x1];
  c[bv::y] = c[iv::y1];
  c[iv::move_speed_1] = 2;
  c[iv::move_speed_2] = 2;
  c[iv::controls] = 1;
  c[iv::fade_in_alpha] = 1;
  c[iv::fade_in] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 2;
  for (InstanceSlot flag : {iv::growing, iv::slow_grow, iv::phase_3, iv::phase_4, iv::worm_alpha, iv::counter,
                            iv::fading_out, iv::fading_out_alpha})
    c[flag] = 0;
  // The half heights cancel out, so the climb equals the view's top at creation: 0 when the view
  // starts at the top of the room.
  c[iv::y2_start] = vy + vh * 0.5;
  c[iv::y2_goal] = vh * 0.5;
  c[iv::y2_dist_to_goal] = c[iv::y2_start] - c[iv::y2_goal];
  c[iv::rad_1] = 120;
  c[iv::rad_2_start] = 5;
  c[iv::rad_2] = c[iv::rad_2_start];
  c[iv::rad_2_old] = c[iv::rad_2_start];
  c[iv::rad_2_max] = 120;
  c[iv::rad_3] = 0;
  c[iv::coll_dist] = c[iv::rad_1] - c[iv::rad_2];
  c[iv::max_coords] = kWorms;
  c[iv::lerpAmt] = 0.8;
  {
    // A harmless starting place for the points; Scatter moves them before they are drawn.
    pvl::Reals xx1(c.self(), iv::xx1, kWorms), yy1(c.self(), iv::yy1, kWorms), xx2(c.self(), iv::xx2, kWorms),
        yy2(c.self(), iv::yy2, kWorms);
    for (int32_t i = 0; i < kWorms; ++i) {
      xx1.Set(i, c[iv::x1].Real());
      yy1.Set(i, c[iv::y1].Real());
      xx2.Set(i, c[iv::x2].Real());
      yy2.Set(i, c[iv::y2].Real());
    }
  }
  // A sound that is already playing is left alone, so no second copy runs over it.
  for (int32_t sound : {kSoundAmbient, kSoundHum})
    if (!c.call(fn::audio_is_playing, {sound})) c.call(fn::audio_play_sound, {sound, 10, false});
  c[iv::max_squares] = kCrosses;
  c[iv::square_size] = 7;
  c[iv::square_y][0] = Value(1) - c[bv::room_height];
  for (int32_t i = 1; i < kCrosses; ++i) {
    c[iv::square_x][i] = c[bv::room_width] * 0.5 + c.call(fn::random_range, {-5, 5});
    c[iv::square_y][i] = c.call(fn::random_range, {vy, vy - 720});
    c[iv::square_rot][i] = c.call(fn::random, {360});
    c[iv::square_rot_val][i] = c.call(fn::random_range, {1, 1.5});
    c[iv::square_speed][i] = c.call(fn::random_range, {-0.6, -0.2});
    // A negative alpha is a delay. Draw adds 0.25 a second, so a cross at -1.5 begins to show
    // after 6 seconds and one at -9 after 36, each taking 4 more to become solid.
    c[iv::square_alpha][i] = c.call(fn::random_range, {-9, -1.5});
  }
  c.with(obj::obj_bgCircles, [](pvl::Ctx& circle) {
    if (circle[iv::alpha] > Value(0)) circle[iv::alpha] = 0.13;
  });
  c[iv::heart_length] = 0;
  c[iv::heart_length_max] = 1000;
  c[iv::heart_alarm] = c[bv::room_speed] * 4.5;
  c[iv::heart_alpha_start] = 0.175;
  c[iv::heart_alpha] = c[iv::heart_alpha_start];
  c[iv::heart_grow] = 0;
  c[iv::heart_x] = c[iv::x2];
  c[iv::heart_y] = c[iv::y2];
  // The first step of the pulse is taken here: the length goes from 0 to 2.5.
  c[iv::heart_length] = c.call(fn::lerp, {c[iv::heart_length], c[iv::heart_length_max], 0.0025});
  c[iv::heart_alpha] = c.call(fn::lerp, {c[iv::heart_alpha], 0, 0.005});
  c.at(bv::alarm, 5) = c[iv::heart_alarm];
  c.at(bv::alarm, 3) = c[bv::room_speed];
}

// Two seconds of full black pass before the opening fade starts.
void code::pvl_Object_obj_ending1_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade_in] = 1;
}

// The crosses, the worms and the closing fade start in the same step, one second after Scatter.
void code::pvl_Object_obj_ending1_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::phase_3] = 1;
  c[iv::phase_4] = 1;
  c[iv::fading_out] = 1;
}

// Five seconds after the merge, WhiteOut takes over from the slow growth, which has run for four.
void code::pvl_Object_obj_ending1_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::growing] = 1;
  c[iv::slow_grow] = 0;
}

void code::pvl_Object_obj_ending1_Alarm_3(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

void code::pvl_Object_obj_ending1_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::slow_grow] = 1;
}

// The pulse restarts from the top edge of body 2 until the slow growth begins.
void code::pvl_Object_obj_ending1_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Leaving before the alarm is set again ends the pulses, as no other event here restarts it.
  if (c[iv::slow_grow]) return;
  c[iv::heart_length] = 0;
  c.at(bv::alarm, 5) = c[iv::heart_alarm];
  c[iv::heart_alpha] = c[iv::heart_alpha_start];
  c[iv::heart_x] = c[iv::x2];
  c[iv::heart_y] = c[iv::y2] - c[iv::rad_2];
}

void code::pvl_Object_obj_ending1_Alarm_6(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::heart_length] += 2.5;
}

void code::pvl_Object_obj_ending1_Alarm_7(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::audio_play_sound, {c[gv::music_track][kSceneTrack], 100, false});
}

// Steer comes before the merge test, which needs this step's radius, and WhiteOut before Worms,
// which needs its centre and disc radius.
void code::pvl_Object_obj_ending1_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[iv::controls]) Steer(c);
  if (c[iv::fade_in]) {
    if (c[iv::fade_in_alpha] > Value(0))
      c[iv::fade_in_alpha] -= Value(1) / (c[bv::room_speed] * 2);
    else
      c[iv::fade_in] = 0;
  }
  // The merge: the disc takes the ring's radius and the ring shrinks to 0. The test of controls is
  // vital, since with rad_1 at 0 the size test would hold every step and keep pushing the alarms
  // back.
  if (c[iv::rad_2] + 0.15 >= c[iv::rad_1] && c[iv::controls]) {
    c[iv::rad_2] = c[iv::rad_1];
    c[iv::rad_1] = 0;
    c[iv::controls] = 0;
    c.at(bv::alarm, 4) = c[bv::room_speed];
    c.at(bv::alarm, 2) = c[bv::room_speed] * 5;
  }
  // Lasts from one to five seconds after the merge. At a room_speed of 60 that is 240 steps, in
  // which rad_2 goes from 120 to 144 and rad_3 from 0 to 72. The pulse stands still meanwhile.
  if (c[iv::slow_grow]) {
    c[iv::rad_1] += 0.1;
    c[iv::rad_2] += 0.1;
    c[iv::rad_3] += 0.3;
    const Value by = Value(1) / c[bv::room_speed];
    FadeAll(c, obj::obj_bgCircles, by);
    FadeAll(c, obj::obj_dots_drawing, by);
  } else {
    c[iv::heart_length] = c.call(fn::lerp, {c[iv::heart_length], c[iv::heart_length_max], 0.0025});
    c[iv::heart_alpha] = c.call(fn::lerp, {c[iv::heart_alpha], 0, 0.02});
  }
  if (c[iv::growing]) WhiteOut(c);
  if (c[iv::phase_3]) Crosses(c);
  if (c[iv::fading_out]) FadeOut(c);
  if (c[iv::phase_4] && c[iv::phase_3]) Worms(c);
  // Keeps the counter bounded. At a room_speed of 60 it goes from 2100 back to 240, both multiples
  // of 60, so the rhythm in Crosses is not broken.
  if (c[iv::counter] >= c[bv::room_speed] * 35) c[iv::counter] = c[bv::room_speed] * 4;
}

void code::pvl_Object_obj_ending1_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Sounds play on across a change of room unless they are stopped.
  c.call(fn::audio_stop_sound, {kSoundRoomEnd});
  c.call(fn::audio_stop_sound, {kSoundAmbient});
}

// Drawn from back to front: pulse, ring, disc, white cover with the black disc, crosses, worms,
// then the two black fades over everything.
void code::pvl_Object_obj_ending1_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  pvl::DrawSetColour(kWhite);
  pvl::DrawSetAlpha(c[iv::heart_alpha].Real());
  pvl::DrawCircle(c[iv::heart_x].Real(), c[iv::heart_y].Real(), (c[iv::heart_length] + c[iv::heart_grow]).Real(), true);
  pvl::DrawSetAlpha(1);
  if (!c[iv::growing]) {
    const Value r1 = c[iv::rad_1];
    c[iv::rand_max] = r1 <= Value(120) ? r1 / 45 : r1 / 30;
    JitterCircle(c, 3, c.x(), c.y(), r1.Real(), c[iv::rand_max].Real(), true);
  }
  const Value r2 = c[iv::rad_2];
  if (r2 <= Value(120)) {
    c[iv::rand_max] = r2 / 45;
  } else {
    c[iv::rand_max] = r2 / 100;
    // Just past 120 the division by 100 would cut the tremble from 2.67 to 1.2; the floor holds it
    // level until the radius passes about 267.
    if (c[iv::rand_max] < Value(2.6666)) c[iv::rand_max] = 2.666;
  }
  JitterCircle(c, 6, c[iv::x2].Real(), c[iv::y2].Real(), r2.Real(), c[iv::rand_max].Real(), false);
  if (c[iv::growing] || c[iv::slow_grow]) {
    pvl::DrawSetColour(kWhite);
    // Fully white at 350, the same radius at which WhiteOut calls Scatter, so the two numbers
    // belong together.
    pvl::DrawSetAlpha((c[iv::rad_3] / 350).Real());
    CoverView(c);
    pvl::DrawSetAlpha(1);
    pvl::DrawSetColour(0);
    c[iv::rand_max] = 4;
    JitterCircle(c, 6, c[iv::x2].Real(), c[iv::y2].Real(), c[iv::rad_3].Real(), 4, false);
  }
  if (c[iv::phase_3]) {
    // The colour is still the black set for the disc, so the crosses show on the white and vanish
    // where they pass over the disc.
    const Value rise = Value(1) / (c[bv::room_speed] * 4);
    const double s = c[iv::square_size].Real();
    const int32_t n = c[iv::max_squares].Get().Int();
    pvl::Reals alphas(c.self(), iv::square_alpha, n), xs(c.self(), iv::square_x, n), ys(c.self(), iv::square_y, n),
        rots(c.self(), iv::square_rot, n);
    for (int32_t i = 0; i < n; ++i) {
      if (Value(alphas.Get(i)) < Value(1)) alphas.Set(i, alphas.Get(i) + rise.Real());
      pvl::DrawSetAlpha(alphas.Get(i));
      const double x = xs.Get(i), y = ys.Get(i), a = rots.Get(i);
      // Two strokes at right angles, each reaching square_size to both sides of the centre: 14
      // pixels long for a size of 7.
      for (double arm : {90.0, 0.0})
        c.call(fn::draw_line_width, {x + pvl::LengthdirX(s, a + arm), y + pvl::LengthdirY(s, a + arm),
                                     x + pvl::LengthdirX(s, a + arm + 180), y + pvl::LengthdirY(s, a + arm + 180), 3});
    }
  }
  if (c[iv::phase_4] && c[iv::phase_3]) {
    pvl::DrawSetAlpha(c[iv::worm_alpha].Real());
    // White again, as the worms lie on the black disc.
    pvl::DrawSetColour(kWhite);
    const int32_t n = c[iv::max_coords].Get().Int();
    pvl::Reals xx1(c.self(), iv::xx1, n), yy1(c.self(), iv::yy1, n), xx2(c.self(), iv::xx2, n),
        yy2(c.self(), iv::yy2, n);
    pvl::DrawCircle(xx1.Get(0), yy1.Get(0), 2.5, false);
    pvl::DrawCircle(xx2.Get(0), yy2.Get(0), 2.5, false);
    for (int32_t i = 0; i + 1 < n; ++i) {
      c.call(fn::draw_line_width, {xx1.Get(i), yy1.Get(i), xx1.Get(i + 1), yy1.Get(i + 1), 3});
      c.call(fn::draw_line_width, {xx2.Get(i), yy2.Get(i), xx2.Get(i + 1), yy2.Get(i + 1), 3});
    }
  }
  if (c[iv::fading_out]) {
    pvl::DrawSetAlpha(c[iv::fading_out_alpha].Real());
    pvl::DrawSetColour(0);
    CoverView(c);
  }
  // Drawn last so that it covers the whole scene at the start; once the opening fade is over its
  // alpha is about 0 and it hides nothing.
  pvl::DrawSetAlpha(c[iv::fade_in_alpha].Real());
  pvl::DrawSetColour(0);
  CoverView(c);
}
