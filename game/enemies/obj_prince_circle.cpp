// obj_prince_circle: a filled 48-sided polygon of radius 250 that loses a side about every tenth of
// a second, shrinking with a climbing chime, locks as a small triangle with a low sound, and regrows
// every other step as a turning triangle with two sounds a step; at full count it keeps turning.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kChime = 0, kSecond = 42, kLineStrip = 3, kTriangleFan = 6, kNormalBlend = 0;

// n vertices at radius `len` from angle j + offset, j advancing by `step` each.
void Rebuild(pvl::Ctx& c, int32_t n, const Value& offset, const Value& step) {
  // `j` carries over from one rebuild to the next. Both callers' steps sum to 360 (48 × 7.5, 3 ×
  // 120), so each rebuild starts at the same heading; any other sum would make the shape drift.
  for (int32_t k = 0; k < n; ++k) {
    const Value a = c[iv::j] + offset;
    c[iv::vertex_x][k] = c.x() + c.call(fn::lengthdir_x, {c[iv::len], a});
    // lengthdir_y is already signed for a y axis pointing down, so subtracting it mirrors the
    // shape: growing angles run clockwise on screen.
    c[iv::vertex_y][k] = c.y() - c.call(fn::lengthdir_y, {c[iv::len], a});
    c[iv::j] += step;
  }
}
void RebuildPolygon(pvl::Ctx& c) { Rebuild(c, Value(c[iv::sides]).Int(), 0, Value(360) / c[iv::sides]); }
// Three vertices whatever `sides` holds, because after the lock `sides` only counts growth.
void RebuildTriangle(pvl::Ctx& c) { Rebuild(c, 3, c[iv::rot], 120); }

void Turn(pvl::Ctx& c) {
  c[iv::rot] += c[iv::rot_increment];
  if (c[iv::rot] >= 360) c[iv::rot] -= 360;
}

// The pitch is set on the started sound, not the asset, so overlapping plays keep their own; the
// id goes back for callers that also set a gain.
Value Play(pvl::Ctx& c, InstanceSlot sound, InstanceSlot pitch) {
  const Value t = c.call(fn::audio_play_sound, {c[sound], 10, false});
  c.call(fn::audio_sound_pitch, {t, c[pitch]});
  return t;
}

void Collapse(pvl::Ctx& c) {
  const Value changes = c[iv::max_min_diff];
  // The wait lengthens by 3 steps over the 45 collapses. At 60 steps a second `count_end` goes
  // from 6 to 9.
  c[iv::count_end] += Value(3) / changes;
  c[iv::sides] -= 1;
  Play(c, iv::snd, iv::pitch);
  c[iv::pitch] += c[iv::pitch_change] / changes;
  // The second sound is silent in this phase; its pitch climbs here so that Regrow can bring it
  // down again.
  c[iv::pitch_2] += c[iv::pitch_change_2] / changes;
  if (c[iv::sides] < 4) {
    c[iv::sides] = 3;
    c[iv::triangle_lock] = 1;
    // From here `count` runs on without a reset per change, so growth begins only once it passes
    // `count_end` again.
    c[iv::count] = 0;
    c.call(fn::audio_play_sound, {c[iv::snd_low], 10, false});
  } else {
    c[iv::count] = 0;
  }
  // 249 / 45 is about 5.53 a collapse, which takes the radius from 250 to 1 at the 45th.
  c[iv::length] -= c[iv::length_max_min_diff] / changes;
  c[iv::len] = c[iv::length];
  RebuildPolygon(c);
}

void Regrow(pvl::Ctx& c) {
  const Value changes = c[iv::max_min_diff], grow = c[iv::length_max_min_diff] / changes;
  c[iv::sides] += 1;
  const Value t2 = Play(c, iv::snd_2, iv::pitch_2);
  c[iv::pitch_2] -= c[iv::pitch_change_2] / changes;
  c[iv::length] += grow;
  const Value t1 = Play(c, iv::snd, iv::pitch);
  // A random walk: each step moves the pitch up or down by the same amount, while `pitch_2` falls
  // steadily back to its start.
  c[iv::pitch] -= c[iv::pitch_change] / changes * c.call(fn::choose, {-1, 1});
  c.call(fn::audio_sound_gain, {t1, 0.3, 0});
  c.call(fn::audio_sound_gain, {t2, 0.4, 0});
  // With this extra the radius gains 1.4 times what a collapse took, about 7.75, so 45 steps end
  // near 350, not 250.
  c[iv::length] += grow / 2.5;
  c[iv::len] = c[iv::length];
  Turn(c);
  if (c[iv::rot] <= -360) c[iv::rot] += 360;
  RebuildTriangle(c);
}

void Shape(pvl::Ctx& c, int32_t kind, const Value& colour, int32_t n) {
  c.call(fn::draw_set_colour, {colour});
  c.call(fn::draw_primitive_begin, {kind});
  for (c[iv::i] = 0; c[iv::i] < n; c[iv::i] += 1) {
    const int32_t k = Value(c[iv::i]).Int();
    c.call(fn::draw_vertex, {c[iv::vertex_x][k].Get(), c[iv::vertex_y][k].Get()});
  }
  // Repeating vertex 0 closes the line strip; in the fan it adds only a triangle of no area.
  c.call(fn::draw_vertex, {c[iv::vertex_x][0].Get(), c[iv::vertex_y][0].Get()});
  c.call(fn::draw_primitive_end);
}
}  // namespace

QUORRIN_EVENT(pvl_Object_obj_prince_circle_Create_0) {
  c[iv::snd] = kChime;
  c[iv::snd_2] = kSecond;
  c[iv::snd_low] = c.call(fn::choose, {50, 51});
  c[iv::pitch_start] = c.call(fn::random_range, {1, 1.25});
  c[iv::pitch] = c[iv::pitch_start];
  c[iv::pitch_change] = c.call(fn::random_range, {0.25, 2});
  c[iv::pitch_start_2] = c.call(fn::random_range, {0.5, 0.8});
  c[iv::pitch_2] = c[iv::pitch_start_2];
  c[iv::pitch_change_2] = c.call(fn::random_range, {0.5, 3});
  c[iv::max_sides] = 48;
  c[iv::min_sides] = 3;
  c[iv::max_min_diff] = c[iv::max_sides] - c[iv::min_sides];
  c[iv::sides] = c[iv::max_sides];
  c[iv::count] = 0;
  c[iv::triangle_lock] = 0;
  c[iv::count_end_min] = c[bv::room_speed] / 10;
  c[iv::count_end] = c[iv::count_end_min];
  c[iv::length_max] = 250;
  c[iv::length_min] = 1;
  c[iv::length_max_min_diff] = c[iv::length_max] - c[iv::length_min];
  c[iv::length] = c[iv::length_max];
  c[iv::len] = c[iv::length];
  // The first vertex points right.
  c[iv::j] = 0;
  RebuildPolygon(c);
  c[iv::rot] = 60;
  c[iv::rot_increment] = 0.025;
  c[iv::line_drawing] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_line_drawing});
  c.of(c[iv::line_drawing], iv::surface_alpha) = 0.3;
}

QUORRIN_EVENT(pvl_Object_obj_prince_circle_Step_0) {
  c[iv::count] += 1;
  // The wrap lands on four seconds' worth of steps, still above `count_end`, so the full-size
  // triangle never pauses.
  if (c[iv::count] >= c[bv::room_speed] * 25) c[iv::count] = c[bv::room_speed] * 4;
  if (!c[iv::triangle_lock]) {
    if (c[iv::count] > c[iv::count_end]) Collapse(c);
    return;
  }
  if (!(c[iv::count] > c[iv::count_end])) return;
  // With `count_end` near 9, growth falls on counts 10, 12 and so on to 98; the odd steps between
  // change nothing.
  if (c[iv::sides] < c[iv::max_sides] && std::abs(std::fmod(c[iv::count].Real(), 2.0)) <= pvl::Epsilon()) {
    Regrow(c);
  } else if (c[iv::sides] == c[iv::max_sides]) {
    Turn(c);
    RebuildTriangle(c);
  }
}

QUORRIN_EVENT(pvl_Object_obj_prince_circle_Draw_0) {
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_blend_mode, {kNormalBlend});
  // Once locked, only the first three entries are rebuilt; the rest are left from the collapse and
  // must not be drawn.
  const int32_t n = c[iv::triangle_lock] ? 3 : Value(c[iv::sides]).Int();
  Shape(c, kTriangleFan, c[gv::dots_lines_bgColor], n);
  Shape(c, kLineStrip, c[gv::dots_lines_color], n);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
}
