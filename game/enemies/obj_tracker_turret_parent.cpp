// obj_tracker_turret_parent, the turret that hunts the first body with a dotted trail: idle until
// the first body comes within 600 pixels, it turns towards it for three seconds, then fires a head
// along its barrel that drops a trail point every step and bursts into two rings of points once it
// is 600 pixels out. The points stay as a line of dots: a dot kills the first body on contact, and
// the second body erases every dot it touches. A point that brings the trail to 600 takes the
// oldest one off; the rings of a burst are added without that bound.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "enemies/turret_shared.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kFireSound = 18, kPopSound = 0, kBurstSound = 79;
constexpr double kTurnRate = 5;

// The box that holds every instance of a body object (with its descendants), widened by a radius
// and a pixel: a circle of that radius whose centre lies outside it touches none of them, so only
// the dots inside are asked of the exact collision test. Empty when there is no instance.
struct Reach {
  double left = 1, top = 1, right = 0, bottom = 0;
  bool Holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

Reach BodiesReach(pvl::Ctx& c, ObjectIndex body, double radius) {
  Reach r;
  bool any = false;
  // The instances one by one rather than through `with`, which would take a selection each step.
  const int32_t count = c.call(fn::instance_number, {body}).Int();
  for (int32_t k = 0; k < count; ++k) {
    const Value b = c.call(fn::instance_find, {body, k});
    const double left = c.of(b, bv::bbox_left).Real(), top = c.of(b, bv::bbox_top).Real();
    const double right = c.of(b, bv::bbox_right).Real() + 1, bottom = c.of(b, bv::bbox_bottom).Real() + 1;
    r.left = any ? std::min(r.left, left) : left;
    r.top = any ? std::min(r.top, top) : top;
    r.right = any ? std::max(r.right, right) : right;
    r.bottom = any ? std::max(r.bottom, bottom) : bottom;
    any = true;
  }
  if (!any) return Reach{};
  const double margin = radius + 1;
  return Reach{r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

bool Touches(pvl::Ctx& c, double px, double py, const Value& r, ObjectIndex body) {
  return c.call(fn::collision_circle, {px, py, r, body, false, true}) > 0.5;
}

// A flash of the turret's colour at a point, as the bursts and the erased dots make it.
void Flash(pvl::Ctx& c, const Value& x, const Value& y) {
  const Value flash = c.call(fn::instance_create, {x, y, obj::obj_flashCircle});
  const Value size = c[iv::size] * 4, colour = c[iv::color];
  c.with(flash, [&](pvl::Ctx& f) {
    f[iv::size] = size;
    f[bv::depth] = -200;
    f[iv::color] = colour;
    f[iv::growRate] = 0.6;
    f[iv::grow2Rate] = 0.6;
  });
}

// Starts a sound at a random pitch between the two values and keeps its id.
void Sound(pvl::Ctx& c, int32_t sound, double low, double high) {
  c[iv::sound_id] = c.call(fn::audio_play_sound, {sound, 5, false});
  c.call(fn::audio_sound_pitch, {c[iv::sound_id], c.call(fn::random_range, {low, high})});
}

// The kill and erase pass over the trail: a dot on the first body kills it (once per dot), a dot the
// second body reaches is erased with a flash, particles and a sound. Only dots whose box reaches a
// body's box are asked of the collision test; the others cannot touch one.
void KillAndErase(pvl::Ctx& c) {
  const Value killSize = c[iv::size], eraseSize = c[iv::collision_circ_size];
  const Reach firsts = BodiesReach(c, obj::obj_player, killSize.Real());
  const Reach seconds = BodiesReach(c, obj::obj_player2, eraseSize.Real());
  const pvl::List xs(c[iv::trail_x]), ys(c[iv::trail_y]);
  pvl::List doomed(c[iv::delete_list]);
  const int32_t n = std::min(xs.Size(), ys.Size());
  // The entries are read in place; what the loop calls adds to or removes from no trail list, but
  // the views are taken again after each call all the same.
  RValue *px = xs.Items(), *py = ys.Items();
  for (int32_t i = 0; i < n; ++i) {
    const double x = pvl::List::RealOf(px[i]), y = pvl::List::RealOf(py[i]);
    const bool nearFirst = firsts.Holds(x, y), nearSecond = seconds.Holds(x, y);
    if (!nearFirst && !nearSecond) continue;
    if (nearFirst && Touches(c, x, y, killSize, obj::obj_player)) {
      c[iv::aim_target] = obj::obj_player;
      c[iv::player] = obj::obj_player;
      c.script(code::pvl_Script_player_death);
    }
    if (nearSecond && Touches(c, x, y, eraseSize, obj::obj_player2)) {
      Flash(c, x, y);
      c.script(code::pvl_Script_particle_burst, {x, y, 32, 5, c[gv::player3Color]});
      doomed.Add(double(i));
      Sound(c, kPopSound, 2, 3);
    }
    if (xs.Size() < n || ys.Size() < n) return;
    px = xs.Items();
    py = ys.Items();
  }
}

// Removes the dots the pass marked, each by its index during the pass, and empties the marks.
void RemoveErased(pvl::Ctx& c) {
  pvl::List doomed(c[iv::delete_list]);
  if (doomed.Empty()) return;
  pvl::List xs(c[iv::trail_x]), ys(c[iv::trail_y]);
  static std::vector<int32_t> indices;
  indices.clear();
  for (int32_t k = 0; k < doomed.Size(); ++k) indices.push_back(int32_t(doomed.Real(k)));
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (auto k = indices.rbegin(); k != indices.rend(); ++k) {
    xs.Delete(*k);
    ys.Delete(*k);
  }
  doomed.Clear();
}

// A ring of points around the head, `numm` of them evenly spaced, at a random radius and start.
void Ring(pvl::Ctx& c, double lowRadius, double highRadius, double lowCount, double highCount) {
  c[iv::burst_radius] = c.call(fn::round, {c.call(fn::random_range, {lowRadius, highRadius})});
  c[iv::numm] = c.call(fn::round, {c.call(fn::random_range, {lowCount, highCount})});
  c[iv::burst_angle] = c.call(fn::random, {360});
  pvl::List xs(c[iv::trail_x]), ys(c[iv::trail_y]);
  const double radius = c[iv::burst_radius].Real(), count = c[iv::numm].Real(), start = c[iv::burst_angle].Real();
  const double hx = c[iv::proj_x].Real(), hy = c[iv::proj_y].Real();
  int32_t i = 0;
  for (; i < count; ++i) {
    const double a = start + i / count * 360;
    xs.Add(hx + pvl::LengthdirX(radius, a));
    ys.Add(hy + pvl::LengthdirY(radius, a));
  }
  c[iv::i] = i;
}

// The head is 600 pixels out: two rings of points, a flash, particles and three sounds, then idle.
void Burst(pvl::Ctx& c) {
  Ring(c, 25, 40, 8, 15);
  Ring(c, 44, 64, 15, 30);
  Flash(c, c[iv::proj_x], c[iv::proj_y]);
  c.script(code::pvl_Script_particle_burst, {c[iv::proj_x], c[iv::proj_y], 32, 12, c[gv::player3Color]});
  Sound(c, kPopSound, 2, 3);
  Sound(c, kBurstSound, 0.3, 0.55);
  const Value first = c[iv::sound_id];
  Sound(c, kBurstSound, 0.55, 1);
  c[iv::sound_id] = first;
  c[iv::proj_x] = c.x();
  c[iv::proj_y] = c.y();
  c[iv::state] = "active";
}

// One step of the head's flight: it moves, drops a point, and bursts once far enough out.
void Fly(pvl::Ctx& c) {
  const Value d = c[bv::direction];
  c[iv::proj_x] += c.call(fn::dcos, {d}) * c[iv::track_speed];
  c[iv::proj_y] -= c.call(fn::dsin, {d}) * c[iv::track_speed];
  if (std::abs(std::fmod(c[iv::step_count].Real(), c[iv::frame_num].Real())) <= pvl::Epsilon()) {
    c[iv::step_count] = 0;
    pvl::List xs(c[iv::trail_x]), ys(c[iv::trail_y]);
    xs.Add(c[iv::proj_x].Get());
    ys.Add(c[iv::proj_y].Get());
    // The oldest point leaves when this one makes the trail exactly as long as the bound. A trail
    // that a burst's rings lifted past the bound is not trimmed: it grows with every point until
    // erasing brings it low enough to land on the bound again.
    if (Value(xs.Size()) == c[iv::max_length]) {
      xs.Delete(0);
      ys.Delete(0);
    }
  }
  if (c.call(fn::point_distance, {c[iv::proj_x], c[iv::proj_y], c.x(), c.y()}) > c[iv::max_length]) Burst(c);
  turrets::Pulse(c);
}
}  // namespace

// The head's ring, and a tracker's diamond, pulse between 0 and grow_max.
void turrets::Pulse(pvl::Ctx& c) {
  if (c[iv::grow_trigger]) {
    if (c[iv::pulse_size] <= 0) {
      c[iv::grow_trigger] = 0;
      c[iv::pulse_size] += c[iv::grow_increment];
    } else {
      c[iv::pulse_size] -= c[iv::grow_increment];
    }
  } else if (c[iv::pulse_size] < c[iv::grow_max]) {
    c[iv::pulse_size] += c[iv::grow_increment];
  } else {
    c[iv::grow_trigger] = 1;
    c[iv::pulse_size] -= c[iv::grow_increment];
  }
}

QUORRIN_EVENT(pvl_Object_obj_tracker_turret_parent_Create_0) {
  c[iv::trail_x] = c.call(fn::ds_list_create);
  c[iv::trail_y] = c.call(fn::ds_list_create);
  c[iv::delete_list] = c.call(fn::ds_list_create);
  c[iv::size] = 3;
  c[iv::rad] = 32;
  c[iv::track_speed] = 15;
  c[iv::head_size] = 9;
  c[iv::collision_circ_size] = 34;
  c[iv::pulse_size] = 0;
  c[iv::grow_max] = 3;
  c[iv::grow_trigger] = 0;
  c[iv::grow_increment] = 0.15;
  c[iv::frame_num] = 1;
  c[iv::max_length] = 600;
  c[iv::color] = c[gv::player3Color];
  c[iv::aim_target] = obj::obj_player;
  c[iv::state] = "active";
  c[iv::warmup_time] = c[bv::room_speed] * 3;
  c[iv::proj_x] = c.x();
  c[iv::proj_y] = c.y();
  c[iv::step_count] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_tracker_turret_parent_Destroy_0) {
  for (InstanceSlot list : {iv::trail_x, iv::trail_y, iv::delete_list}) c.call(fn::ds_list_destroy, {c[list]});
}

QUORRIN_EVENT(pvl_Object_obj_tracker_turret_parent_Alarm_0) {
  c[iv::state] = "firing";
  const Value rad = c[iv::rad], d = c[bv::direction];
  c[iv::proj_x] = c.x() + pvl::LengthdirX(rad.Real(), d.Real());
  c[iv::proj_y] = c.y() + pvl::LengthdirY(rad.Real(), d.Real());
  c[iv::step_count] = 0;
  c[iv::sound_id] = c.call(fn::audio_play_sound, {kFireSound, 10, false});
}

QUORRIN_EVENT(pvl_Object_obj_tracker_turret_parent_Step_0) {
  // The states, made once: a step over the trail allocates nothing.
  static const Value kActive("active"), kWarmup("warmup"), kFiring("firing");
  c[iv::step_count] += 1;
  c[iv::aim_target] = obj::obj_player;
  const Value state = c[iv::state];
  if (state == kActive) {
    if (c.call(fn::distance_to_object, {c[iv::aim_target]}) < c[iv::max_length]) {
      c[iv::state] = "warmup";
      c.at(bv::alarm, 0) = c[iv::warmup_time];
    }
  } else if (state == kWarmup) {
    // A body that has gone reads as the room's origin.
    Value tx, ty;
    turrets::TargetOrOrigin(c, c[iv::aim_target], &tx, &ty);
    c[iv::target_direction] = c.call(fn::point_direction, {c.x(), c.y(), tx, ty});
    c.script(code::pvl_Script_turn_towards_direction, {c[iv::target_direction], kTurnRate});
  } else if (state == kFiring) {
    Fly(c);
  }
  c[iv::color] = c.call(fn::instance_exists, {obj::obj_quorrin_2}) ? c[gv::player3Color] : c[gv::player2Color];
  KillAndErase(c);
  RemoveErased(c);
}

QUORRIN_EVENT(pvl_Object_obj_tracker_turret_parent_Draw_0) {
  c.call(fn::draw_set_colour, {Value(c[iv::color]).Int()});
  c.call(fn::draw_set_alpha, {1});
  const pvl::List xs(c[iv::trail_x]), ys(c[iv::trail_y]);
  const double size = c[iv::size].Real();
  for (int32_t i = 0; i < xs.Size(); ++i)
    c.call(fn::draw_circle, {xs.Real(i), ys.Real(i), size + c.call(fn::random_range, {-1, 1}).Real(), false});
  if (c[iv::state] == "firing") {
    const Value hx = c[iv::proj_x], hy = c[iv::proj_y];
    c.call(fn::draw_circle, {hx, hy, c[iv::head_size] + c[iv::pulse_size], true});
    c.call(fn::draw_circle, {hx, hy, c[iv::head_size] - 3, true});
  }
  const double x = c.x(), y = c.y(), rad = c[iv::rad].Real(), d = c[bv::direction].Real();
  c.call(fn::draw_set_colour, {Value(c[gv::turretBaseColor]).Int()});
  c.call(fn::draw_circle, {x, y, rad, false});
  c.call(fn::draw_set_colour, {Value(c[gv::turretColor]).Int()});
  c.call(fn::draw_line_width, {x, y, x + pvl::LengthdirX(rad, d), y + pvl::LengthdirY(rad, d), 10});
}
