// obj_paintpath, the painted path: a chain of points that a level places in a wall group. It reveals
// one point a step; then the first body paints them one at a time, last point first, each as it
// comes within 96 pixels, at a climbing pitch with a pulse around the next one. Painted through, it
// throws its effects, a ring of fireworks and a closing sound and ends, reporting to its group.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

// kPoints is both the length Create gives the four arrays and the cap used by Points and by the
// index checks in Step and Draw, so these limits change together.
constexpr int32_t kPoints = 1000, kPointSound = 0, kCloseSound = 18, kLineStrip = 3, kTriangleFan = 6;
constexpr int32_t kGrowfadeShape = 7;
constexpr double kWhite = 16777215;

Value At(pvl::Ctx& c, InstanceSlot array, int32_t i) { return c[array].Get().At(i); }

void Burst(pvl::Ctx& c, int32_t i, int32_t count, const Value& colour) {
  c.script(code::pvl_Script_particle_burst, {At(c, iv::pointX, i), At(c, iv::pointY, i), 4, count, colour});
}

// Leaves the new instance in the scratch field a, so a value the caller kept there is lost. The
// size is the diamond's full diagonal: a length of 8 gives 16.
void Growfade(pvl::Ctx& c, int32_t i) {
  c[iv::a] = c.call(fn::instance_create, {At(c, iv::pointX, i), At(c, iv::pointY, i), obj::obj_wall_growfade});
  const Value size = c[iv::length] * 2;
  c.with(c[iv::a], [&](pvl::Ctx& fade) {
    fade[iv::shape] = kGrowfadeShape;
    fade[iv::size] = size;
  });
}

void PointSound(pvl::Ctx& c, const Value& pitch) {
  // The pitch is set on the voice just started, not on the sound itself, so notes still playing
  // keep theirs.
  c[iv::sound_instance] = c.call(fn::audio_play_sound, {kPointSound, 5, false});
  c.call(fn::audio_sound_pitch, {c[iv::sound_instance], pitch});
}

// A diamond of half-diagonal r around point i, as a fan or as a closed outline.
void Diamond(pvl::Ctx& c, int32_t i, const Value& r, int32_t kind) {
  const Value x = At(c, iv::pointX, i), y = At(c, iv::pointY, i);
  c.call(fn::draw_primitive_begin, {kind});
  c.call(fn::draw_vertex, {x + r, y});
  c.call(fn::draw_vertex, {x, y - r});
  c.call(fn::draw_vertex, {x - r, y});
  c.call(fn::draw_vertex, {x, y + r});
  // A line strip does not join its last vertex to its first, so the first is sent again; the fan
  // fills the diamond from four.
  if (kind == kLineStrip) c.call(fn::draw_vertex, {x + r, y});
  c.call(fn::draw_primitive_end);
}

// The number of points, held to the arrays Create sizes.
int32_t Points(pvl::Ctx& c) {
  // A max_path of 1200 gives 1000 and one of 0 or less gives 0, so loops bounded by this stay
  // inside the arrays.
  const double n = c[iv::max_path].Real();
  return n > kPoints ? kPoints : (n > 0 ? Value(n).Int() : 0);
}
}  // namespace

QUORRIN_EVENT(pvl_Object_obj_paintpath_Create_0) {
  c[iv::max_path] = 0;
  // Counting down writes the highest index first, so each array gets its full length at once
  // instead of growing with every write.
  for (int32_t i = kPoints - 1; i >= 0; --i) {
    c[iv::pointX][i] = 0;
    c[iv::pointY][i] = 0;
    c[iv::active][i] = 0;
    c[iv::draw][i] = 0;
  }
  c[iv::i] = kPoints;  // where the loop over the points, counted up, ends
  c[iv::spawned] = 0;
  c[iv::num] = 0;
  c[iv::coll_active] = 0;
  // Step takes 0 or less as painted through, so this high start keeps a new path from finishing on
  // its first step.
  c[iv::active_num] = 999;
  c[iv::destroy] = 0;
  c[iv::coll_dist] = 96;
  c[iv::length] = 8;
  c[iv::length_small] = 2;
  c[iv::pitch] = 1;
  c[iv::pitch_range] = 2;
  c[iv::pitch_increment] = 0.1;
  c[iv::active_grow] = 0;
  c[iv::active_grow_alpha] = 1;
  c[iv::active_grow_max] = 20;
  c[iv::spawn_spot] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_paintpath_Step_0) {
  const Value col = c[gv::player1Color];
  // active_num counts the points still to paint, so the next one is at active_num - 1: with 5
  // left, index 4. The body must exist before its position is read below.
  if (c.call(fn::instance_exists, {obj::obj_player}) && c[iv::active_num] > 0 && Value(c[iv::coll_active]).Int() > 0) {
    c[iv::i] = c[iv::active_num] - 1;
    const int32_t i = Value(c[iv::i]).Int();
    if (i < kPoints &&
        c.call(fn::point_distance, {At(c, iv::pointX, i), At(c, iv::pointY, i), c.of(obj::obj_player, bv::x).Get(),
                                    c.of(obj::obj_player, bv::y).Get()}) < c[iv::coll_dist]) {
      // Draw shows a point with active at 0 in the small size, which marks it as painted.
      c[iv::active][i] = 0;
      Burst(c, i, 8, col);
      Growfade(c, i);
      c[iv::active_num] -= 1;
      c[iv::pitch] += c[iv::pitch_increment];
      PointSound(c, c[iv::pitch]);
    }
  }
  // destroy lets this run once. Without it the alarm would be set back to half a second on every
  // step and never run out.
  if (c[iv::active_num] <= 0 && !(c[iv::destroy] > 0.5)) {
    c[iv::destroy] = 1;
    c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
    for (c[iv::i] = 0; c[iv::i] < Points(c); c[iv::i] += 1) {
      const int32_t i = Value(c[iv::i]).Int();
      // Each point has an even chance of an effect. The draw is tested before Growfade overwrites
      // a.
      c[iv::a] = c.call(fn::choose, {1, 0});
      if (!(c[iv::a] == 1)) continue;
      Burst(c, i, 4, col);
      Growfade(c, i);
    }
  }
  if (c[iv::coll_active] > 0.5) {
    if (c[iv::active_grow] < c[iv::active_grow_max]) {
      // With a maximum of 20 the outline grows by a sixth of a pixel a step while its alpha falls
      // by 1/120, so both run their course in about 120 steps and restart together.
      c[iv::active_grow] += c[iv::active_grow_max] / 120;
      c[iv::active_grow_alpha] -= 0.00833333333333333;
    } else {
      c[iv::active_grow] = 0;
      c[iv::active_grow_alpha] = 1;
    }
  }
  if (c[iv::spawned] > 0.5) {
    // num is the next point to reveal. Painting stays off until all are shown, and as this block
    // follows the painting one, it begins a step after coll_active is set.
    if (c[iv::num] < Points(c)) {
      const int32_t num = Value(c[iv::num]).Int();
      c[iv::draw][num] = 1;
      Burst(c, num, 4, col);
      // The pitch falls from 3 towards 1: with 10 points, num 0 gives 3, num 5 gives 2 and num 9
      // gives 1.2. The test on num above rules out a max_path of 0 here.
      PointSound(c, Value(1) + (c[iv::pitch_range] - c[iv::num] * c[iv::pitch_range] / c[iv::max_path]));
      c[iv::num] += 1;
    } else {
      c[iv::coll_active] = 1;
    }
  }
}

QUORRIN_EVENT(pvl_Object_obj_paintpath_Alarm_0) {
  for (int32_t k = 0; k < 36; ++k) {
    c[iv::a] = c.call(fn::instance_create, {c[bv::xstart], c[bv::ystart], obj::obj_fireworks});
    c.with(c[iv::a], [k](pvl::Ctx& spark) {
      // Headings run from 0 to 350 in steps of 10 degrees, a full circle without a doubled spark.
      spark[bv::direction] = 10 * k;
      spark[bv::speed] = 10;
    });
  }
  c.at(bv::alarm, 1) = c[bv::room_speed] * 0.1;
}

QUORRIN_EVENT(pvl_Object_obj_paintpath_Alarm_1) {
  const Value close = c.call(fn::audio_play_sound, {kCloseSound, 10, false});
  c.call(fn::audio_sound_pitch, {close, 2});
  // Ending the instance brings on the Destroy event, which reports to the wall group and adds the
  // last effects.
  c.call(fn::instance_destroy);
}

QUORRIN_EVENT(pvl_Object_obj_paintpath_Destroy_0) {
  c.script(code::pvl_Script_enemy_wall_destroy_logic);
  c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
  c.with(c[iv::a], [](pvl::Ctx& shake) { shake.at(bv::alarm, 0) = 20; });
  struct Circle {
    double size, growRate, growMax, bullet, outline;
  } const circles[] = {{32, 1, 7, 0, 1}, {64, 2, 12, 0, 1}, {90, 3, 6, 1, 0}, {200, 3, 12, 0, 1}};
  // Each row becomes an instance of its own, so the flashes play on after the path is gone.
  for (const Circle& k : circles) {
    c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashCircle});
    c.with(c[iv::a], [&](pvl::Ctx& flash) {
      flash[iv::color] = kWhite;
      flash[iv::size] = k.size;
      flash[iv::growRate] = k.growRate;
      flash[iv::growMax] = k.growMax;
      flash[iv::bullet] = k.bullet;
      flash[iv::outline] = k.outline;
    });
  }
}

QUORRIN_EVENT(pvl_Object_obj_paintpath_Draw_0) {
  c.call(fn::draw_set_colour, {c.call(fn::floor, {c[gv::player1Color]})});
  c.call(fn::draw_set_alpha, {1});
  for (c[iv::i] = 0; c[iv::i] < Points(c); c[iv::i] += 1) {
    const int32_t i = Value(c[iv::i]).Int();
    if (!(At(c, iv::draw, i) > 0.5)) continue;
    Diamond(c, i, At(c, iv::active, i) > 0.5 ? c[iv::length].Get() : c[iv::length_small].Get(), kTriangleFan);
  }
  // No outline is drawn once only point 0 is left: active_num 2 pulses around point 1, active_num
  // 1 around none.
  if (c[iv::coll_active] > 0.5 && c[iv::active_num] - 1 > 0) {
    c.call(fn::draw_set_alpha, {c[iv::active_grow_alpha]});
    c[iv::i] = c[iv::active_num] - 1;
    const int32_t i = Value(c[iv::i]).Int();
    if (i < kPoints) Diamond(c, i, c[iv::length] + c[iv::active_grow], kLineStrip);
  }
}
