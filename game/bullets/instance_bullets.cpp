// The bullets that exist as instances: the plain bullet, the accelerating, unpainting and
// wall-passing bullets, the pool bullet that parks instead of dying, the surface-trail bullet, the
// small and the large bullet, and the parent whose Begin Step runs the Step twice in rooms not at
// 120 steps a second. They fly in straight lines (weaving or spinning when asked), die beyond the
// room by more than 10 pixels, at their life's end, at room start and end, and burst at the level's
// completion; they are drawn as a head with a trail of fading ellipses chasing it.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "walls/wall_links.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kBulletSprite = 84, kWallSound = 45, kConsolePlatform = 12;
constexpr int32_t kActionColour = 13404222;
constexpr int32_t kOther = -2;  // the `with` target of the event's other instance

// The trail of `partMax` points: each point i closes on the one ahead by `lerp`, drawn as an ellipse
// inside the sprite's box shrunk by i x `inset` and grown by a jitter below `tailJitter`; then the
// head over it, grown by a jitter from `headMin` to `headMax` less 1.
struct TrailLook {
  double inset, tailJitter, headMin, headMax;
};

// The loop's index i, from 1 while below `partMax`, is left where the loop ends.
int32_t TrailEnd(int32_t points) { return points > 1 ? points : 1; }

// With `keep` the working values stay in the instance's variables, as the plain bullet keeps them
// from one run to the next: the loop index `i`, the running sum `alphaVar`, the alpha `j_alpha`, the
// inset `num` and the jitter `jGrow`.
void DrawTrail(pvl::Ctx& c, const Value& lerp, const TrailLook& look, bool keep = false) {
  const Value w = c[bv::sprite_width] / 2, h = c[bv::sprite_height] / 2;
  c[iv::xx][0] = c.x();
  c[iv::yy][0] = c.y();
  const Value bullet = c[gv::bulletColor], trail = c[gv::bulletTrailColor];
  if (keep) {
    c[iv::j_alpha] = 1;
    c[iv::num] = 0;
    c[iv::alphaVar] = 0;
  }
  double level = 0;
  const int32_t points = Value(c[iv::partMax]).Int();
  for (int32_t i = 1; i < points; ++i) {
    level += 0.125;
    const double a = 1 - level;
    if (keep) {
      c[iv::i] = i;
      c[iv::alphaVar] = level;
      c[iv::j_alpha] = a;
      c[iv::num] = i;
    }
    c[iv::xx][i] = c.call(fn::lerp, {c[iv::xx][i], c[iv::xx][i - 1], lerp});
    c[iv::yy][i] = c.call(fn::lerp, {c[iv::yy][i], c[iv::yy][i - 1], lerp});
    const Value r = c.call(fn::random, {look.tailJitter});
    if (keep) c[iv::jGrow] = r;
    c[iv::col] = c.call(fn::merge_colour, {trail, bullet, a});
    c.call(fn::draw_set_colour, {c[iv::col]});
    c.call(fn::draw_set_alpha, {a});
    const Value in = Value(i * look.inset) - r;
    const Value px = c[iv::xx][i], py = c[iv::yy][i];
    c.call(fn::draw_ellipse, {px - w + in, py - h + in, px + w - in, py + h - in, false});
  }
  if (keep) c[iv::i] = TrailEnd(points);
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {bullet});
  const Value jitter = c.call(fn::random_range, {look.headMin, look.headMax});
  if (keep) c[iv::jGrow] = jitter;
  const Value grow = jitter - 1;
  const Value hx = c[iv::xx][0], hy = c[iv::yy][0];
  c.call(fn::draw_ellipse, {hx - w - grow, hy - h - grow, hx + w + grow, hy + h + grow, false});
}

constexpr TrailLook kFamilyTrail{1, 1.5, 1, 3};

// Every point of the trail on the instance; with `keep` the loop's index, from 0 while below
// `partMax`, is left in `i` where the loop ends.
void SeedTrail(pvl::Ctx& c, bool keep = false) {
  const int32_t points = Value(c[iv::partMax]).Int();
  for (int32_t i = points - 1; i >= 0; --i) {
    c[iv::xx][i] = c.x();
    c[iv::yy][i] = c.y();
  }
  if (keep) c[iv::i] = points > 0 ? points : 0;
}

// More than 10 pixels beyond an edge of the room.
bool OutOfRoom(pvl::Ctx& c) {
  const double x = c.x(), y = c.y(), eps = pvl::Epsilon();
  return x + 10 < -eps || x - 10 - c[bv::room_width].Real() > eps || y + 10 < -eps ||
         y - 10 - c[bv::room_height].Real() > eps;
}

bool LevelComplete(pvl::Ctx& c) {
  const Value state = c[gv::gameState];
  return state.IsString() && state == "complete";
}

// Eight fading dots of the first body's colour from the sprite's centre.
void CompletionBurst(pvl::Ctx& c) {
  const Value cx = c.x() + c[bv::sprite_width] / 2, cy = c.y() + c[bv::sprite_height] / 2;
  const Value colour = c[gv::player1Color];
  for (int32_t i = 0; i < 8; ++i) {
    c[iv::i] = i;
    c[iv::a][i] = c.call(fn::instance_create, {cx, cy, obj::obj_wallParticles});
    c.with(c[iv::a][i], [&](pvl::Ctx& dot) {
      dot[iv::color] = colour;
      dot[bv::hspeed] = dot.call(fn::random_range, {-4, 4});
      dot[bv::vspeed] = dot.call(fn::random_range, {-4, 4});
      dot[iv::alphaDecrease] = -0.01;
    });
  }
}

// Leaves play without being destroyed: out of the room and deactivated.
void Park(pvl::Ctx& c) {
  c[bv::x] = -200;
  c[bv::y] = -200;
  c.call(fn::instance_deactivate_object, {c.id()});
}

void WallSound(pvl::Ctx& c) {
  c.call(fn::audio_sound_pitch, {kWallSound, c.call(fn::random_range, {4, 8})});
  c.call(fn::audio_play_sound, {kWallSound, 0, false});
}

void Destroy(pvl::Ctx& c) { c.call(fn::instance_destroy); }

// The family's Create: life, trail, weave and spin values, and the speed given.
void FamilyCreate(pvl::Ctx& c, double speed) {
  c[iv::lifeTimer] = c[bv::room_speed] * 8;
  c[iv::partMax] = 8;
  SeedTrail(c);
  c[iv::lerpAmt] = 0.3;
  c[iv::bulletTrail] = 1;
  c[iv::sine] = 0;
  c[iv::sineNum] = 0.01;
  c[iv::sineTrigger] = 0;
  c[iv::range] = 75;
  c[iv::dirChange] = 0.5;
  c[iv::spin] = 0;
  c[bv::speed] = speed;
  c[bv::image_speed] = 0;
  c.at(bv::alarm, 0) = c[iv::lifeTimer];
  c.at(bv::alarm, 2) = c[iv::lifeTimer] * 0.95;
}

// The family's Step after the acceleration: off-room removal, the completion burst, weave and spin.
// `leave` is how the member leaves play.
template <typename Leave>
void FamilyStep(pvl::Ctx& c, Leave&& leave) {
  if (OutOfRoom(c)) leave(c);
  if (LevelComplete(c)) {
    CompletionBurst(c);
    leave(c);
  }
  if (c[iv::sine]) {
    if (c[iv::sineTrigger]) {
      c[iv::sineNum] -= c[iv::dirChange];
      c[bv::direction] -= c[iv::dirChange];
    } else {
      c[iv::sineNum] += c[iv::dirChange];
      c[bv::direction] += c[iv::dirChange];
    }
    if (c[iv::sineNum] > c[iv::range]) c[iv::sineTrigger] = 1;
    if (c[iv::sineNum] < -c[iv::range]) c[iv::sineTrigger] = 0;
  }
  if (c[iv::spin]) c[bv::direction] += c[iv::dirChange];
}

void FamilyDraw(pvl::Ctx& c) {
  if (c[iv::bulletTrail]) {
    DrawTrail(c, c[iv::lerpAmt], kFamilyTrail);
  } else {
    c[iv::xx][0] = c.x();
    c[iv::yy][0] = c.y();
    c[bv::image_alpha] = 1;
    c.call(fn::draw_sprite, {kBulletSprite, 0, c.x(), c.y()});
  }
}

// The plain bullet's and the small bullet's hand-over: once given a speed, it moves itself by
// `move_speed` per Step and the engine's motion stops.
void TakeOverSpeed(pvl::Ctx& c, double factor) {
  if (c[bv::speed] != 0 && !c[iv::double_speed]) {
    c[iv::move_speed] = c[bv::speed] * factor;
    c[bv::speed] = 0;
    c[iv::double_speed] = 1;
  }
  if (c[iv::double_speed]) {
    const Value d = c[bv::direction];
    c[bv::x] += Value(pvl::DCos(d.Real())) * c[iv::move_speed];
    c[bv::y] += Value(pvl::DSin(d.Real())) * c[iv::move_speed] * -1;
  }
}

bool Console(pvl::Ctx& c) { return c[bv::os_type] == kConsolePlatform; }
}  // namespace

// ---- obj_projectileParent: the Step twice per frame away from 120 steps a second ----

QUORRIN_EVENT(pvl_Object_obj_projectileParent_Step_1) { c.script(code::pvl_Script_repeat_step); }

// ---- obj_projectile: the plain bullet ----

QUORRIN_EVENT(pvl_Object_obj_projectile_Create_0) {
  c[iv::lifeTimer] = c[bv::room_speed] * 8;
  c.at(bv::alarm, 0) = c[iv::lifeTimer];
  c[iv::double_speed] = 0;
  c[bv::speed] = 0;
  c[bv::image_speed] = 0;
  c[iv::bulletTrail] = 1;
  if (!Console(c)) {
    c[iv::partMax] = 8;
    SeedTrail(c, true);
  } else {
    c[iv::xx][0] = 0;
    c[iv::yy][0] = 0;
  }
  c[iv::lerpAmt] = 0.3;
  c[iv::j_alpha] = 1;
  c[iv::alphaVar] = 0;
  c[iv::num] = 0;
  c[iv::jGrow] = c.call(fn::random, {2});
  c.at(bv::alarm, 1) = 1;
  c[iv::draw] = 1;
}

QUORRIN_EVENT(pvl_Object_obj_projectile_Alarm_0) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_Alarm_1) { SeedTrail(c, true); }

QUORRIN_EVENT(pvl_Object_obj_projectile_Step_1) {
  if (!Console(c)) c.script(code::pvl_Script_repeat_step);
}

QUORRIN_EVENT(pvl_Object_obj_projectile_Step_0) {
  TakeOverSpeed(c, Console(c) ? 2 : 1);
  if (OutOfRoom(c)) Destroy(c);
  if (LevelComplete(c)) {
    c.script(code::pvl_Script_particle_burst, {c.x() + c[bv::sprite_width] * 0.5, c.y() + c[bv::sprite_height] * 0.5, 1,
                                               Console(c) ? 2 : 8, c[gv::player1Color]});
    Destroy(c);
  }
  c.script(code::pvl_Script_draw_check_boundaries);
}

QUORRIN_EVENT(pvl_Object_obj_projectile_Other_4) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_Other_5) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_Destroy_0) {
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 5, 5, c[gv::bulletColor]});
}

QUORRIN_EVENT(pvl_Object_obj_projectile_Draw_0) {
  if (!c[iv::draw]) return;
  if (c[iv::bulletTrail]) {
    c[iv::xx][0] = c.x();
    c[iv::yy][0] = c.y();
    c[bv::image_alpha] = 1;
    c.call(fn::draw_set_colour, {c[gv::bulletColor]});
    c.call(fn::draw_set_alpha, {1});
    c.call(fn::draw_circle, {c.x(), c.y(), Value(7) + c.call(fn::random_range, {-1, 1}), false});
    return;
  }
  // The trail's factor is the global controller's global_repeat_per_step, 2 for the whole game.
  DrawTrail(c, c[iv::lerpAmt] * c[gv::global_repeat_per_step], TrailLook{1, 2, 1, 4}, true);
}

// ---- obj_projectile_speedup, obj_projectile_unpaint, obj_projectile_wallpass ----

QUORRIN_EVENT(pvl_Object_obj_projectile_speedup_Create_0) {
  FamilyCreate(c, 0.0001);
  c[iv::speed_timer] = c[bv::room_speed] * 0.8;
  c[iv::speeding] = 1;
  c[iv::speed_max] = 4;
  c[iv::number] = 0.01;
  c[iv::number_increase] = 0.009;
  c.at(bv::alarm, 1) = 1;
  c.at(bv::alarm, 4) = c[iv::speed_timer];
}

QUORRIN_EVENT(pvl_Object_obj_projectile_unpaint_Create_0) {
  FamilyCreate(c, 2);
  c.at(bv::alarm, 1) = 1;
}

QUORRIN_EVENT(pvl_Object_obj_projectile_wallpass_Create_0) { FamilyCreate(c, 2); }

QUORRIN_EVENT(pvl_Object_obj_projectile_speedup_Step_0) {
  if (c[bv::speed] < c[iv::speed_max] && Value(c[iv::speeding]).Int() > 0) {
    c[bv::speed] += c.call(fn::power, {c[iv::number], 2});
    c[iv::number] += c[iv::number_increase];
  }
  FamilyStep(c, Destroy);
}

QUORRIN_EVENT(pvl_Object_obj_projectile_unpaint_Step_0) { FamilyStep(c, Destroy); }

QUORRIN_EVENT(pvl_Object_obj_projectile_wallpass_Step_0) { FamilyStep(c, Destroy); }

#define QUORRIN_FAMILY_EVENTS(object)                                        \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_0) { Destroy(c); }               \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_2) { c[bv::image_speed] = 0.4; } \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_3) {                             \
    c[iv::dirChange] = 9;                                                    \
    c[iv::spin] = 1;                                                         \
  }                                                                          \
  QUORRIN_EVENT(pvl_Object_##object##_Other_4) { Destroy(c); }               \
  QUORRIN_EVENT(pvl_Object_##object##_Other_5) { Destroy(c); }               \
  QUORRIN_EVENT(pvl_Object_##object##_Draw_0) { FamilyDraw(c); }

QUORRIN_FAMILY_EVENTS(obj_projectile_speedup)
QUORRIN_FAMILY_EVENTS(obj_projectile_unpaint)
QUORRIN_FAMILY_EVENTS(obj_projectile_wallpass)

QUORRIN_EVENT(pvl_Object_obj_projectile_speedup_Alarm_1) { SeedTrail(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_unpaint_Alarm_1) { SeedTrail(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_wallpass_Alarm_1) { c[bv::image_speed] = 0.025; }

QUORRIN_EVENT(pvl_Object_obj_projectile_speedup_Alarm_4) { c[iv::speeding] = 0; }

// Touching a room wall: the bullet parks with the contact sound.
QUORRIN_EVENT(pvl_Object_obj_projectile_speedup_Collision_214) {
  Park(c);
  WallSound(c);
}

// The unpainting bullet also gives a painted wall back to both of its owners' counts (an owner that
// is no instance is skipped).
QUORRIN_EVENT(pvl_Object_obj_projectile_unpaint_Collision_214) {
  Park(c);
  WallSound(c);
  c.with(Value(kOther), [](pvl::Ctx& wall) {
    if (!wall[iv::painted]) return;
    for (InstanceSlot owner : {iv::layerID, iv::groupID}) walls::ChangeLinkCount(wall, wall[owner], 1);
    wall[iv::painted] = 0;
  });
}

// ---- obj_projectile_pool: the wall-passing bullet that parks instead of dying ----

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Create_0) {
  FamilyCreate(c, 2);
  c.call(fn::instance_deactivate_object, {c.id()});
}

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Alarm_0) { Park(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Alarm_1) { c[bv::image_speed] = 0.025; }

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Alarm_2) { c[bv::image_speed] = 0.4; }

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Alarm_3) {
  c[iv::dirChange] = 9;
  c[iv::spin] = 1;
}

// Its alarm 4 has an event that does nothing.
QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Alarm_4) {}

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Step_0) { FamilyStep(c, Park); }

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Collision_184) {
  Park(c);
  WallSound(c);
}

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Other_4) { Park(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Other_5) { Park(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_pool_Draw_0) { FamilyDraw(c); }

// ---- obj_projectile_surfaceTrail: no weave or spin, dies on either wall ----

QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Create_0) {
  c[iv::lifeTimer] = c[bv::room_speed] * 8;
  c[iv::partMax] = 8;
  SeedTrail(c);
  c[iv::bulletTrail] = 1;
  c[bv::speed] = 2;
  c[bv::image_speed] = 0.4;
  c.at(bv::alarm, 0) = c[iv::lifeTimer];
  c.at(bv::alarm, 2) = c[iv::lifeTimer] * 0.95;
}

QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Alarm_0) { Destroy(c); }

// Its alarms 1 and 2 have events that do nothing: alarm 2, armed at creation, fires without effect.
QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Alarm_1) {}

QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Alarm_2) {}

QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Step_0) {
  if (OutOfRoom(c)) Destroy(c);
  if (LevelComplete(c)) {
    CompletionBurst(c);
    Destroy(c);
  }
}

QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Collision_214) {
  WallSound(c);
  Destroy(c);
}

QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Collision_184) {
  WallSound(c);
  Destroy(c);
}

QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Other_4) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Other_5) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_projectile_surfaceTrail_Draw_0) {
  c.call(fn::draw_set_colour, {kActionColour});
  if (c[iv::bulletTrail]) DrawTrail(c, 0.3, kFamilyTrail);
}

// ---- obj_smallProjectile: the turtles' slow shot ----

QUORRIN_EVENT(pvl_Object_obj_smallProjectile_Create_0) {
  c[iv::lifeTimer] = c[bv::room_speed] * 8;
  c.at(bv::alarm, 0) = c[iv::lifeTimer];
  c.at(bv::alarm, 2) = c[iv::lifeTimer] * 0.95;
  c[bv::speed] = 2;
  c[iv::double_speed] = 0;
  c[iv::count] = 0;
  c[iv::bulletTrail] = 1;
  c[bv::image_speed] = 0;
  c[iv::partMax] = 8;
  SeedTrail(c);
  c[iv::lerpAmt] = 0.3;
}

QUORRIN_EVENT(pvl_Object_obj_smallProjectile_Alarm_0) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_smallProjectile_Alarm_2) { c[bv::image_speed] = 0.4; }

QUORRIN_EVENT(pvl_Object_obj_smallProjectile_Step_0) {
  if (c[bv::room_speed] != 120) TakeOverSpeed(c, 1);
  if (OutOfRoom(c)) Destroy(c);
  if (LevelComplete(c)) {
    CompletionBurst(c);
    Destroy(c);
  }
}

QUORRIN_EVENT(pvl_Object_obj_smallProjectile_Collision_214) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_smallProjectile_Collision_184) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_smallProjectile_Other_4) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_smallProjectile_Other_5) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_smallProjectile_Draw_0) {
  c.call(fn::draw_set_colour, {kActionColour});
  c[iv::count] += 1;
  if (c[iv::count] >= c[bv::room_speed] * 15) c[iv::count] = c[bv::room_speed] * 4;
  FamilyDraw(c);
  if (c[iv::bulletTrail] && c[iv::count] < c[bv::room_speed] * 2) {
    c.call(fn::draw_set_colour, {c[gv::bulletColor]});
    c.call(fn::draw_set_alpha, {1});
    c.call(fn::draw_circle, {c.x(), c.y(), c.call(fn::random_range, {5, 8}), true});
  }
}

// ---- obj_largeProjectile: the big, slow comet ----

// The trail values it sets and never reads (trailNum to surfaceDraw) are kept as they are set.
QUORRIN_EVENT(pvl_Object_obj_largeProjectile_Create_0) {
  c[iv::lifeTimer] = c[bv::room_speed] * 8;
  c.at(bv::alarm, 0) = c[iv::lifeTimer];
  c.at(bv::alarm, 2) = c[iv::lifeTimer] * 0.95;
  c[bv::speed] = 2;
  c[iv::trailNum] = 0;
  c[iv::count] = 0;
  c[iv::xx][0] = 0;
  c[iv::yy][0] = 0;
  c[iv::partMax] = 8;
  for (c[iv::i] = 0; c[iv::i] < c[iv::partMax]; c[iv::i] += 1) {
    c[iv::xx][c[iv::i]] = c.x();
    c[iv::yy][c[iv::i]] = c.y();
  }
  c[iv::bulletTrail] = 1;
  c[iv::trailEveryNumFrames] = 20;
  c[iv::maxTrailNum] = 15;
  c[iv::trailMaxed] = 0;
  c[iv::trailSize] = 1;
  c[bv::image_speed] = 0;
  c[iv::grow] = 0;
  c[iv::grow2] = 0;
  c[iv::particle] = 0;
  c[iv::size] = 19;
  c[iv::surfaceDraw] = 0;
  c[iv::lerpAmt] = 0.3;
}

QUORRIN_EVENT(pvl_Object_obj_largeProjectile_Step_0) {
  if (c[iv::grow] - 3 > 0) {
    c[iv::grow] -= c.call(fn::random_range, {3, 3.5});
    c[iv::grow2] -= c.call(fn::random_range, {3, 3.5});
  }
  c[iv::grow] += 0.1;
  c[iv::grow2] += 0.1;
  if (OutOfRoom(c)) Destroy(c);
  if (LevelComplete(c)) {
    CompletionBurst(c);
    Destroy(c);
  }
}

QUORRIN_EVENT(pvl_Object_obj_largeProjectile_Alarm_0) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_largeProjectile_Alarm_1) { c[bv::image_speed] = 0.025; }

QUORRIN_EVENT(pvl_Object_obj_largeProjectile_Alarm_2) { c[bv::image_speed] = 0.4; }

QUORRIN_EVENT(pvl_Object_obj_largeProjectile_Collision_184) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_largeProjectile_Other_4) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_largeProjectile_Other_5) { Destroy(c); }

QUORRIN_EVENT(pvl_Object_obj_largeProjectile_Draw_0) {
  c.call(fn::draw_set_colour, {kActionColour});
  c[iv::count] += 1;
  if (c[iv::count] >= c[bv::room_speed] * 15) c[iv::count] = c[bv::room_speed] * 4;
  if (c[iv::bulletTrail]) {
    DrawTrail(c, c[iv::lerpAmt], TrailLook{1.5, 1.5, 1, 5});
  } else {
    c[iv::xx][0] = c.x();
    c[iv::yy][0] = c.y();
    c[bv::image_alpha] = 1;
    c.call(fn::draw_sprite, {kBulletSprite, 0, c.x(), c.y()});
  }
}

#undef QUORRIN_FAMILY_EVENTS
