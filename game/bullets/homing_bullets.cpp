// The bullets that aim: the orb bullet, which bounces off the play area's sides and the level's
// square walls, shrinks at each counted hit and is gone at the fourth; the seeking bullet, which
// homes in on the first body until the player shakes it off; and the triangle projectile, a polygon
// that sheds a side at a time from 24 to a triangle, flies on and vanishes.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kBmNormal = 0, kTriangleFan = 6, kLineStrip = 3;

// For a positive n the tolerance reaches only upwards: a value a hair above 6 passes for m = 6,
// while one a hair below leaves a remainder of nearly 6 and fails. Zero counts as a multiple.
bool Multiple(const Value& n, double m) { return std::abs(std::fmod(n.Real(), m)) <= pvl::Epsilon(); }

bool StateIs(pvl::Ctx& c, const char* state) { return pvl::IsText(c[gv::gameState], state); }

// Turns `image_angle` towards `Target_Direction` by at most `rate`; `direction` follows. Answers the
// difference that remained before the turn.
Value TurnImage(pvl::Ctx& c, const Value& rate) {
  // Wrapping the difference into -180..180 makes the turn take the shorter way. With target 350,
  // angle 10 and rate 20 the difference 340 becomes -20, so the angle steps to -10. The next
  // difference, 360, wraps to 0 and the angle snaps to 350. The angle can thus leave 0..360 for a
  // while.
  Value diff = c[iv::Target_Direction] - c[bv::image_angle];
  while (diff > 180) diff = diff - 360;
  while (diff < -180) diff = diff + 360;
  c[iv::diff] = diff;
  // A remainder smaller than the rate is closed in one go, so the angle lands on the target and
  // does not swing to and fro across it.
  if (c.call(fn::abs, {diff}) < rate)
    c[bv::image_angle] = c[iv::Target_Direction];
  else
    c[bv::image_angle] += c.call(fn::sign, {diff}) * rate;
  c[bv::direction] = c[bv::image_angle];
  return diff;
}

// The triangle projectile's polygon: a hub, `sides` rim points of radius `length`, and point 1 again.
void BuildPolygon(pvl::Ctx& c, bool fresh) {
  // The path is a resource held by id, so the old one is deleted before its id is overwritten.
  // Create passes false because it has just made an empty path.
  if (fresh) {
    c.call(fn::path_delete, {c[iv::path]});
    c[iv::path] = c.call(fn::path_add);
    c.call(fn::path_set_closed, {c[iv::path], false});
  }
  // Read only after the replacement above, which changes the id in `path`.
  const Value path = c[iv::path], sides = c[iv::sides];
  c[iv::len] = c[iv::length];
  const Value len = c[iv::len];
  // The hub is point 0 and lies len / sides to the left of the position: 30 / 24 = 1.25 for the
  // first polygon, 15 / 3 = 5 for the final triangle.
  c.call(fn::path_add_point, {path, c.x() - c.call(fn::lengthdir_x, {len / sides, 0}),
                              c.y() - c.call(fn::lengthdir_y, {len / sides, 0}), 100});
  Value angle = 0;
  const int32_t n = sides.Int();
  // Rim points take indices 1 to `sides`, 360 / sides degrees apart: 15 degrees with 24 sides, 120
  // with three. `sides` must not be 0, which holds because Create starts it at 24 and Step stops
  // it at 3.
  for (int32_t k = 0; k < n; ++k) {
    c.call(fn::path_add_point,
           {path, c.x() + c.call(fn::lengthdir_x, {len, angle}), c.y() + c.call(fn::lengthdir_y, {len, angle}), 100});
    angle = angle + Value(360) / sides;
  }
  // The path is set as not closed, so the first rim point is added once more to complete the
  // outline. A polygon of n sides has n + 2 points.
  c.call(fn::path_add_point,
         {path, c.x() + c.call(fn::lengthdir_x, {len, 0}), c.y() + c.call(fn::lengthdir_y, {len, 0}), 100});
}

// Creates the line drawing that belongs to this projectile and gives it the owner's id in `ID`.
// The caller keeps the returned id in `line_drawing`; the seeking bullet uses it to append trail
// points.
Value NewLineDrawing(pvl::Ctx& c, bool faint) {
  const Value line = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_line_drawing});
  const Value me = c.id();
  c.with(line, [&](pvl::Ctx& drawing) {
    drawing[iv::ID] = me;
    if (faint) drawing[iv::surface_alpha] = 0.3;
  });
  return line;
}
}  // namespace

// ---- obj_orb_projectile ----

QUORRIN_EVENT(pvl_Object_obj_orb_projectile_Create_0) {
  c[iv::move_speed] = 4;
  c[iv::rad] = 8;
  c[iv::rad_decrease] = 2;
  // At 90 degrees the cosine is 0, so Step moves the orb straight up by `v_speed`, 4 per step.
  // Bounces flip the signs of `h_speed` and `v_speed` and leave `direction` as it is.
  c[bv::direction] = 90;
  c[iv::pitch] = c.call(fn::instance_number, {obj::obj_orb_projectile});
  c[iv::h_speed] = 4;
  c[iv::v_speed] = 4;
  c[iv::count] = 0;
  c[iv::hit] = 0;
  c[iv::player] = obj::obj_player;
  c[iv::alpha] = 0;
  // The number of steps the fade-in takes, as Step adds 1 / time_to_alpha each time: with 1 the
  // orb is at full alpha after its first step. It is a divisor, so it must not be 0.
  c[iv::time_to_alpha] = 1;
  const Value flash = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashWall});
  c.of(flash, iv::size) = 30;
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 8, c[gv::numParticlePaint] * 4, c[gv::player1Color]});
  c[iv::grid_size] = 32;
  c[iv::grid_x] = 0;
  c[iv::grid_y] = 0;
  c[iv::bounce_count] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_orb_projectile_Step_1) { c.script(code::pvl_Script_repeat_step); }

QUORRIN_EVENT(pvl_Object_obj_orb_projectile_Step_0) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[iv::count] += 1;
  // Going back to four seconds' worth, not to 0, keeps the counter bounded without repeating its
  // early values. At a room speed of 60, 900 becomes 240.
  if (c[iv::count] >= c[bv::room_speed] * 15) c[iv::count] = c[bv::room_speed] * 4;
  if (c[iv::alpha] < 1) c[iv::alpha] += Value(1) / c[iv::time_to_alpha];
  // While view 0 follows the player or the player's camera, the orb bounces off the edges of the
  // whole room; otherwise it is kept inside the visible view rectangle.
  const Value follows = c.at(bv::view_object, 0);
  double left = 0, top = 0, right = c[bv::room_width].Real(), bottom = c[bv::room_height].Real();
  if (!(follows == Value(obj::obj_player) || follows == Value(obj::obj_player_camera))) {
    left = c.at(bv::view_xview, 0).Real();
    top = c.at(bv::view_yview, 0).Real();
    right = left + c.at(bv::view_wview, 0).Real();
    bottom = top + c.at(bv::view_hview, 0).Real();
  }
  // The four sides in turn, each on the values the one before left.
  struct Side {
    bool vertical;  // top or bottom: moves y and flips v_speed
    double sign;    // the push back
  };
  // Pushes the orb inwards by one `move_speed`, reverses that axis and runs the collision script.
  // In a corner this happens once for each side touched, so both axes reverse.
  const auto bounce = [&](const Side& side) {
    if (side.vertical) {
      c[bv::y] += c[iv::move_speed] * side.sign;
      c[iv::v_speed] = -c[iv::v_speed];
    } else {
      c[bv::x] += c[iv::move_speed] * side.sign;
      c[iv::h_speed] = -c[iv::h_speed];
    }
    c.script(code::pvl_Script_orbProj_colllision_action);
  };
  // With bottom 720, radius 8 and y 714, the edge at 722 is past the side, so y goes back to 710
  // and `v_speed` from 4 to -4.
  if (c[bv::y] + c[iv::rad] > bottom) bounce({true, -1});
  if (c[bv::y] < c[iv::rad] + top) bounce({true, 1});
  if (c[bv::x] + c[iv::rad] > right) bounce({false, -1});
  if (c[bv::x] < c[iv::rad] + left) bounce({false, 1});
  // Cleared after the side bounces, so that the wall tests below start from 0.
  c[iv::hit] = 0;
  const Value g = c[iv::grid_size];
  // Tests the orb's own grid cell and its eight neighbours. At x = 100 with cells of 32 the
  // columns are round(68 / 32) = 2, 3 and 4. The position is read again for each cell, so a change
  // made by one call counts in the next.
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      c.script(code::pvl_Script_orbProj_wall_collisions, {c[iv::rad], c.call(fn::round, {(c[bv::x] + g * dx) / g}),
                                                          c.call(fn::round, {(c[bv::y] + g * dy) / g})});
  const Value d = c[bv::direction];
  c[bv::x] += Value(pvl::DCos(d.Real())) * c[iv::h_speed];
  // Room y grows downwards while angles run anticlockwise, hence the minus on the sine.
  c[bv::y] += -Value(pvl::DSin(d.Real())) * c[iv::v_speed];
}

// The touched body dies: the nearest first body names itself as the one `player_death` hits.
QUORRIN_EVENT(pvl_Object_obj_orb_projectile_Collision_161) {
  c.with(c[iv::player], [](pvl::Ctx& body) {
    body[iv::player] = body.id();
    body.script(code::pvl_Script_player_death);
  });
}

QUORRIN_EVENT(pvl_Object_obj_orb_projectile_Draw_0) {
  // Two circles with separate random wobble: an opaque one of radius rad + 2 to rad + 5, then one
  // of rad to rad + 3 at the fade-in alpha. The blend mode is set back to the game's own at the
  // end.
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_blend_mode, {kBmNormal});
  c.call(fn::draw_set_colour, {c[gv::dots_lines_color]});
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::rad] + 2 + c.call(fn::random, {3}), false});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_circle, {c.x(), c.y(), c[iv::rad] + c.call(fn::random, {3}), false});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}

QUORRIN_EVENT(pvl_Object_obj_orb_projectile_Destroy_0) {
  c[iv::circ] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashCircle});
  c.with(c[iv::circ], [](pvl::Ctx& flash) {
    flash[iv::growRate] = 0.6;
    flash[iv::grow2Rate] = 0.6;
  });
}

// ---- obj_projectileSeeking ----

QUORRIN_EVENT(pvl_Object_obj_projectileSeeking_Create_0) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c[bv::direction] =
      c.call(fn::point_direction, {c.x(), c.y(), c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y)});
  c[bv::image_speed] = 0;
  c[iv::moveSpeed] = 1;
  c[bv::speed] = c[iv::moveSpeed];
  // Alarm 0 ends the bullet after 3 seconds and alarm 1 starts its sprite animation after 2.2: 180
  // and 132 steps at a room speed of 60.
  c.at(bv::alarm, 0) = c[bv::room_speed] * 3;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 2.2;
  for (InstanceSlot zero :
       {iv::target, iv::target_x, iv::target_y, iv::jitter, iv::mode, iv::juked, iv::in_radius, iv::juke_counter})
    c[zero] = 0;
  c[iv::Turn_Speed] = 10;
  c[iv::maxSpeed] = 2.8;
  c[iv::trail_draw] = 1;
  // Step tests the counter before raising it, so from 4 the first multiple of 6 comes up on the
  // third run.
  c[iv::counter] = 4;
  c[iv::radius] = 50;
  c[iv::line_drawing] = NewLineDrawing(c, false);
}

QUORRIN_EVENT(pvl_Object_obj_projectileSeeking_Step_1) { c.script(code::pvl_Script_repeat_step); }

QUORRIN_EVENT(pvl_Object_obj_projectileSeeking_Step_0) {
  const bool active = StateIs(c, "active");
  if (!active) c[bv::speed] = 0;
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  // Homing works only in mode 1 and only on every sixth count, by at most `Turn_Speed` (10)
  // degrees. These coarse turns give the player room to dodge. A non-zero `target` aims at the
  // fixed point instead of the player.
  if (Multiple(c[iv::counter], 6) && active && c[iv::mode] == 1) {
    if (c[iv::target])
      c[iv::Target_Direction] = c.call(fn::point_direction, {c.x(), c.y(), c[iv::target_x], c[iv::target_y]});
    else
      c[iv::Target_Direction] =
          c.call(fn::point_direction, {c.x(), c.y(), c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y)});
    TurnImage(c, c[iv::Turn_Speed]);
  }
  c[iv::counter] += 1;
  // At a room speed of 60 this takes 1800 back to 240. Both are multiples of 3, 5 and 6, so the
  // turning and trail rhythms carry on unbroken.
  if (c[iv::counter] >= c[bv::room_speed] * 30) c[iv::counter] = c[bv::room_speed] * 4;
  // The limit is tested before the addition, so the speed can end up to one increment above
  // `maxSpeed`. From 1 to 2.8 takes about 180 steps in mode 1 and 45 in mode 0.
  if (c[iv::moveSpeed] <= c[iv::maxSpeed]) c[iv::moveSpeed] += Value(c[iv::mode]).Int() != 0 ? 0.01 : 0.04;
  // The built-in speed stays at 0 because the lines below move the bullet by hand; otherwise the
  // runtime would add its own motion.
  c[bv::speed] = 0;
  const Value d = c[bv::direction];
  c[bv::x] += Value(pvl::DCos(d.Real())) * c[iv::moveSpeed];
  c[bv::y] -= Value(pvl::DSin(d.Real())) * c[iv::moveSpeed];
  if (c[iv::mode] == 0) {
    if (c[iv::trail_draw] && Multiple(c[iv::counter], 3))
      c.script(code::pvl_Script_particle_trail, {c.x(), c.y(), 1, 1, c[gv::dots_lines_color]});
  } else if (c[iv::trail_draw]) {
    c[iv::num] = c.of(c[iv::line_drawing], iv::cross_hatch) ? 5 : 3;
    if (Multiple(c[iv::counter], c[iv::num].Real())) {
      // The bullet's values are taken before entering the drawing. One entry goes to each of the
      // three lists, so that the same index keeps describing the same point.
      const Value x = c.x(), y = c.y(), dir = c[bv::direction];
      c.with(c[iv::line_drawing], [&](pvl::Ctx& line) {
        line.call(fn::ds_list_add, {line[iv::x_coords], x});
        line.call(fn::ds_list_add, {line[iv::y_coords], y});
        line.call(fn::ds_list_add, {line[iv::dirs], dir});
      });
    }
  }
  // The dodge test starts at half the top speed, 1.4. `in_radius` latches at the first approach
  // within 50, and `juke_counter` then runs even if the player leaves. After more than a quarter
  // second, a player beyond the radius has shaken the bullet off: mode 0 makes it fly straight,
  // and `juked` keeps this block from running again.
  if (c[iv::moveSpeed] >= c[iv::maxSpeed] / 2 && !c[iv::juked]) {
    if (c.call(fn::distance_to_object, {c[iv::player]}) < c[iv::radius]) c[iv::in_radius] = 1;
    if (c[iv::in_radius]) c[iv::juke_counter] += 1;
    if (c[iv::juke_counter] > c[bv::room_speed] * 0.25 &&
        c.call(fn::distance_to_object, {c[iv::player]}) > c[iv::radius]) {
      c[iv::juked] = 1;
      c[iv::mode] = 0;
    }
  }
}

QUORRIN_EVENT(pvl_Object_obj_projectileSeeking_Alarm_0) { c.call(fn::instance_destroy); }

QUORRIN_EVENT(pvl_Object_obj_projectileSeeking_Alarm_1) { c[bv::image_speed] = 0.4; }

QUORRIN_EVENT(pvl_Object_obj_projectileSeeking_Destroy_0) {
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 10, 4, c[gv::dots_lines_color]});
}

QUORRIN_EVENT(pvl_Object_obj_projectileSeeking_Draw_0) {
  c.call(fn::draw_set_colour, {c[gv::dots_lines_color]});
  c.call(fn::draw_set_alpha, {1});
  // The jitter is drawn anew on every third count and held in between, so the outline pulses at a
  // steadier pace than the frames.
  if (Multiple(c[iv::counter], 3)) c[iv::jitter] = c.call(fn::random_range, {0, 6});
  Value r = c[bv::sprite_width] * 0.5;
  const double x = c.x(), y = c.y();
  if (c[iv::mode] == 0) {
    // Corners lie 90 degrees apart and k % 4 brings the fifth back to the first. The filled fan
    // needs four; the line strip needs five to close.
    const auto diamond = [&](int32_t kind, int32_t corners) {
      c.call(fn::draw_primitive_begin, {kind});
      for (int32_t k = 0; k < corners; ++k)
        c.call(fn::draw_vertex,
               {x + c.call(fn::lengthdir_x, {r, (k % 4) * 90}), y + c.call(fn::lengthdir_y, {r, (k % 4) * 90})});
      c.call(fn::draw_primitive_end);
    };
    diamond(kTriangleFan, 4);
    r = r + c[iv::jitter] + 1;
    diamond(kLineStrip, 5);
  } else {
    c.call(fn::draw_rectangle, {x - r, y - r, x + r, y + r, false});
    const Value out = r + c[iv::jitter] + 1;
    c.call(fn::draw_rectangle, {x - out, y - out, x + out, y + out, true});
  }
}

// ---- obj_triangle_projectile ----

QUORRIN_EVENT(pvl_Object_obj_triangle_projectile_Create_0) {
  c.at(bv::alarm, 0) = -1;
  c.at(bv::alarm, 1) = -1;
  for (InstanceSlot zero :
       {iv::layerID, iv::groupID, iv::spawn_flag, iv::counter, iv::moveSpeed, iv::count, iv::triangle_lock})
    c[zero] = 0;
  // Degrees per step: quick turning while sides are shed, then only 7 / 6 in mode 2, about 70
  // degrees a second at 60 steps.
  c[iv::mode_1_turn_speed] = 20;
  c[iv::Turn_Speed] = Value(7) / 6;
  c[iv::maxSpeed] = 3.4;
  c[iv::snd] = c.call(fn::choose, {0});
  c[iv::snd_2] = c.call(fn::choose, {42});
  c[iv::snd_low] = c.call(fn::choose, {51, 50});
  c[iv::pitch_start] = c.call(fn::random_range, {1, 1.5});
  c[iv::pitch] = c[iv::pitch_start];
  c[iv::pitch_change] = c.call(fn::random_range, {0.25, 2});
  c[iv::pitch_start_2] = c.call(fn::random_range, {1, 3});
  c[iv::pitch_2] = c[iv::pitch_start_2];
  c[iv::pitch_change_2] = c.call(fn::random_range, {0.5, 3});
  // Mode 1 sheds sides, mode 2 is the triangle's flight and mode 3 destroys the projectile.
  c[iv::mode] = 1;
  const Value speed = c[bv::room_speed];
  const bool at120 = speed == 120;
  c[iv::count_end_min] = at120 ? speed / 30 : speed / 15;
  c[iv::count_end] = at120 ? c[iv::count_end_min].Get() : c[iv::count_end_min] * 2;
  // The factor 2 makes the flight equally long in steps at both rates: 120 * 3.55 and 60 * 3.55 *
  // 2 are both 426, and the upper end is 546.
  c[iv::mode_2_end] = speed * c.call(fn::random_range, {3.55, 4.55}) * (at120 ? 1 : 2);
  c[iv::max_sides] = 24;
  c[iv::min_sides] = 3;
  // The number of sheds, 24 - 3 = 21. Step divides the changes of length, pitch and delay by it to
  // spread them over the whole shedding.
  c[iv::max_min_diff] = c[iv::max_sides] - c[iv::min_sides];
  c[iv::sides] = c[iv::max_sides];
  c[iv::color] = c[gv::dots_lines_color];
  c[iv::length_max] = 30;
  c[iv::length_min] = 15;
  c[iv::length_max_min_diff] = c[iv::length_max] - c[iv::length_min];
  c[iv::length] = c[iv::length_max];
  c[iv::path] = c.call(fn::path_add);
  c.call(fn::path_set_closed, {c[iv::path], false});
  // Needs `path`, `sides` and `length`, so it comes after all three are set.
  BuildPolygon(c, false);
  c[iv::player] = obj::obj_player;
  c[iv::line_drawing] = NewLineDrawing(c, true);
}

QUORRIN_EVENT(pvl_Object_obj_triangle_projectile_Step_1) { c.script(code::pvl_Script_repeat_step); }

QUORRIN_EVENT(pvl_Object_obj_triangle_projectile_Step_0) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  // The second body becomes the target only when it is strictly nearer; on a tie the first body
  // stays.
  if (c.call(fn::distance_to_object, {c[iv::player]}) > c.call(fn::distance_to_object, {obj::obj_player2}))
    c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player2});
  c[iv::count] += 1;
  c[bv::speed] = 0;
  const Value d = c[bv::direction];
  c[bv::x] += Value(pvl::DCos(d.Real())) * c[iv::moveSpeed];
  c[bv::y] += Value(pvl::DSin(d.Real())) * c[iv::moveSpeed] * -1;
  c[iv::counter] += 1;
  const Value speed = c[bv::room_speed];
  // The wrap at 15 seconds' worth must lie above `mode_2_end`, which is at most 9.1 times the room
  // speed; otherwise the flight would never time out.
  if (c[iv::count] >= speed * 15) c[iv::count] = speed * 4;
  if (c[iv::counter] >= speed * 15) c[iv::counter] = speed * 4;
  const auto turn = [&](const Value& rate) {
    c[iv::Target_Direction] =
        c.call(fn::point_direction, {c.x(), c.y(), c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y)});
    const Value diff = TurnImage(c, rate);
    // The path is rotated by the whole difference found before the turn, not by the limited step
    // that `image_angle` took.
    c.call(fn::path_rotate, {c[iv::path], diff});
  };
  if (c[iv::mode] == 1) {
    turn(c[iv::mode_1_turn_speed]);
    if (c[iv::moveSpeed] <= c[iv::maxSpeed]) c[iv::moveSpeed] += 0.0052;
    // `count` restarts at each shed and the delay grows by 3 / 21 each time, so the sheds slow
    // down: at a room speed of 60 the threshold goes from 8 to about 11.
    if (c[iv::triangle_lock] == 0 && c[iv::count] > c[iv::count_end]) {
      c[iv::count_end] += Value(1) / c[iv::max_min_diff] * 3;
      c[iv::sides] -= 1;
      c.call(fn::audio_sound_pitch, {c.call(fn::audio_play_sound, {c[iv::snd], 10, false}), c[iv::pitch]});
      c[iv::pitch] += c[iv::pitch_change] * 1 / c[iv::max_min_diff];
      if (c[iv::sides] < 4) {
        c[iv::sides] = 3;
        c[iv::triangle_lock] = 1;
        // This restart also begins the timing of the mode 2 flight.
        c[iv::count] = 0;
        c[iv::mode] = 2;
        c.call(fn::audio_sound_pitch,
               {c.call(fn::audio_play_sound, {c[iv::snd_low], 10, false}), c.call(fn::random_range, {0.75, 2})});
        c[iv::line_drawing] = NewLineDrawing(c, true);
      } else {
        c[iv::count] = 0;
      }
      // Runs for the last shed too: 21 cuts of 15 / 21 bring the length from 30 to exactly its
      // minimum of 15, give or take rounding.
      c[iv::length] -= Value(1) / c[iv::max_min_diff] * c[iv::length_max_min_diff];
      BuildPolygon(c, true);
    }
  }
  // Not an else: the step that sheds the last side goes straight on into mode 2, and likewise a
  // flight that times out is destroyed in the same step.
  if (c[iv::mode] == 2) {
    if (StateIs(c, "active")) {
      // Path points are room positions, so the triangle is rebuilt where the projectile now is.
      // This comes before the turn, which rotates the new, unrotated path.
      BuildPolygon(c, true);
      turn(c[iv::Turn_Speed]);
    }
    if (c[iv::moveSpeed] <= c[iv::maxSpeed]) c[iv::moveSpeed] += 0.018;
    if (c[iv::count] > c[iv::mode_2_end]) {
      c[iv::mode] = 3;
      c[iv::count] = 0;
    }
    if (Multiple(c[iv::counter], 3)) {
      c[iv::a] = c.call(fn::instance_create,
                        {c.x() + c[bv::sprite_width] / 2, c.y() + c[bv::sprite_height] / 2, obj::obj_wallParticles});
      const Value colour = c[gv::dots_lines_color];
      c.with(c[iv::a], [&](pvl::Ctx& dot) {
        dot[iv::color] = colour;
        dot[bv::hspeed] = dot.call(fn::random_range, {-0.1, 0.1});
        dot[bv::vspeed] = dot.call(fn::random_range, {-0.1, 0.1});
        dot[iv::alphaDecrease] = -0.005;
        dot[iv::size] = dot.call(fn::random_range, {1, 5});
      });
    }
  }
  // The rest of this step still runs after the destroy call, including the touch test.
  if (c[iv::mode] == 3) c.call(fn::instance_destroy);
  // A touch by a first body hits the body the projectile targets. A second body never has the
  // `invulnerability` that player_death reads first, and reading it would end the game: with such a
  // target the first body that touched is hit.
  const Value touched = c.call(fn::collision_circle, {c.x(), c.y(), 20, obj::obj_player, false, true});
  // -4 is `noone`, the answer when the circle touches nothing. The circle's radius stays 20
  // whatever the polygon's current length.
  if (touched != Value(-4)) {
    if (!c.of(c[iv::player], iv::invulnerability).Get().IsUnset()) {
      // Runs on the projectile itself, whose `player` holds the target; in the other branch the
      // touched body runs the script with `player` set to itself.
      c.script(code::pvl_Script_player_death);
    } else {
      c.with(touched, [](pvl::Ctx& body) {
        body[iv::player] = body.id();
        body.script(code::pvl_Script_player_death);
      });
    }
  }
  if (StateIs(c, "complete")) c.call(fn::instance_destroy);
}

QUORRIN_EVENT(pvl_Object_obj_triangle_projectile_Draw_0) {
  c.call(fn::draw_set_alpha, {1});
  const Value path = c[iv::path];
  // Outside mode 2 the shape is filled with the background colour under its outline; the flying
  // triangle is drawn as an outline only.
  if (c[iv::mode] != 2) {
    c.call(fn::draw_set_blend_mode, {kBmNormal});
    c.call(fn::draw_set_colour, {c[gv::dots_lines_bgColor]});
    c.call(fn::draw_primitive_begin, {kTriangleFan});
    for (c[iv::i] = 1; c[iv::i] < c[iv::sides]; c[iv::i] += 1)
      c.call(fn::draw_vertex,
             {c.call(fn::path_get_point_x, {path, c[iv::i]}), c.call(fn::path_get_point_y, {path, c[iv::i]})});
    c.call(fn::draw_vertex, {c.call(fn::path_get_point_x, {path, 0}), c.call(fn::path_get_point_y, {path, 0})});
    c.call(fn::draw_primitive_end);
    c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  }
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.script(code::pvl_Script_draw_path_circular_geometry, {path, c.x(), c.y(), false});
}

// The path does not go away with the instance. BuildPolygon keeps one path at a time, so this
// single delete releases it.
QUORRIN_EVENT(pvl_Object_obj_triangle_projectile_Destroy_0) { c.call(fn::path_delete, {c[iv::path]}); }
