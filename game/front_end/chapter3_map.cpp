// The walkable map of soft-mode chapter 3: the player steers a small body with a trail over the
// grid picture, whose walls stop it; touching one of the ten level markers (or the hidden rooster
// marker) shows the level and Enter starts it. A diamond at the centre unlocks hard mode once, and
// walking off the room's edge for five seconds leads to the secret room.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "front_end/level_select.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

// Runs the map from instance variables that Create fills and the other events share. While the map
// has both focus (active) and controls, Step moves the body, checks the diamond, eases the trail,
// applies the walls, tests the markers and reads the keys, in that order. Markers leaves its
// result in collision and current_marker_pos; ChooseOrLeave then arms the alarms, and Alarm_0
// starts the level at that position. Draw_0 paints from the same variables, and in hard mode
// Draw_64 puts the view's surface on screen through a shader.
constexpr int32_t kMarkers = 10, kRoosterMarker = 100, kTrail = 60;
constexpr int32_t kMapRoom = 53, kTitleRoom = 1, kSecretRoom = 124;
// Indexed by marker and not a plain run: marker 7 leads to room 61 but marker 8 to room 63, so a
// room can't be computed from the marker number. Marker 9 and the rooster marker share room 64.
constexpr int32_t kLevelRooms[kMarkers] = {54, 55, 56, 57, 58, 59, 60, 61, 63, 64};
constexpr int32_t kRoosterRoom = 64;
// Nine positions for ten markers, laid out for a room 1920 wide. Create shifts them for other
// widths and puts the tenth marker at the centre point, so a loop over these tables has to stop at
// kMarkers - 1.
constexpr double kMarkerX[kMarkers - 1] = {844, 894, 844, 927, 894, 844, 1010, 1010, 993};
constexpr double kMarkerY[kMarkers - 1] = {398, 448, 497, 580, 614, 630, 533, 431, 349};
// Compared with distance_to_point, which measures from the edge of the body's bounding box and not
// from its origin, so the size of the body adds to this reach.
constexpr double kTouch = 9;
constexpr int32_t kGpFace1 = 32769, kGpFace2 = 32770, kGpAxisLH = 32785, kGpAxisLV = 32786;
constexpr int32_t kVkEnter = 13, kVkEscape = 27;
constexpr int32_t kTouchSound = 155, kChooseSound = 151, kDiamondSound = 85, kPulseSound = 108;
constexpr int32_t kStrengthShader = 0;
constexpr int32_t kWhite = 0xFFFFFF, kBlack = 0;
constexpr int32_t kAlignCentre = 1, kAlignMiddle = 1;
constexpr int32_t kTriangleList = 4;

const InstanceSlot kNames[kMarkers] = {
    iv::chapter3_level_0, iv::chapter3_level_1, iv::chapter3_level_2, iv::chapter3_level_3, iv::chapter3_level_4,
    iv::chapter3_level_5, iv::chapter3_level_6, iv::chapter3_level_7, iv::chapter3_level_8, iv::chapter3_level_9};

// Tests a flag as an integer of at least 1, so a negative value counts as off.
bool Whole(pvl::Ctx& c, InstanceSlot s) { return c[s].Get().Int() >= 1; }
double CentreX(pvl::Ctx& c) { return (c[bv::room_width] * 0.5).Real(); }
// The picture sits 42 pixels above the middle of the room: a height of 1080 gives 540 - 42 = 498.
// The diamond, the tenth marker and the grid sprites share this point, so they have to move
// together.
double CentreY(pvl::Ctx& c) { return (c[bv::room_height] * 0.5).Real() - 42; }

// Fills entries 0 to 9 and then entry 100. The rooster marker's number doubles as its array index,
// which lets Alarm_0 look up the room with current_marker_pos whichever marker was touched.
void Levels(pvl::Ctx& c) {
  for (int32_t i = 0; i < kMarkers; ++i) c[iv::level][i] = kLevelRooms[i];
  c[iv::level][kRoosterMarker] = kRoosterRoom;
}

// Uses the same indices as Levels, so the text drawn for a marker and the room it starts stay in
// step.
void Names(pvl::Ctx& c) {
  levelselect::CopyNames(c, iv::level_text, kNames, kMarkers);
  c[iv::level_text][kRoosterMarker] = c.of(obj::obj_languages, iv::chapter3_level_100).Get();
}

// Gamepad 0 is asked first, and the key only when the button was not pressed. Both checks answer
// for the step of the press, so holding a button doesn't repeat the action.
bool Pressed(pvl::Ctx& c, int32_t button, int32_t key) {
  return bool(c.call(fn::gamepad_button_check_pressed, {0, button})) || bool(c.call(fn::keyboard_check_pressed, {key}));
}

// Answers 0 when there is no chapter controller, so callers can use the map without one and need
// no check of their own.
pvl::Value ControllerNgp(pvl::Ctx& c) {
  if (!c.call(fn::instance_exists, {obj::obj_softmode_chapter_controller})) return 0;
  return c.of(obj::obj_softmode_chapter_controller, iv::ngp).Get();
}

// Five seconds outside the room lead to the secret room; back inside, the cover falls again.
void SecretExit(pvl::Ctx& c) {
  // With a room speed of 60, each step outside adds 1 / 300 to secret_alpha and each step inside
  // takes off 1 / 60. The cover thus takes five seconds to close and one to open, and coming back
  // early keeps the part not yet faded.
  const pvl::Value rs = c[bv::room_speed];
  const double x = c.x(), y = c.y();
  if (x >= 0 && x <= c[bv::room_width].Real() && y >= 0 && y <= c[bv::room_height].Real()) {
    // The last subtraction can end slightly below 0, which is why Draw_0 tests for more than 0 and
    // not for a difference from 0.
    if (c[iv::secret_alpha] > pvl::Value(0)) c[iv::secret_alpha] -= 1 / rs;
    return;
  }
  // The room change waits for a later step that still finds the body outside with the cover
  // complete; stepping back inside before that cancels it.
  if (c[iv::secret_alpha] < pvl::Value(1)) {
    c[iv::secret_alpha] += 1 / (rs * 5);
    return;
  }
  if (c[bv::room].Get().Int() == kTitleRoom) c.of(obj::obj_globalvars, iv::from_title_to_rain_room) = 1;
  // Handed over in a global because the instance variables of this map don't reach the next room.
  c[gv::ngp_active] = ControllerNgp(c);
  c.call(fn::room_goto, {kSecretRoom});
}

// Applies the keyboard script first and the stick after it, so both can act in one step. Speed is
// read once and serves both.
void Move(pvl::Ctx& c) {
  const pvl::Value speed = c[iv::move_speed];
  c.script(code::pvl_Script_keyboard_controls_movement, {c.x(), c.y(), speed, 1, 1});
  const pvl::Value sx = c.call(fn::gamepad_axis_value, {0, kGpAxisLH});
  const pvl::Value sy = c.call(fn::gamepad_axis_value, {0, kGpAxisLV});
  // The dead zone is tested per axis but opens both: with speed 1, a stick at (0.5, 0.1) moves the
  // body by 0.5 and by 0.1, while (0.1, 0.1) moves it not at all.
  if (c.call(fn::abs, {sx}) > pvl::Value(0.2) || c.call(fn::abs, {sy}) > pvl::Value(0.2)) {
    c[bv::x] += sx * speed;
    c[bv::y] += sy * speed;
  }
  // Entry 0 is the head that Trail pulls the other points towards, so it has to be written before
  // Trail runs. Walls comes later, so the head holds the position before this step's push.
  c[iv::xx][0] = c.x();
  c[iv::yy][0] = c.y();
}

bool InTriangle(pvl::Ctx& c, InstanceSlot x1, InstanceSlot y1, InstanceSlot x2, InstanceSlot y2, InstanceSlot x3,
                InstanceSlot y3) {
  return bool(c.call(fn::point_in_triangle, {c.x(), c.y(), c[x1], c[y1], c[x2], c[y2], c[x3], c[y3]}));
}

// Fires once: hardgame_event blocks every later call, and Create sets it from the start when hard
// mode is already unlocked. The two triangles are the left and right halves of the diamond, so
// being in either is enough.
void Diamond(pvl::Ctx& c) {
  if (c[iv::hardgame_event]) return;
  if (!InTriangle(c, iv::trix1_point1, iv::triy1_point1, iv::trix1_point2, iv::triy1_point2, iv::trix1_point3,
                  iv::triy1_point3) &&
      !InTriangle(c, iv::trix2_point1, iv::triy2_point1, iv::trix2_point2, iv::triy2_point2, iv::trix2_point3,
                  iv::triy2_point3))
    return;
  // Set before the effects start, so the next step returns at the first line and doesn't create
  // them again. hardgame_text also switches the markers off until Alarm_5 clears it, 16.5 seconds
  // later.
  c[iv::hardgame_event] = 1;
  c[iv::hardgame_text] = 1;
  c[gv::unlock_hardgame] = 1;
  c.at(bv::alarm, 5) = c[bv::room_speed] * 16.5;
  c[iv::audio] = c.call(fn::audio_play_sound, {kDiamondSound, 30, false});
  // Lowers the music to a tenth over 1000 milliseconds while the unlock sound plays.
  c.call(fn::audio_sound_gain, {c[gv::music_current_track], 0.1, 1000});
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_radial_blur_moving});
  c.call(fn::instance_create, {0, 0, obj::obj_screenShake});
  c[iv::f_diamond] = c.call(fn::instance_create, {CentreX(c), CentreY(c), obj::obj_flash_diamond});
  // The same 264 that Create uses for the half diagonal, so the flash matches the diamond that is
  // tested.
  c.of(c[iv::f_diamond], iv::size) = 264;
}

// Each point keeps the share lerp_amt of its distance to the point before it. With 0.8, a head at
// 10 and the next two points at 0 give 10 + (0 - 10) * 0.8 = 2, then 2 + (0 - 2) * 0.8 = 0.4.
void Trail(pvl::Ctx& c) {
  pvl::Reals xs(c.self(), iv::xx, kTrail), ys(c.self(), iv::yy, kTrail);
  const double amount = c[iv::lerp_amt].Get().Real();
  // Runs upwards from 1 because each point needs its predecessor's new value; running downwards
  // would delay the movement by one step per point.
  for (int32_t i = 1; i < kTrail; ++i) {
    xs.Set(i, xs.Get(i - 1) + (xs.Get(i) - xs.Get(i - 1)) * amount);
    ys.Set(i, ys.Get(i - 1) + (ys.Get(i) - ys.Get(i - 1)) * amount);
  }
}

// The grid's walls push the body back by what it moved into them.
void Walls(pvl::Ctx& c) {
  // The push is one full move_speed, even when the stick moved the body by less.
  const double m = c[iv::move_speed].Get().Real();
  // collision_point answers an instance id or the negative noone, so the test is for 0 or more; a
  // plain truth test would misread the result.
  auto wall = [&c](double x, double y) {
    return c.call(fn::collision_point, {x, y, obj::obj_softgame_chapter3_gridcollision, true, true}).Int() >= 0;
  };
  // The position is read again for each of the four probes, so the vertical ones already see a
  // horizontal push. Changing their order can change where the body ends up in a corner.
  if (wall(c.x() - m, c.y())) c[bv::x] += m;
  if (wall(c.x() + m, c.y())) c[bv::x] -= m;
  if (wall(c.x(), c.y() - m)) c[bv::y] += m;
  if (wall(c.x(), c.y() + m)) c[bv::y] -= m;
}

// Strictly less than kTouch: a distance of exactly 9 doesn't count, and a point inside the body's
// box has distance 0.
bool Near(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y) {
  return c.call(fn::distance_to_point, {x, y}) < pvl::Value(kTouch);
}

// Plays one sound twice and pitches the two voices apart. If range comes out as 1.5 and pitch_rel
// as 0.8, the second voice plays at 1.5 * 0.8 = 1.2.
void Chord(pvl::Ctx& c) {
  c[iv::audio] = c.call(fn::audio_play_sound, {kTouchSound, 0, false});
  c[iv::range] = c.call(fn::choose, {0.667, 0.8, 0.875, 1.0, 1.125, 1.25, 1.333, 1.5});
  c.call(fn::audio_sound_pitch, {c[iv::audio], c[iv::range]});
  c[iv::audio2] = c.call(fn::audio_play_sound, {kTouchSound, 0, false});
  c[iv::pitch_rel] = c.call(fn::choose, {0.8, 0.66});
  c.call(fn::audio_sound_pitch, {c[iv::audio2], c[iv::range] * c[iv::pitch_rel]});
}

// Still reads last step's collision when a touch is found, so the sound plays on arrival and not
// on each step spent on the marker. The flag is cleared at the end, and only if nothing was
// touched.
void Markers(pvl::Ctx& c) {
  bool touching = false;
  if (!c[iv::hardgame_text]) {
    // A locked rooster level drops the last marker, the one at the centre: 10 - 1 leaves indices 0
    // to 8. Draw_0 works out its count the same way, so what is drawn and what can be touched have
    // to be changed together.
    int32_t count = c[iv::max_marker].Get().Int() - (c[iv::rooster_locked] ? 1 : 0);
    for (int32_t i = 0; i < count && i < kMarkers; ++i) {
      if (!Near(c, c[iv::markerx][i].Get(), c[iv::markery][i].Get())) continue;
      if (!c[iv::collision]) Chord(c);
      touching = true;
      // Set inside the loop so that a second marker in reach in the same step stays silent. The
      // loop doesn't stop at the first hit, so the highest index in reach becomes the position.
      c[iv::collision] = 1;
      c[iv::current_marker_pos] = i;
    }
    // Tested after the numbered markers, so it wins when both are in reach. It is left out when
    // Create found hard mode on.
    if (!c[iv::the_ngp] && Near(c, c[iv::markerx_rooster_100], c[iv::markery_rooster_100])) {
      if (!c[iv::collision]) {
        c[iv::audio] = c.call(fn::audio_play_sound, {kTouchSound, 0, false});
        c.call(fn::audio_sound_pitch, {c[iv::audio], c.call(fn::random_range, {0.7, 1.4})});
      }
      touching = true;
      c[iv::collision] = 1;
      c[iv::current_marker_pos] = kRoosterMarker;
    }
  }
  if (!touching) c[iv::collision] = 0;
}

// Ends the effect that Diamond created; Draw_0 shows the unlock message only while that effect
// exists.
void DestroyRevealEffect(pvl::Ctx& c) {
  if (c.call(fn::instance_exists, {obj::obj_radial_blur_moving}))
    c.with(obj::obj_radial_blur_moving, [](pvl::Ctx& blur) { blur.call(fn::instance_destroy); });
}

// Has to follow Markers, whose collision flag for this step decides whether there is a level to
// choose.
void ChooseOrLeave(pvl::Ctx& c) {
  if (c[iv::collision] && Pressed(c, kGpFace1, kVkEnter)) {
    // Takes Step out of its active branch, so the body stops and current_marker_pos stays as it is
    // until Alarm_0 reads it.
    c[iv::controls] = 0;
    // At a room speed of 60, Alarm_6 calls the blackout after 48 steps and Alarm_0 starts the
    // level after 90.
    c.at(bv::alarm, 0) = c[bv::room_speed] * 1.5;
    c.at(bv::alarm, 6) = c[bv::room_speed] * 0.8;
    DestroyRevealEffect(c);
    c.call(fn::instance_create, {0, 0, obj::obj_radial_blur_completion});
    c[iv::audio] = c.call(fn::audio_play_sound, {kChooseSound, 1, false});
  }
  if (Pressed(c, kGpFace2, kVkEscape)) {
    if (c[bv::room].Get().Int() == kTitleRoom && c.call(fn::instance_exists, {obj::obj_radial_blur_moving})) {
      DestroyRevealEffect(c);
      // Clearing the text lets Markers react again at once, without waiting for Alarm_5.
      c[iv::hardgame_text] = 0;
    }
    // Without a controller there is nobody to take the focus, so the map keeps it. Otherwise
    // Alarm_2 hands it over two steps later and not in the step of the key press.
    if (c.call(fn::instance_exists, {obj::obj_softmode_chapter_controller})) {
      c[iv::active] = 0;
      c.at(bv::alarm, 2) = 2;
    }
  }
}

// The falling squares and the pulse of the centre.
void Decorations(pvl::Ctx& c) {
  // The arrays are walked by max_squares, which Create may cut from 50 to 1 or 2.
  const int32_t count = c[iv::max_squares].Get().Int();
  const int32_t counter = c[iv::counter].Get().Int();
  const double height = c[bv::room_height].Real();
  pvl::Reals ys(c.self(), iv::square_y, count), rot(c.self(), iv::square_rot, count);
  pvl::Reals speed(c.self(), iv::square_speed, count), turn(c.self(), iv::square_rot_val, count);
  for (int32_t i = 0; i < count; ++i) {
    ys.Set(i, ys.Get(i) + speed.Get(i));
    rot.Set(i, rot.Get(i) + turn.Get(i));
    // The bottom is checked when counter is a multiple of 5, so a square can pass the edge by a
    // few steps before it returns to -100, above the room.
    if (counter % 5 == 0 && ys.Get(i) > height) ys.Set(i, -100);
    // A full turn taken off leaves the drawn angle the same.
    if (counter % 900 == 0 && rot.Get(i) > 360) rot.Set(i, rot.Get(i) - 360);
  }
  // Each step covers 1 / 400 of the remaining way: from 0 towards 2000 the first step adds 5 and
  // later ones less. The alpha shrinks by 0.5 percent a step, so the outline slows and fades until
  // Alarm_3 resets both.
  c[iv::heart_length] = c.call(fn::lerp, {c[iv::heart_length], c[iv::heart_length_max], 0.0025});
  c[iv::heart_alpha] = c.call(fn::lerp, {c[iv::heart_alpha], 0, 0.005});
}

}  // namespace

void code::pvl_Object_obj_softgame_chapter3_select_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value rs = c[bv::room_speed];
  const double w = c[bv::room_width].Real(), h = c[bv::room_height].Real();
  const double cx = CentreX(c), cy = CentreY(c);
  // The cover fades in only in the map's own room; elsewhere, such as in the title room, it stays
  // off.
  c[iv::fade_in] = c[bv::room].Get().Int() == kMapRoom ? 1 : 0;
  c[iv::fade_alpha] = 1;
  c[iv::check_unlocks] = 0;
  c[iv::check_levels] = 0;
  // Half the diagonal of the diamond. Both triangles share the vertical line through the centre
  // and reach 264 to the left or right, so together they hold the points whose horizontal and
  // vertical distances from the centre add up to at most 264.
  const double l = 264;
  c[iv::lengthh] = l;
  c[iv::trix1_point1] = cx;
  c[iv::triy1_point1] = cy - l;
  c[iv::trix1_point2] = cx;
  c[iv::triy1_point2] = cy + l;
  c[iv::trix1_point3] = cx - l;
  c[iv::triy1_point3] = cy;
  c[iv::trix2_point1] = cx;
  c[iv::triy2_point1] = cy + l;
  c[iv::trix2_point2] = cx;
  c[iv::triy2_point2] = cy - l;
  c[iv::trix2_point3] = cx + l;
  c[iv::triy2_point3] = cy;
  c[iv::secret_alpha] = 0;
  c[iv::heart_length] = 0;
  c[iv::heart_length_max] = 2000;
  c[iv::heart_length_min] = 0;
  c[iv::heart_alarm] = rs * 4.5;
  c[iv::heart_alpha_start] = 0.25;
  c[iv::heart_alpha] = c[iv::heart_alpha_start];
  c[iv::heart_grow] = 0;
  c.at(bv::alarm, 3) = c[iv::heart_alarm];
  c[iv::controls] = 1;
  c[iv::active] = 0;
  c[iv::chapter] = 0;
  c[iv::alpha] = 0;
  c[iv::counter] = 0;
  c[iv::moved_stick] = rs * 0.2;
  c[iv::move_speed] = 1;
  c[iv::max_coords] = kTrail;
  c[bv::x] = 745;
  c[bv::y] = 280;
  // The whole trail starts on the body. Trail and Draw_0 read all 60 points, so each needs a value
  // before the first step.
  for (int32_t i = 0; i < kTrail; ++i) {
    c[iv::xx][i] = 745;
    c[iv::yy][i] = 280;
  }
  c[iv::lerp_amt] = 0.8;
  c[iv::current_marker_pos] = 0;
  c[iv::levels_completed] = c[gv::softgame_chapter3_levels_complete];
  c[iv::rooster_locked] = 0;
  c[iv::rooster_grid_image] = 0;
  // Seven completed levels open the rooster level. The lock is decided here and not again in Step,
  // so the collision grid, the grid image and the marker count agree for as long as this instance
  // lives.
  if (c[iv::levels_completed] < pvl::Value(7)) {
    c.call(fn::instance_create, {cx, cy, obj::obj_softgame_chapter3_gridcollision});
    c[iv::rooster_locked] = 1;
  } else {
    c[iv::rooster_grid_image] = 1;
    c.call(fn::instance_create, {cx, cy, obj::obj_softgame_chapter3_gridcollision_rooster});
  }
  c[iv::collision] = 0;
  c[iv::max_marker] = kMarkers;
  // Half of what the room has beyond 1920 x 1080: a room of 2560 x 1440 gives 320 and 180, which
  // puts marker 0 at (1164, 578). A width of 1920 sets both offsets to 0, whatever the height.
  const double offsetX = w == 1920 ? 0 : (w - 1920) / 2, offsetY = w == 1920 ? 0 : (h - 1080) / 2;
  c[iv::room_size_x] = offsetX;
  c[iv::room_size_y] = offsetY;
  // Row 3 of a two-dimensional array that is addressed through one index, row * ARRAY_ROW_STRIDE +
  // column.
  for (int32_t i = 0; i < kMarkers; ++i) c[iv::level_complete][i] = c[gv::chap_room][3 * ARRAY_ROW_STRIDE + i].Get();
  for (int32_t i = 0; i < kMarkers - 1; ++i) {
    c[iv::markerx][i] = kMarkerX[i] + offsetX;
    c[iv::markery][i] = kMarkerY[i] + offsetY;
  }
  // The centre already follows the room's size, so adding the offset here would count it twice.
  c[iv::markerx][kMarkers - 1] = cx;
  c[iv::markery][kMarkers - 1] = cy;
  c[iv::markerx_rooster_100] = 927;
  c[iv::markery_rooster_100] = 316;
  Levels(c);
  Names(c);
  c[iv::fade_out] = 0;
  c[iv::max_squares] = 50;
  c[iv::square_size] = 3;
  c[iv::square_y][0] = 1 - h;
  c[iv::surf] = 0;
  // The squares start within one room height above the view, at random heights, so they fall into
  // sight one after another.
  const pvl::Value top = c.at(bv::view_yview, 0);
  for (int32_t i = 1; i < 50; ++i) {
    c[iv::square_x][i] = w * 0.5 + c.call(fn::random_range, {-5, 5}).Real();
    c[iv::square_y][i] = c.call(fn::random_range, {top - h, top});
    c[iv::square_rot][i] = c.call(fn::random, {360});
    c[iv::square_rot_val][i] = c.call(fn::random_range, {1, 3});
    c[iv::square_speed][i] = c.call(fn::random_range, {0.1, 0.4});
  }
  c[iv::hardgame_text] = 0;
  c[iv::hardgame_event] = c[gv::unlock_hardgame] == pvl::Value(0) ? 0 : 1;
  // View 0 draws into this surface, and Draw_64 then puts it on the screen. The uniform's handle
  // is looked up once and kept for that event.
  if (c[gv::hard_mode]) {
    c[iv::surf] = c.call(fn::surface_create, {c[gv::game_window_width], c[gv::game_window_height]});
    c.at(bv::view_surface_id, 0) = c[iv::surf];
    c[iv::uni_shader_strength] = c.call(fn::shader_get_uniform, {kStrengthShader, "strength"});
    c[iv::the_ngp] = 1;
  } else {
    c[iv::the_ngp] = 0;
  }
  c[iv::text] = obj::obj_languages;
  // Both cases leave one marker in use: with the rooster level open the count is 1, and locked it
  // is 2 less the one that Markers and Draw_0 take off.
  if (c[gv::dmg] == pvl::Value(0)) {
    const bool open = c[iv::rooster_locked] == pvl::Value(0);
    c[iv::max_squares] = open ? 1 : 2;
    c[iv::max_marker] = open ? 1 : 2;
  }
}

// The input runs only with focus and controls, while the decorations and fades go on without them.
// That lets a map that is merely shown, or has just been left, still animate.
void code::pvl_Object_obj_softgame_chapter3_select_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (Whole(c, iv::active) && Whole(c, iv::controls)) {
    c[iv::counter] += 1;
    // check_levels marks that the tables were loaded for this spell of focus. They are loaded
    // again in the first active step and once more when the active branch ends, not in each step.
    if (!c[iv::check_levels]) {
      Levels(c);
      Names(c);
      c[iv::check_levels] = 1;
    }
    // Keeps the counter bounded; it goes on from moved_stick and not from 0.
    if (c[iv::counter] > pvl::Value(1000)) c[iv::counter] = c[iv::moved_stick];
    SecretExit(c);
    Move(c);
    Diamond(c);
    Trail(c);
    Walls(c);
    Markers(c);
    ChooseOrLeave(c);
  } else if (c[iv::check_levels]) {
    Levels(c);
    c[iv::check_levels] = 0;
  }
  if (Whole(c, iv::active) || Whole(c, iv::chapter)) Decorations(c);
  // Armed while the map is without focus and used up in the first step with it, so progress made
  // meanwhile is read once per return.
  if (!c[iv::active] && !c[iv::check_unlocks]) c[iv::check_unlocks] = 1;
  if (c[iv::active] && c[iv::check_unlocks]) {
    c[iv::levels_completed] = c[gv::softgame_chapter3_levels_complete];
    if (c[gv::unlock_hardgame] == pvl::Value(1)) c[iv::hardgame_event] = 1;
    c[iv::check_unlocks] = 0;
  }
  // A fifth of a second for the whole fade: 1 / 12 a step at a room speed of 60.
  const pvl::Value fade = 1 / (c[bv::room_speed] * 0.2);
  if (c[iv::chapter]) {
    if (c[iv::alpha] < pvl::Value(1)) c[iv::alpha] += fade;
  } else if (c[iv::alpha] > pvl::Value(0)) {
    c[iv::alpha] -= fade;
  }
  if (c[iv::fade_in]) {
    c[iv::fade_alpha] -= 1 / c[bv::room_speed];
    if (c[iv::fade_alpha] < pvl::Value(0)) c[iv::fade_in] = 0;
  }
}

// The chosen level starts; the rooster marker enters the rooster level as its second way in.
void code::pvl_Object_obj_softgame_chapter3_select_Alarm_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Either source is enough, so hard mode counts even when no controller exists and ControllerNgp
  // answers 0.
  const bool ngp = ControllerNgp(c) > pvl::Value(0.5) || bool(c[gv::hard_mode]);
  const pvl::Value pos = c[iv::current_marker_pos];
  levelselect::StartLevel(c, c[iv::level][pos].Get(), 3, pos, ngp);
  // Written after StartLevel so that these values are the ones that remain. Marker 9 starts the
  // same room without setting rooster100, which tells the two ways in apart.
  if (pos == pvl::Value(kRoosterMarker)) {
    c[gv::rooster100] = 1;
    c[gv::current_level] = 1;
  }
}

void code::pvl_Object_obj_softgame_chapter3_select_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.script(code::pvl_Script_chapter1_grid_active_controller);
  c[iv::fade_out] = 0;
}

void code::pvl_Object_obj_softgame_chapter3_select_Alarm_2(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.with(obj::obj_softmode_chapter_controller, [](pvl::Ctx& chapters) { chapters[iv::active] = 1; });
}

void code::pvl_Object_obj_softgame_chapter3_select_Alarm_3(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Returning here skips the line that arms the alarm again, so the pulse repeats only as long as
  // it finds the map shown.
  if (!Whole(c, iv::active) && !Whole(c, iv::chapter)) return;
  c[iv::heart_length] = c[iv::heart_length_min];
  c.at(bv::alarm, 3) = c[iv::heart_alarm];
  c[iv::heart_alpha] = c[iv::heart_alpha_start];
  c[iv::audio] = c.call(fn::audio_play_sound, {kPulseSound, 10, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], 0.5});
}

void code::pvl_Object_obj_softgame_chapter3_select_Alarm_4(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::heart_length] += 2.5;
}

void code::pvl_Object_obj_softgame_chapter3_select_Alarm_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::hardgame_text] = 0;
}

void code::pvl_Object_obj_softgame_chapter3_select_Alarm_6(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  levelselect::ConsoleBlackout(c);
}

void code::pvl_Object_obj_softgame_chapter3_select_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Surfaces are not freed with the instance that created them, so the one from hard mode has to
  // be released when the room ends.
  for (int32_t sound : {84, 83})
    if (c.call(fn::audio_is_playing, {sound})) c.call(fn::audio_stop_sound, {sound});
  if (c.call(fn::surface_exists, {c[iv::surf]})) {
    c.call(fn::surface_free, {c[iv::surf]});
    // The room keeps its view's surface for its next visit: it no longer names the freed one.
    c.at(bv::view_surface_id, 0) = -1;
  }
}

void code::pvl_Object_obj_softgame_chapter3_select_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const double cx = CentreX(c), cy = CentreY(c);
  const pvl::Value alpha = c[iv::alpha];
  const bool open = c[iv::rooster_grid_image] == pvl::Value(1);
  const bool shown = Whole(c, iv::active) || Whole(c, iv::chapter);
  c.call(fn::draw_set_blend_mode, {0});
  if (shown) {
    // At full alpha this leaves the sprite at 0.07. It is drawn before the squares while the
    // rooster level is locked and after them, further down, once it is open.
    if (!open) c.call(fn::draw_sprite_ext, {118, 0, cx, cy, 1, 1, 0, kWhite, alpha - 0.93});
    c.call(fn::draw_set_colour, {kWhite});
    c.call(fn::draw_set_alpha, {open ? 0.5 : 1});
    const double size = c[iv::square_size].Get().Real();
    pvl::DrawSetColour(kWhite);
    for (int32_t i = 0; c[iv::max_squares] > pvl::Value(i); ++i) {
      const double x = c[iv::square_x][i].Get().Real(), y = c[iv::square_y][i].Get().Real();
      const double r = c[iv::square_rot][i].Get().Real();
      // The fan through the four corners as its two triangles: the squares then share one draw.
      double cornerX[4], cornerY[4];
      int32_t k = 0;
      // The corners lie at distance size from the middle. For size 3, no rotation and a middle at
      // (0, 0) they are (0, -3), (-3, 0), (0, 3) and (3, 0); corners 0 and 2 form the diagonal
      // that both triangles share.
      for (double turn : {90.0, 180.0, 270.0, 0.0}) {
        cornerX[k] = x + pvl::LengthdirX(size, r + turn);
        cornerY[k++] = y + pvl::LengthdirY(size, r + turn);
      }
      pvl::DrawPrimitiveBegin(kTriangleList);
      for (int32_t corner : {0, 1, 2, 0, 2, 3}) pvl::DrawVertex(cornerX[corner], cornerY[corner]);
      pvl::DrawPrimitiveEnd();
    }
  }
  c.call(fn::draw_sprite_ext, {119, 0, cx, cy, 1, 1, 0, kWhite, open ? alpha - 0.8 : alpha});
  c.call(fn::draw_sprite_ext,
         {116, c[iv::rooster_locked] ? 0 : c[iv::rooster_grid_image].Get(), cx, cy, 1, 1, 0, kWhite, alpha});
  if (open) c.call(fn::draw_sprite_ext, {118, 0, cx, cy, 1, 1, 0, kWhite, alpha - 0.93});
  if (open && shown) {
    c.call(fn::draw_set_colour, {kWhite});
    c.call(fn::draw_set_alpha, {c[iv::heart_alpha]});
    const double l = (c[iv::heart_length] + c[iv::heart_grow]).Real();
    pvl::DrawPrimitiveBegin(3);  // a line strip
    // The first direction comes again at the end because a line strip doesn't close itself.
    for (double dir : {90.0, 180.0, 270.0, 0.0, 90.0})
      pvl::DrawVertex(cx + pvl::LengthdirX(l, dir), cy + pvl::LengthdirY(l, dir));
    pvl::DrawPrimitiveEnd();
  }
  // Shifts the marker images by two once the rooster level is open: a level_complete of 1 picks
  // image 1 before and image 3 after.
  c[iv::sub_img] = open ? 2 : 0;
  const int32_t count = c[iv::max_marker].Get().Int() - (!open && c[iv::rooster_locked] ? 1 : 0);
  for (int32_t i = 0; i < count && i < kMarkers; ++i)
    c.call(fn::draw_sprite_ext, {117, (c[iv::level_complete][i].Get() + c[iv::sub_img]).Int(), c[iv::markerx][i].Get(),
                                 c[iv::markery][i].Get(), 1, 1, 0, kWhite, alpha});
  const pvl::Value w = c[bv::room_width];
  if (c[iv::active]) {
    if (c[iv::collision]) {
      const pvl::Value pos = c[iv::current_marker_pos];
      c.call(fn::draw_set_alpha, {open ? alpha * 0.7 : pvl::Value(1)});
      c.call(fn::draw_set_colour, {c[gv::bulletColor]});
      c.call(fn::draw_set_halign, {kAlignCentre});
      c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font2_60).Get()});
      c.call(fn::draw_text, {w * 0.5, 710, c[iv::level_text][pos].Get()});
      const bool rooster = pos == pvl::Value(kRoosterMarker);
      if (!rooster) c.call(fn::draw_text, {w * 0.5, 800, pvl::Value("3 - ") + c.call(fn::string, {pos + 1})});
      c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font2_26).Get()});
      if (!rooster) {
        // Row 3 holds this chapter's times. The rooster marker is kept out, since its position of
        // 100 is no level number in that row; a time of 0 draws nothing.
        const int32_t cell = 3 * ARRAY_ROW_STRIDE + pos.Int();
        const pvl::Value best = ControllerNgp(c) ? c[gv::best_time_ngp][cell].Get() : c[gv::best_time][cell].Get();
        if (best != pvl::Value(0))
          c.call(
              fn::draw_text,
              {w * 0.5, 900, c.of(obj::obj_languages, iv::chapter3_text_0).Get() + " " + c.call(fn::string, {best})});
      }
    }
    c.call(fn::draw_set_colour, {kBlack});
    c.call(fn::draw_set_alpha, {1});
    // Starts at 1 because each segment joins a point to the one before it, so 60 points give 59
    // lines.
    for (int32_t i = 1; i < kTrail; ++i)
      c.call(fn::draw_line_width,
             {c[iv::xx][i - 1].Get(), c[iv::yy][i - 1].Get(), c[iv::xx][i].Get(), c[iv::yy][i].Get(), 3});
  } else if (c[iv::chapter]) {
    c.call(fn::draw_set_alpha, {alpha});
    c.call(fn::draw_set_colour, {c[gv::bulletColor]});
    c.call(fn::draw_set_halign, {kAlignCentre});
    c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font2_60).Get()});
    c.call(fn::draw_text, {w * 0.5, 775, c.of(obj::obj_languages, iv::chapter3_text_1).Get()});
    c.call(fn::draw_text, {w * 0.35, 775, "<-"});
  }
  const pvl::Value h = c[bv::room_height];
  if (c[iv::fade_in]) {
    c.call(fn::draw_set_colour, {kBlack});
    c.call(fn::draw_set_alpha, {c[iv::fade_alpha]});
    c.call(fn::draw_rectangle, {-10, -10, w + 10, h + 10, false});
  }
  if (c[iv::secret_alpha] > pvl::Value(0)) {
    c.call(fn::draw_set_alpha, {c[iv::secret_alpha]});
    c.call(fn::draw_set_colour, {kBlack});
    c.call(fn::draw_rectangle, {-10, -10, w + 10, h + 10, false});
  }
  // The existence test comes first, so completed is read only when there is an instance to read it
  // from.
  if (c.call(fn::instance_exists, {obj::obj_radial_blur_moving}) &&
      !c.of(obj::obj_radial_blur_moving, iv::completed).Get()) {
    c.call(fn::draw_set_colour, {kBlack});
    c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font2_60).Get()});
    c.call(fn::draw_set_alpha, {alpha});
    c.call(fn::draw_set_halign, {kAlignCentre});
    c.call(fn::draw_set_valign, {kAlignMiddle});
    c.call(fn::draw_text_transformed, {c.at(bv::view_xview, 0) + c.at(bv::view_wview, 0) / 2,
                                       c.at(bv::view_yview, 0) + c.at(bv::view_hview, 0) * 0.5 - 42,
                                       c.of(obj::obj_languages, iv::chapter3_text_2).Get(),
                                       c[gv::game_window_width] / 1920, c[gv::game_window_height] / 1080, 0});
  }
}

void code::pvl_Object_obj_softgame_chapter3_select_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[gv::hard_mode].Get().Int() < 1 || c[bv::room].Get().Int() == kTitleRoom) return;
  // Surfaces can be lost while the game runs, for example when the display is reset, so the
  // surface is checked before each use and made again at the window's size.
  if (!c.call(fn::surface_exists, {c[iv::surf]})) {
    c[iv::surf] = c.call(fn::surface_create, {c[gv::game_window_width], c[gv::game_window_height]});
  }
  // Set in each call, so a surface made just above also becomes the view's target and not only the
  // one drawn here.
  c.at(bv::view_surface_id, 0) = c[iv::surf];
  c.call(fn::draw_set_blend_mode, {0});
  c.call(fn::shader_set, {kStrengthShader});
  c.call(fn::shader_set_uniform_f, {c[iv::uni_shader_strength], 1.0});
  c.call(fn::draw_surface, {c[iv::surf], 0, 0});
  // Without the reset, whatever is drawn next would go through the shader too.
  c.call(fn::shader_reset);
}

void code::pvl_Object_obj_softgame_chapter3_gridcollision_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Hides the sprite but keeps its collision mask: the walls are found by shape, and alpha plays
  // no part in that.
  c[bv::image_alpha] = 0;
}

void code::pvl_Object_obj_softgame_chapter3_gridcollision_rooster_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_alpha] = 0;
  // The mask follows the current image, so stopping the animation also keeps the walls from
  // changing.
  c[bv::image_speed] = 0;
}
