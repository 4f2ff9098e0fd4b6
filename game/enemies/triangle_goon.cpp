// obj_triangle_goon_multi, the triangle goon: a filled 24-sided polygon of radius 30 held in a path.
// It roams slowly toward the nearer body; once it has roamed long enough and the body is within 400
// pixels it flashes and sheds one side at a time, with a rising tone, down to a triangle of radius
// 15, charges the body leaving a trail, then slows and grows its sides back. The first body dies on
// touching it; the goon goes only when the level is complete.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kNoone = -4, kSideSound = 0, kRegrowSound = 42, kLowSounds[] = {51, 50};
constexpr double kPointSpeed = 100;

// The body's vertices from angle 0 at distance `len` from the position, and the first vertex again.
void Vertices(pvl::Ctx& c) {
  const Value path = c[iv::path], len = c[iv::len], sides = c[iv::sides];
  const Value x = c.x(), y = c.y();
  Value a = 0;
  for (int32_t k = 0; Value(k) < sides; ++k) {
    c.call(fn::path_add_point,
           {path, x + c.call(fn::lengthdir_x, {len, a}), y + c.call(fn::lengthdir_y, {len, a}), kPointSpeed});
    a = a + Value(360) / sides;
  }
  c.call(fn::path_add_point, {path, x + c.call(fn::lengthdir_x, {len, 0}), y, kPointSpeed});
}

// The body polygon rebuilt at the current position: a reference point len / sides to the right,
// then the vertices.
void Rebuild(pvl::Ctx& c) {
  c.call(fn::path_delete, {c[iv::path]});
  c[iv::path] = c.call(fn::path_add);
  c[iv::len] = c[iv::length].Get();
  c.call(fn::path_add_point,
         {c[iv::path], Value(c.x()) + c.call(fn::lengthdir_x, {c[iv::len] / c[iv::sides], 0}), c.y(), kPointSpeed});
  Vertices(c);
}

// A turn toward the target by at most `rate` degrees; the body is rotated by the gap. Without a
// target there is nothing to aim at: the goon keeps its heading.
void Turn(pvl::Ctx& c, const Value& rate) {
  if (!c.call(fn::instance_exists, {c[iv::player]})) return;
  c[iv::Target_Direction] =
      c.call(fn::point_direction, {c.x(), c.y(), c.of(c[iv::player], bv::x), c.of(c[iv::player], bv::y)});
  c[iv::diff] = c[iv::Target_Direction] - c[bv::image_angle];
  while (c[iv::diff] > 180) c[iv::diff] -= 360;
  while (c[iv::diff] < -180) c[iv::diff] += 360;
  if (c.call(fn::abs, {c[iv::diff]}) < rate)
    c[bv::image_angle] = c[iv::Target_Direction].Get();
  else
    c[bv::image_angle] = c[bv::image_angle] + c.call(fn::sign, {c[iv::diff]}) * rate;
  c[bv::direction] = c[bv::image_angle].Get();
  c.call(fn::path_rotate, {c[iv::path], c[iv::diff]});
}

Value Distance(pvl::Ctx& c, const Value& target) { return c.call(fn::distance_to_object, {target}); }

// The nearer body: the first, unless the second is strictly nearer.
void Target(pvl::Ctx& c) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if (!c.call(fn::instance_exists, {obj::obj_player2})) return;
  if (!c.call(fn::instance_exists, {c[iv::player]}) || Distance(c, c[iv::player]) > Distance(c, obj::obj_player2))
    c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player2});
}

Value Sound(pvl::Ctx& c, const Value& sound, const Value& pitch) {
  const Value s = c.call(fn::audio_play_sound, {sound, 10, false});
  c.call(fn::audio_sound_pitch, {s, pitch});
  return s;
}

void NewLineDrawing(pvl::Ctx& c) {
  c[iv::line_drawing] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_line_drawing});
  c.with(c[iv::line_drawing], [](pvl::Ctx& d) { d[iv::surface_alpha] = 0.3; });
}

void Roam(pvl::Ctx& c) {
  Rebuild(c);
  if (c[iv::count] > c[iv::mode_1_count_end]) Turn(c, c[iv::mode_1_turn_speed]);
  c.script(code::pvl_Script_object_offscreen);
  if (c[iv::offscreen]) {
    c[iv::moveSpeed] = 1.5;
  } else {
    if (c[iv::moveSpeed] > c[iv::circle_mode_speed]) c[iv::moveSpeed] -= 0.016;
    if (c[iv::moveSpeed] < c[iv::circle_mode_speed]) c[iv::moveSpeed] = c[iv::circle_mode_speed].Get();
  }
  if (!(c[iv::count] > c[iv::mode_1_count_end]) || !c.call(fn::instance_exists, {c[iv::player]}) ||
      !(Distance(c, c[iv::player]) < 400))
    return;
  c[iv::mode] = 1;
  c[iv::count] = 0;
  const Value x = c.x(), y = c.y();
  c[iv::circ] = c.call(fn::instance_create, {c.call(fn::random_range, {x - 2, x + 2}),
                                             c.call(fn::random_range, {y - 2, y + 2}), obj::obj_flashCircle});
  const Value length = c[iv::length];
  c.with(c[iv::circ], [&](pvl::Ctx& flash) { flash[iv::size] = length; });
}

// Shedding sides: one each time the count passes the interval, which grows a little each time; at
// fewer than four the triangle forms and the charge begins.
void Shrink(pvl::Ctx& c) {
  Turn(c, c[iv::mode_1_turn_speed]);
  if (c[iv::moveSpeed] <= c[iv::maxSpeed]) c[iv::moveSpeed] += 0.0104;
  if (c[iv::triangle_lock] != 0 || !(c[iv::count] > c[iv::count_end])) return;
  const Value changes = c[iv::max_min_diff];
  c[iv::count_end] += Value(3) / changes;
  c[iv::sides] -= 1;
  Sound(c, c[iv::snd], c[iv::pitch]);
  c[iv::pitch] += c[iv::pitch_change] / changes;
  c[iv::pitch_2] += c[iv::pitch_change_2] / changes;
  if (c[iv::sides] < 4) {
    c[iv::sides] = 3;
    c[iv::triangle_lock] = 1;
    c[iv::count] = 0;
    c[iv::mode] = 2;
    Sound(c, c[iv::snd_low], c.call(fn::random_range, {0.75, 2}));
    NewLineDrawing(c);
  } else {
    c[iv::count] = 0;
  }
  c[iv::length] -= c[iv::length_max_min_diff] / changes;
  Rebuild(c);
}

void ChargeAtTarget(pvl::Ctx& c, bool active) {
  if (active) {
    Rebuild(c);
    Turn(c, c[iv::Turn_Speed]);
  }
  if (c[iv::moveSpeed] <= c[iv::maxSpeed]) c[iv::moveSpeed] += 0.036;
  if (c[iv::count] > c[iv::mode_2_end]) {
    c[iv::mode] = 3;
    c[iv::count] = 0;
  }
  if (c.call(fn::floor, {c[iv::counter] / 3}) * 3 == c[iv::counter])
    c.script(code::pvl_Script_particle_trail, {c.x(), c.y(), 1, 1, c[gv::dots_lines_color]});
}

// Growing back: a side every second step past the interval, each with both voices; then slowing to
// the roaming speed.
void Regrow(pvl::Ctx& c, bool active) {
  const Value changes = c[iv::max_min_diff];
  if (c[iv::triangle_lock] == 1 && c[iv::count] > c[iv::count_end]) {
    if (c[iv::sides] < c[iv::max_sides] && c.call(fn::floor, {c[iv::count] / 2}) * 2 == c[iv::count]) {
      c[iv::sides] += 1;
      const Value s2 = Sound(c, c[iv::snd_2], c[iv::pitch_2]);
      c[iv::pitch_2] -= c[iv::pitch_change_2] / changes;
      c[iv::length] += c[iv::length_max_min_diff] / changes;
      const Value s1 = Sound(c, c[iv::snd], c[iv::pitch]);
      c[iv::pitch] -= c[iv::pitch_change] / changes * c.call(fn::choose, {-1, 1});
      c.call(fn::audio_sound_gain, {s1, 0.3, 0});
      c.call(fn::audio_sound_gain, {s2, 0.4, 0});
      Rebuild(c);
    }
    if (c[iv::sides] == c[iv::max_sides]) c[iv::triangle_lock] = 0;
  }
  if (active) Turn(c, c[iv::Turn_Speed]);
  if (c[iv::moveSpeed] > c[iv::circle_mode_speed]) c[iv::moveSpeed] -= 0.096;
  if (c[iv::triangle_lock] == 0 && c[iv::moveSpeed] < c[iv::circle_mode_speed]) {
    c[iv::sides] = c[iv::max_sides].Get();
    c[iv::count_end] = c[iv::count_end_min].Get();
    c[iv::length] = c[iv::length_max].Get();
    c[iv::pitch] = c[iv::pitch_start].Get();
    c[iv::mode] = 0;
    c[iv::count] = 0;
  }
}
}  // namespace

QUORRIN_EVENT(pvl_Object_obj_triangle_goon_multi_Create_0) {
  const Value rs = c[bv::room_speed];
  const bool nominal = rs == 120;
  c.at(bv::alarm, 0) = -1;
  c.at(bv::alarm, 1) = -1;
  c.script(code::pvl_Script_particle_burst_square, {c.x(), c.y(), 1, c[gv::dots_lines_color]});
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 32, c[gv::numParticlePaint] * 4, c[gv::player1Color]});
  c[iv::counter] = 0;
  c[iv::mode_1_turn_speed] = 10;
  c[iv::Turn_Speed] = 2.3;
  c[iv::moveSpeed] = 0;
  c[iv::maxSpeed] = 3.4;
  c[iv::snd] = c.call(fn::choose, {kSideSound});
  c[iv::snd_2] = c.call(fn::choose, {kRegrowSound});
  c[iv::snd_low] = c.call(fn::choose, {kLowSounds[0], kLowSounds[1]});
  c[iv::pitch_start] = c.call(fn::random_range, {1, 1.5});
  c[iv::pitch] = c[iv::pitch_start].Get();
  c[iv::pitch_change] = c.call(fn::random_range, {0.25, 2});
  c[iv::pitch_start_2] = c.call(fn::random_range, {1, 3});
  c[iv::pitch_2] = c[iv::pitch_start_2].Get();
  c[iv::pitch_change_2] = c.call(fn::random_range, {0.5, 3});
  c[iv::circle_mode_speed] = 0.3;
  c[iv::offscreen] = 0;
  c[iv::mode] = 0;
  c[iv::mode_1_count_end] = nominal ? rs * 4 : rs * 2;
  c[iv::count_end_min] = nominal ? rs / 15 : rs / 30;
  c[iv::count_end] = c[iv::count_end_min].Get();
  c[iv::mode_2_end] = rs * c.call(fn::choose, {3.55, 4, 4.55});
  c[iv::max_sides] = 24;
  c[iv::min_sides] = 3;
  c[iv::max_min_diff] = c[iv::max_sides] - c[iv::min_sides];
  c[iv::sides] = c[iv::max_sides].Get();
  c[iv::color] = c[gv::dots_lines_color].Get();
  c[iv::count] = 0;
  c[iv::triangle_lock] = 0;
  c[iv::length_max] = 30;
  c[iv::length_min] = 15;
  c[iv::length_max_min_diff] = c[iv::length_max] - c[iv::length_min];
  c[iv::length] = c[iv::length_max].Get();
  c[iv::path] = c.call(fn::path_add);
  c[iv::len] = c[iv::length].Get();
  Vertices(c);
  NewLineDrawing(c);
}

QUORRIN_EVENT(pvl_Object_obj_triangle_goon_multi_Destroy_0) { c.call(fn::path_delete, {c[iv::path]}); }

QUORRIN_EVENT(pvl_Object_obj_triangle_goon_multi_Step_1) { (void)c; }

QUORRIN_EVENT(pvl_Object_obj_triangle_goon_multi_Step_0) {
  static const Value kActive("active"), kComplete("complete");  // made once: the step allocates nothing
  const Value rs = c[bv::room_speed];
  Target(c);
  c[iv::count] += 1;
  if (c[iv::counter] >= rs * 30) c[iv::counter] = rs * 10;
  c[bv::speed] = 0;
  const Value k = c[gv::dt_steady] * rs, step = c[iv::moveSpeed] * 2 * k;
  c[bv::x] = Value(c.x()) + c.call(fn::dcos, {c[bv::direction]}) * step;
  c[bv::y] = Value(c.y()) - c.call(fn::dsin, {c[bv::direction]}) * step;
  c[iv::counter] += 1;
  if (c[iv::count] >= rs * 30) c[iv::count] = rs * 10;
  const bool active = c[gv::gameState] == kActive;
  if (c[iv::mode] == 0) Roam(c);
  if (c[iv::mode] == 1) Shrink(c);
  if (c[iv::mode] == 2) ChargeAtTarget(c, active);
  if (c[iv::mode] == 3) Regrow(c, active);
  if (c.call(fn::collision_circle, {c.x(), c.y(), 20, obj::obj_player, false, true}) != kNoone) {
    c[iv::player] = obj::obj_player;
    c.script(code::pvl_Script_player_death);
  }
  if (c[iv::mode] != 2) {
    Rebuild(c);
    Turn(c, c[iv::Turn_Speed]);
  }
  if (c[gv::gameState] == kComplete) c.call(fn::instance_destroy);
}

QUORRIN_EVENT(pvl_Object_obj_triangle_goon_multi_Draw_73) {
  c.call(fn::draw_set_alpha, {1});
  c.script(code::pvl_Script_draw_path_triangle_goon, {c[iv::path], c.x(), c.y()});
}
