// The trackers: pulsing diamonds that steer towards a body and lay a trail of mines. The parent keeps
// the speed, the pulse and the diamond; obj_tracker_enemy and its slower sibling hunt the nearest body
// in play with mines for every body, their speeds set by how many of the first kind exist;
// obj_tracker and obj_tracker_2 hunt the first and the third body in every state with mines against
// that body. The tracker circles lay a ring of mines round the room's centre once.
#include <cmath>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "enemies/turret_shared.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kTickSound = 62, kLineStrip = 3, kTriangleFan = 6;
constexpr double kTurn = 1.5;
// The room where the third body's tracker is slower.
constexpr int32_t kSlowTrackerRoom = 95;
constexpr double kRingRadius = 256;
constexpr int32_t kRingMines = 120;

// Whether `step_count` is a multiple of the number.
bool EveryNth(pvl::Ctx& c, const Value& n) {
  const double m = n.Real();
  return m > 0 && Value(std::fmod(Value(c[iv::step_count]).Real(), m)) == Value(0);
}

// Turns towards the first instance the target names; a target with no instance is the room's origin.
void SteerTowards(pvl::Ctx& c, const Value& target, const Value& rate) {
  Value tx, ty;
  turrets::TargetOrOrigin(c, target, &tx, &ty);
  c[iv::target_direction] = c.call(fn::point_direction, {c.x(), c.y(), tx, ty});
  c.script(code::pvl_Script_turn_towards_direction, {c[iv::target_direction], rate});
}

// The tick: step_count back to 0 and sound 62 at a random pitch in the range and the gain.
void Tick(pvl::Ctx& c, double low, double high, double gain) {
  c[iv::step_count] = 0;
  c[iv::sound_id] = c.call(fn::audio_play_sound, {kTickSound, 20, false});
  c.call(fn::audio_sound_pitch, {c[iv::sound_id], c.call(fn::random_range, {low, high})});
  c.call(fn::audio_sound_gain, {c[iv::sound_id], gain, 0});
}

// The colour of the trackers of the first body's side: the third body's while it exists.
Value SideColour(pvl::Ctx& c) {
  return c.call(fn::instance_exists, {obj::obj_quorrin_2}) ? c[gv::player3Color].Get() : c[gv::player2Color].Get();
}

// The diamond's four corners at radius r, starting at the top, `closed` repeating the first.
void Diamond(pvl::Ctx& c, int32_t kind, const Value& r, bool closed) {
  static constexpr double kCorners[] = {90, 180, 270, 0, 90};
  c.call(fn::draw_primitive_begin, {kind});
  for (int32_t k = 0; k < (closed ? 5 : 4); ++k) {
    const double a = kCorners[k];
    c.call(fn::draw_vertex, {c.x() + c.call(fn::lengthdir_x, {r, a}), c.y() + c.call(fn::lengthdir_y, {r, a})});
  }
  c.call(fn::draw_primitive_end);
}

// The speeds of the hunters of any body: by how many obj_tracker_enemy exist, the first one fast.
struct HunterSpeeds {
  double turn, speed;
};
void HunterCreate(pvl::Ctx& c, const HunterSpeeds& one, const HunterSpeeds& two, const HunterSpeeds& others) {
  c.call(fn::event_inherited);
  const Value n = c.call(fn::instance_number, {obj::obj_tracker_enemy});
  const HunterSpeeds& s = n == Value(1) ? one : n == Value(2) ? two : others;
  c[iv::turn_speed] = s.turn;
  c[iv::track_speed] = s.speed;
  c[iv::state] = "active";
  c[iv::egg_timer] = c[bv::room_speed] * 20;
  c.at(bv::alarm, 0) = c[iv::egg_timer];
  c[iv::egg_trigger] = 0;
  c[iv::step_count] = 0;
}

// In play: steer at the nearest body, move, and lay a mine for every body every fifth step with a
// tick every tenth; stopped while dead, gone once the level is complete.
void HunterStep(pvl::Ctx& c) {
  c[iv::g_state] = c[gv::gameState];
  if (c[iv::g_state] == "active") {
    c.script(code::pvl_Script_nearest_player);
    c[iv::aim_target] = c[iv::player];
    SteerTowards(c, c[iv::aim_target], c[iv::turn_speed]);
    c.call(fn::event_inherited);
    if (c[iv::state] == "active") {
      if (EveryNth(c, c[iv::frame_num]))
        c.script(code::pvl_Script_projectile_spawn_mine, {c.x(), c.y(), 0, c[bv::direction], c[bv::room_speed] * 8});
      if (EveryNth(c, c[iv::frame_num] * 2)) Tick(c, 0.8, 1.2, 0.4);
    }
  } else if (c[iv::g_state] == "complete") {
    c.call(fn::instance_destroy);
  } else if (c[iv::g_state] == "dead") {
    c[bv::speed] = 0;
  }
}

void HunterDraw(pvl::Ctx& c) {
  c[iv::color] = SideColour(c);
  c.call(fn::draw_set_colour, {Value(c[iv::color]).Int()});
  c.call(fn::event_inherited);
}

// A ring of 120 still mines round the room's centre, 3 degrees apart from the right.
template <typename Mine>
void MineRing(pvl::Ctx& c, Mine mine) {
  const Value cx = c[bv::room_width] * 0.5, cy = c[bv::room_height] * 0.5;
  for (c[iv::i] = 0; c[iv::i] < kRingMines; c[iv::i] += 1) {
    const Value a = c[iv::i] / kRingMines * 360;
    mine(cx + c.call(fn::lengthdir_x, {kRingRadius, a}), cy + c.call(fn::lengthdir_y, {kRingRadius, a}), a);
  }
}
}  // namespace

// ---- obj_tracker_parent ----

QUORRIN_EVENT(pvl_Object_obj_tracker_parent_Create_0) {
  c[iv::track_speed] = 4;
  c[iv::head_size] = 9;
  c[iv::pulse_size] = 0;
  c[iv::grow_max] = 6;
  c[iv::grow_increment] = 0.3;
  c[iv::grow_trigger] = 0;
  c[iv::frame_num] = 5;
  c[iv::step_count] = 0;
  c[iv::color] = c[gv::player2Color];
  c[iv::active] = 0;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 0.5;
}

QUORRIN_EVENT(pvl_Object_obj_tracker_parent_Alarm_0) { c[iv::active] = 1; }

// The speed of play, the step count, the end with the level, and the pulse, which runs in every
// state.
QUORRIN_EVENT(pvl_Object_obj_tracker_parent_Step_0) {
  c[bv::speed] = c[iv::track_speed];
  c[iv::step_count] += 1;
  if (c[iv::step_count] >= c[bv::room_speed] * 15) c[iv::step_count] = c[bv::room_speed] * 5;
  c[iv::g_state] = c[gv::gameState];
  if (c[iv::g_state] == "complete") c.call(fn::instance_destroy);
  turrets::Pulse(c);
  if (c[iv::g_state] != "active") c[bv::speed] = 0;
}

// The outline diamond and its filled core, both pulsing, in the colour the tracker set.
QUORRIN_EVENT(pvl_Object_obj_tracker_parent_Draw_0) {
  c.call(fn::draw_set_alpha, {1});
  Diamond(c, kLineStrip, c[iv::head_size] + c[iv::pulse_size], true);
  Diamond(c, kTriangleFan, c[iv::head_size] / 2 + c[iv::pulse_size], false);
}

// ---- obj_tracker_enemy and obj_tracker_anything_slower: the hunters of any body ----

QUORRIN_EVENT(pvl_Object_obj_tracker_enemy_Create_0) { HunterCreate(c, {1.2, 6}, {1.5, 3}, {1.5, 3}); }

QUORRIN_EVENT(pvl_Object_obj_tracker_enemy_Alarm_0) { (void)c; }

QUORRIN_EVENT(pvl_Object_obj_tracker_enemy_Step_0) { HunterStep(c); }

QUORRIN_EVENT(pvl_Object_obj_tracker_enemy_Draw_0) { HunterDraw(c); }

QUORRIN_EVENT(pvl_Object_obj_tracker_anything_slower_Create_0) { HunterCreate(c, {1.5, 1.5}, {0.8, 2.5}, {1.5, 1.5}); }

QUORRIN_EVENT(pvl_Object_obj_tracker_anything_slower_Alarm_0) { (void)c; }

QUORRIN_EVENT(pvl_Object_obj_tracker_anything_slower_Step_0) { HunterStep(c); }

QUORRIN_EVENT(pvl_Object_obj_tracker_anything_slower_Draw_0) { HunterDraw(c); }

// ---- obj_tracker: hunts the first body in every state, mines against it every fifth step ----

QUORRIN_EVENT(pvl_Object_obj_tracker_Create_0) {
  c.call(fn::event_inherited);
  c[iv::color] = c[gv::player2Color];
  c[iv::turn_radius] = kTurn;
  c[iv::step_count] = 0;
}

// Its own count and the parent's make two a step, so the mine and the tick come together.
QUORRIN_EVENT(pvl_Object_obj_tracker_Step_0) {
  c[iv::step_count] += 1;
  SteerTowards(c, obj::obj_player, c[iv::turn_radius]);
  c.call(fn::event_inherited);
  if (!(c[gv::hard_mode] > 0.5)) c[bv::speed] = c[iv::track_speed] * 0.625;
  if (c[gv::gameState] == "dead") c.call(fn::instance_destroy);
  c[iv::color] = SideColour(c);
  if (EveryNth(c, c[iv::frame_num]))
    c.script(code::pvl_Script_projectile_spawn_player1mine, {c.x(), c.y(), 0, c[bv::direction]});
  if (EveryNth(c, c[iv::frame_num] * 2)) Tick(c, 0.8, 1.2, 0.5);
}

QUORRIN_EVENT(pvl_Object_obj_tracker_Draw_0) { HunterDraw(c); }

// ---- obj_tracker_2: hunts the third body, mines every fifth step, a tick every tenth ----

QUORRIN_EVENT(pvl_Object_obj_tracker_2_Create_0) {
  c.call(fn::event_inherited);
  c[iv::color] = c[gv::player1Color];
  if (c[bv::room] == Value(kSlowTrackerRoom)) c[iv::track_speed] = 3.5;
  c[iv::step_count] = 0;
}

QUORRIN_EVENT(pvl_Object_obj_tracker_2_Step_0) {
  SteerTowards(c, obj::obj_quorrin_2, kTurn);
  c.call(fn::event_inherited);
  if (EveryNth(c, c[iv::frame_num])) c.script(code::pvl_Script_projectile_spawn_player2mine, {c.x(), c.y(), 0, 0});
  if (EveryNth(c, c[iv::frame_num] * 2)) Tick(c, 1.4, 1.8, 0.6);
  if (c[gv::gameState] == "dead") c.call(fn::instance_destroy);
}

QUORRIN_EVENT(pvl_Object_obj_tracker_2_Draw_0) {
  c.call(fn::draw_set_colour, {Value(c[gv::player1Color]).Int()});
  c.call(fn::event_inherited);
}

// ---- The tracker circles ----

QUORRIN_EVENT(pvl_Object_obj_tracker1_circle_Create_0) { c.at(bv::alarm, 0) = 3; }

QUORRIN_EVENT(pvl_Object_obj_tracker1_circle_Alarm_0) {
  MineRing(c, [&](const Value& px, const Value& py, const Value& a) {
    c.script(code::pvl_Script_projectile_spawn_player1mine, {px, py, 0, a});
  });
}

QUORRIN_EVENT(pvl_Object_obj_tracker2_circle_Create_0) { c.at(bv::alarm, 0) = 3; }

QUORRIN_EVENT(pvl_Object_obj_tracker2_circle_Alarm_0) {
  MineRing(c, [&](const Value& px, const Value& py, const Value&) {
    c.script(code::pvl_Script_projectile_spawn_player2mine, {px, py, 0, 0});
  });
}
