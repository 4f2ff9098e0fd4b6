// The snakes whose bodies are queues of past positions: the roaming snake of the big-snake level, the
// level's shrinking snake, the shrinking snake that grows from an egg of its own, the rail-body snake
// whose segments are written into a drawn path, the dotted trail behind the first body, and the egg
// that hatches a shrinking snake.
//
// Each snake is a head point moved by its speed and direction, trailing `bodylength` segments. Segment
// i takes its position from a pair of queues: pair 0 is fed with the head position, pair i with the
// position of segment i - 1, and a segment moves only while its queue holds more than `stepdelay`
// entries, so it lags the one before it by that many steps. A charge lights about half of the segments
// and marks one weak segment; only the second body hurts a snake, by touching that segment, and in
// hard mode the hard body too hurts the big-snake room's roaming snakes, which a hard run must kill.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "enemies/turret_shared.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr double kWhite = 16777215, kRed = 255, kJitter = 6, kSpeedFactor = 5;
constexpr int32_t kLineStrip = 3, kTriangleFan = 6;
constexpr int32_t kDeathSound = 17, kHitSound = 46, kHitSound2 = 63, kEggSounds[] = {63, 64, 65, 66, 67};

// The snakes that share the behaviour, each with its own rules.
enum class Kind { Roaming, Shrinking, EggBorn, Rail };

// ---- The queued body ----

// The segments the events use: `bodylength`, never more than Create made queues for.
int32_t Segments(pvl::Ctx& c) {
  const int32_t made = Value(c[iv::queues_made]).Int();
  const int32_t n = Value(c[iv::bodylength]).Int();
  return n < 0 ? 0 : (n > made ? made : n);
}

// Every segment on the head point, with two new queues each; a rail-body snake also gets a path
// point per segment.
void CreateBody(pvl::Ctx& c, bool withPath) {
  const int32_t n = Value(c[iv::bodylength]).Int();
  for (int32_t i = 0; i < n; ++i) {
    c[iv::body_x][i] = c.x();
    c[iv::body_y][i] = c.y();
    if (withPath) c.call(fn::path_add_point, {c[iv::path], c.x(), c.y(), kSpeedFactor});
    c[iv::body_alive][i] = 1;
    c[iv::aim][i] = 0;
    c[iv::vulnerable][i] = 0;
    c[iv::prev_x][i] = c.call(fn::ds_queue_create);
    c[iv::prev_y][i] = c.call(fn::ds_queue_create);
  }
  c[iv::queues_made] = n < 0 ? 0 : n;
}

// Releases every queue pair Create made, whatever `bodylength` has become since.
void ReleaseBody(pvl::Ctx& c) {
  const int32_t made = Value(c[iv::queues_made]).Int();
  for (int32_t i = 0; i < made; ++i) {
    c.call(fn::ds_queue_destroy, {c[iv::prev_x][i]});
    c.call(fn::ds_queue_destroy, {c[iv::prev_y][i]});
  }
  c[iv::queues_made] = 0;
}

// One body update fed with (hx, hy): segment 0 shows the oldest queued head position, each later
// segment is fed with the one before it after this pass, and a segment whose queue holds more than
// `stepdelay` entries takes the oldest one. `moved(i, x, y)` hears each segment that took a position.
// A stunned snake's segments then jitter by up to 6 pixels on each axis. The queue pairs are looked
// up a run of segments at a time, ahead of that run's queue operations.
template <typename Moved>
void UpdateBody(pvl::Ctx& c, double hx, double hy, Moved&& moved) {
  const int32_t n = Segments(c);
  if (n <= 0) return;
  pvl::Reals bx(c.self(), iv::body_x, n), by(c.self(), iv::body_y, n);
  const pvl::Reals px(c.self(), iv::prev_x, n), py(c.self(), iv::prev_y, n);
  // Create gave every array `queues_made` elements, so the views hold every segment (short only when
  // the memory for them could not be had, and then there is nothing to update).
  if (bx.Size() < n || by.Size() < n || px.Size() < n || py.Size() < n) return;
  const double delay = c[iv::stepdelay].Real(), eps = pvl::Epsilon();
  // What feeds pair i: the head for pair 0, then segment i - 1 as this pass left it.
  double fx = hx, fy = hy;
  constexpr int32_t kRun = 8;
  pvl::Queue xs[kRun], ys[kRun];
  for (int32_t start = 0; start < n; start += kRun) {
    const int32_t end = n - start < kRun ? n : start + kRun;
    for (int32_t i = start; i < end; ++i) {
      xs[i - start] = pvl::Queue(px.Get(i));
      ys[i - start] = pvl::Queue(py.Get(i));
    }
    for (int32_t i = start; i < end; ++i) {
      pvl::Queue qx = xs[i - start], qy = ys[i - start];
      if (i == 0) {
        qx.Enqueue(fx);
        qy.Enqueue(fy);
        bx.Set(0, qx.Head());
        by.Set(0, qy.Head());
        moved(0, bx.Get(0), by.Get(0));
        if (qx.Size() - delay > eps) {
          bx.Set(0, qx.Take());
          by.Set(0, qy.Take());
        }
        fx = bx.Get(0);
        fy = by.Get(0);
        continue;
      }
      // The pair's two queues are fed and drained together: the x queue's length decides for both.
      double tx;
      if (qx.EnqueueThenTakeOver(fx, delay, eps, &tx)) {
        qy.Enqueue(fy);
        fx = tx;
        fy = qy.Take();
        bx.Set(i, fx);
        by.Set(i, fy);
        moved(i, fx, fy);
      } else {
        qy.Enqueue(fy);
        fx = bx.Get(i);
        fy = by.Get(i);
      }
    }
  }
  if (!c[iv::stun]) return;
  for (int32_t i = 0; i < n; ++i) {
    c[iv::body_x][i] = c[iv::body_x][i].Get() + c.call(fn::random_range, {-kJitter, kJitter});
    c[iv::body_y][i] = c[iv::body_y][i].Get() + c.call(fn::random_range, {-kJitter, kJitter});
  }
}

void UpdateBody(pvl::Ctx& c) {
  UpdateBody(c, c.x(), c.y(), [](int32_t, double, double) {});
}

// The chain: an outline circle per segment (its full size when lit, half otherwise) and a link from
// the segment before, 3 pixels wide when `line_width` is set.
void DrawChain(pvl::Ctx& c) {
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {c[iv::color]});
  const int32_t n = Segments(c);
  const Value size = c[iv::size];
  const bool wide = bool(c[iv::line_width]);
  for (int32_t i = 0; i < n; ++i) {
    const Value x = c[iv::body_x][i], y = c[iv::body_y][i];
    c.call(fn::draw_circle, {x, y, c[iv::aim][i] ? size : size / 2, true});
    if (i == 0) continue;
    const Value x0 = c[iv::body_x][i - 1], y0 = c[iv::body_y][i - 1];
    if (wide)
      c.call(fn::draw_line_width, {x0, y0, x, y, 3});
    else
      c.call(fn::draw_line, {x0, y0, x, y});
  }
}

// The lit segments filled at the charge's alpha.
void DrawAimFills(pvl::Ctx& c) {
  const int32_t n = Segments(c);
  for (int32_t i = 0; i < n; ++i) {
    if (!c[iv::aim][i]) continue;
    c.call(fn::draw_set_colour, {c[iv::color]});
    c.call(fn::draw_set_alpha, {c[iv::charge_alpha]});
    c.call(fn::draw_circle, {c[iv::body_x][i], c[iv::body_y][i], c[iv::size], false});
  }
}

// The weak segment as a flickering ring over a filled circle, in `colour`.
void DrawWeakCircles(pvl::Ctx& c, const Value& colour) {
  const int32_t n = Segments(c);
  for (int32_t i = 0; i < n; ++i) {
    if (!c[iv::vulnerable][i]) continue;
    const Value x = c[iv::body_x][i], y = c[iv::body_y][i], size = c[iv::size];
    c.call(fn::draw_set_colour, {colour});
    c.call(fn::draw_set_alpha, {c[iv::alpha] + c[iv::charge_alpha]});
    c.call(fn::draw_circle, {x, y, size * c.call(fn::random_range, {1.5, 2}), true});
    c.call(fn::draw_set_alpha, {c[iv::charge_alpha]});
    c.call(fn::draw_circle, {x, y, size * 1.5, false});
  }
}

// ---- Shared behaviour ----

// A white flash ring of `factor` times the segment size at (x, y).
void Flash(pvl::Ctx& c, const Value& x, const Value& y, double factor) {
  c[iv::circ] = c.call(fn::instance_create, {x, y, obj::obj_flashCircle});
  const Value size = c[iv::size] * factor;
  c.with(c[iv::circ], [&](pvl::Ctx& ring) {
    ring[iv::size] = size;
    ring[iv::color] = kWhite;
    ring[iv::growRate] = 0.6;
    ring[iv::grow2Rate] = 0.6;
  });
}

void FlashSegment(pvl::Ctx& c, int32_t i, double factor) { Flash(c, c[iv::body_x][i], c[iv::body_y][i], factor); }

// Ten slow bullets around segment 0 and a flash there.
void BulletRing(pvl::Ctx& c) {
  for (int32_t k = 0; k < 10; ++k) {
    c[iv::j] = c.call(fn::instance_create, {c[iv::body_x][0], c[iv::body_y][0], obj::obj_projectile});
    c.with(c[iv::j], [&](pvl::Ctx& bullet) {
      bullet[bv::direction] = k / 10.0 * 360;
      bullet[bv::speed] = 0.25;
      bullet[iv::particle] = 3;
    });
  }
  FlashSegment(c, 0, 2);
}

// A random point of the room, or the nearest turret's position.
void PickDestination(pvl::Ctx& c) {
  c[iv::rand] = c.call(fn::choose, {0, 1});
  if (c[iv::rand] == 0 && c.call(fn::instance_exists, {obj::obj_turret_parent})) {
    c[iv::j] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_turret_parent});
    c[iv::x_dest] = c.of(c[iv::j], bv::x);
    c[iv::y_dest] = c.of(c[iv::j], bv::y);
    return;
  }
  c[iv::x_dest] = c.call(fn::random, {c[bv::room_width]});
  c[iv::y_dest] = c.call(fn::random, {c[bv::room_height]});
}

void SteerTo(pvl::Ctx& c, const Value& x, const Value& y, const Value& rate) {
  c.script(code::pvl_Script_turn_towards_direction, {c.call(fn::point_direction, {c.x(), c.y(), x, y}), rate});
}

Value TurnRate(pvl::Ctx& c, Kind kind) {
  return kind == Kind::Shrinking || kind == Kind::EggBorn ? Value(c[iv::turn_speed]) : Value(1.5);
}

double ChargeReach(Kind kind) { return kind == Kind::Shrinking ? 250 : 150; }

void ChooseTarget(pvl::Ctx& c, Kind kind) {
  const bool softhard = kind == Kind::Rail || (kind == Kind::Roaming && c[gv::hard_mode]);
  c.script(softhard ? code::pvl_Script_nearest_player_softhard : code::pvl_Script_nearest_player);
}

// The charge: a weak segment, lit segments with flashes, the warning and the volley timed, and the
// point where it began as the destination.
void StartCharge(pvl::Ctx& c) {
  const int32_t n = Segments(c);
  c[iv::vulnerable][c.call(fn::irandom, {c[iv::bodylength] - 1})] = 1;
  c[iv::aiming] = 1;
  for (int32_t i = 0; i < n; ++i) {
    c[iv::aim][i] = c.call(fn::choose, {1, 0});
    if (c[iv::aim][i] == 1) FlashSegment(c, i, 2);
  }
  c.at(bv::alarm, 3) = c[iv::warning_time];
  c.at(bv::alarm, 2) = c[iv::aim_time];
  c[iv::x_dest] = c.x();
  c[iv::y_dest] = c.y();
}

// Chase a near body, roam otherwise; charge when one is close.
void SelectMode(pvl::Ctx& c, Kind kind) {
  const bool stunned = bool(c[iv::stun]);
  if (c.call(fn::distance_to_object, {c[iv::player]}) < 1000 && c[iv::mode] != 3 && !stunned) {
    c[iv::mode] = 0;
    c.at(bv::alarm, 1) = -1;
  } else if (c[iv::mode] != 1 && c[iv::mode] != 3 && !stunned) {
    PickDestination(c);
    c[iv::mode] = 1;
    c.at(bv::alarm, 1) = c[bv::room_speed] * 2;
  }
  if (c.call(fn::distance_to_object, {c[iv::player]}) < ChargeReach(kind) && !stunned) {
    c[iv::mode] = 3;
    if (!c[iv::aiming]) StartCharge(c);
  }
}

void Steer(pvl::Ctx& c, Kind kind) {
  const Value mode = c[iv::mode];
  if (mode == 3) {
    SteerTo(c, c[iv::x_dest], c[iv::y_dest], TurnRate(c, kind));
  } else if (mode == 0) {
    Value tx, ty;
    turrets::TargetOrOrigin(c, c[iv::player], &tx, &ty);
    SteerTo(c, tx, ty, TurnRate(c, kind));
  } else if (mode == 1) {
    SteerTo(c, c[iv::x_dest], c[iv::y_dest], c[iv::stun] ? 4 : 2);
  }
}

// A shrinking snake's faster pace once a hit leaves it `hp` hits.
void Quicken(pvl::Ctx& c) {
  const Value rs = c[bv::room_speed];
  if (c[iv::hp] == 2) {
    c.at(bv::alarm, 4) = rs * 3;
    c[iv::aim_time] = rs * 3;
    c[iv::warning_time] = rs * 2.7;
    c[iv::merge_color_increment] = Value(1) / rs;
    c[iv::turn_speed] = 2.5;
  } else if (c[iv::hp] == 1) {
    c.at(bv::alarm, 4) = rs * 1;
    c[iv::aim_time] = rs * 2;
    c[iv::warning_time] = rs * 1.7;
    c[iv::merge_color_increment] = Value(1) / (rs * 0.33);
    c[iv::turn_speed] = 4;
  }
}

// A touch of the second body on the weak segment: a stun, the flight to a random point, the volley
// cancelled; a shrinking snake loses its last 11 segments. At most one hit counts per step. In hard
// mode outside co-op no second body comes into play, so the hard body's touch counts too on the
// roaming snakes, whose big-snake controller waits for the last of them. The snakes that nothing
// waits for answer to the second body alone.
void TakeHits(pvl::Ctx& c, Kind kind) {
  const bool shrinks = kind == Kind::Shrinking || kind == Kind::EggBorn;
  const int32_t n = Segments(c);
  if (shrinks) c[iv::b_length] = c[iv::bodylength];
  const bool hard = kind == Kind::Roaming && c[gv::hard_mode] > 0.5;
  for (int32_t i = 0; i < n; ++i) {
    if (!c[iv::vulnerable][i]) continue;
    const Value reach = c[iv::size] * 3;
    const Value sx = c[iv::body_x][i], sy = c[iv::body_y][i];
    if (!(c.call(fn::collision_circle, {sx, sy, reach, obj::obj_player2, false, true}) > 0.5) &&
        !(hard && c.call(fn::collision_circle, {sx, sy, reach, obj::obj_quorrin_2, false, true}) > 0.5))
      continue;
    c[iv::vulnerable][i] = 0;
    c[iv::hp] -= 1;
    c[iv::aiming] = 0;
    c[iv::stun] = 1;
    c.at(bv::alarm, 0) = c[bv::room_speed] * 2;
    c[bv::speed] = c[iv::danger_speed];
    c[iv::audio] = c.call(fn::audio_play_sound, {kHitSound, 20, false});
    c[iv::audio2] = c.call(fn::audio_play_sound, {kHitSound2, 20, false});
    c.call(fn::audio_sound_pitch, {c[iv::audio], 2});
    c.call(fn::audio_sound_pitch, {c[iv::audio2], 1.97});
    c[iv::mode] = 1;
    c[iv::stepdelay] = 7;
    c.at(bv::alarm, 2) = -1;
    c[iv::x_dest] = c.call(fn::random, {c[bv::room_width]});
    c[iv::y_dest] = c.call(fn::random, {c[bv::room_height]});
    for (int32_t k = 0; k < n; ++k) c[iv::aim][k] = 0;
    if (kind == Kind::EggBorn) Quicken(c);
    if (shrinks) {
      c[iv::b_length] -= 11;
      c[iv::regular_speed] += 1;
      for (int32_t k = n - 11 < 0 ? 0 : n - 11; k < n; ++k) {
        c[iv::aim][k] = c.call(fn::choose, {1, 0});
        if (c[iv::aim][k] == 1) FlashSegment(c, k, 4);
      }
    }
    break;
  }
  if (shrinks) c[iv::bodylength] = c[iv::b_length];
}

// The Step of a roaming, shrinking or rail-body snake after its target choice.
void Behave(pvl::Ctx& c, Kind kind) {
  SelectMode(c, kind);
  Steer(c, kind);
  TakeHits(c, kind);
  if (c[iv::hp] <= 0) c.call(fn::instance_destroy);
  if (c[iv::aiming] && c[iv::charge_alpha] < 1) c[iv::charge_alpha] += Value(1) / c[iv::aim_time];
}

// The end of a stun.
void EndStun(pvl::Ctx& c) {
  c[bv::speed] = c[iv::regular_speed];
  c[iv::stun] = 0;
  c[iv::mode] = 0;
  c[iv::stepdelay] = 14;
}

// Roaming re-picks its destination every 2 seconds.
void Repick(pvl::Ctx& c) {
  PickDestination(c);
  c[iv::mode] = 0;
  c.at(bv::alarm, 1) = c[bv::room_speed] * 2;
}

// The volley: each lit segment fires at the targeted body (at the room's origin when the body has no
// instance left), and the weak segment closes.
void Volley(pvl::Ctx& c, bool flashes) {
  const int32_t n = Segments(c);
  for (int32_t i = 0; i < n; ++i) {
    if (c[iv::aim][i]) {
      const Value x = c[iv::body_x][i], y = c[iv::body_y][i];
      c[iv::a] = c.call(fn::instance_create, {x, y, obj::obj_projectile});
      Value tx, ty;
      turrets::TargetOrOrigin(c, c[iv::player], &tx, &ty);
      const Value dir = c.call(fn::point_direction, {x, y, tx, ty});
      c.with(c[iv::a], [&](pvl::Ctx& bullet) {
        bullet[bv::speed] = 6;
        bullet[bv::direction] = dir;
      });
      c[iv::aim][i] = 0;
      if (flashes) FlashSegment(c, i, 2);
    }
    if (c[iv::vulnerable][i]) c[iv::vulnerable][i] = 0;
  }
  c[iv::charge_alpha] = 0;
  c[iv::aiming] = 0;
  c[iv::mode] = 4;
}

void Warning(pvl::Ctx& c) {
  c[iv::audio] = c.call(
      fn::audio_play_sound,
      {c.call(fn::choose, {kEggSounds[0], kEggSounds[1], kEggSounds[2], kEggSounds[3], kEggSounds[4]}), 10, false});
}

// The death: random segments flash, a sound at a random low pitch, the queues released.
void Die(pvl::Ctx& c) {
  const int32_t n = Segments(c);
  for (int32_t i = 0; i < n; ++i) {
    c[iv::aim][i] = c.call(fn::choose, {1, 0});
    if (c[iv::aim][i] == 1) FlashSegment(c, i, 4);
  }
  c[iv::audio] = c.call(fn::audio_play_sound, {kDeathSound, 10, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], c.call(fn::random_range, {0.5, 1})});
  ReleaseBody(c);
}

// The first values of every snake: body, speeds, target, modes and the charge.
void CreateCommon(pvl::Ctx& c, double length, double speed, const Value& colour) {
  c[iv::bodylength] = length;
  c[iv::stepdelay] = 14;
  c[iv::size] = 8;
  c[bv::speed] = speed;
  c[iv::color] = colour;
}

void CreateTarget(pvl::Ctx& c, double hp) {
  c[iv::regular_speed] = 3;
  c[iv::danger_speed] = 6;
  c[iv::player] = obj::obj_player;
  c[iv::mode] = 0;
  c[iv::aiming] = 0;
  c[iv::charge_alpha] = 0;
  c[iv::hp] = hp;
  c[iv::stun] = 0;
}

// A 4-second charge with its warning at 3.7 seconds, and the first bullet ring (or flash) in 4 seconds.
void CreateTimes(pvl::Ctx& c) {
  c[iv::aim_time] = c[bv::room_speed] * 4;
  c[iv::warning_time] = c[bv::room_speed] * 3.7;
  c[iv::projectile_circle_time] = c[bv::room_speed] * 4;
  c.at(bv::alarm, 4) = c[iv::projectile_circle_time];
}

// ---- The shrinking snakes ----

void CreateShrinking(pvl::Ctx& c, double length, double speed, double hp) {
  CreateCommon(c, length, speed, 0);
  c[iv::turn_speed] = 1.5;
  c[iv::color] = c[gv::dots_lines_color];
  c[iv::merge_color_value] = 0;
  c[iv::merge_color_increment] = Value(1) / (c[bv::room_speed] * 4);
  c[iv::merge_color_trigger] = 1;
  CreateTarget(c, hp);
  c[iv::line_width] = 0;
  CreateBody(c, false);
  c[iv::x_dest] = c.call(fn::random, {c[bv::room_width]});
  c[iv::y_dest] = c.call(fn::random, {c[bv::room_height]});
}

// The chain in a colour that swings between two palette colours, the lit fills and the weak segment.
void DrawShrinking(pvl::Ctx& c, const Value& weakColour) {
  c[iv::color] = c.call(fn::merge_colour, {c[gv::dots_lines_color], c[gv::player2Color], c[iv::merge_color_value]});
  if (c[iv::merge_color_trigger]) {
    c[iv::merge_color_value] += c[iv::merge_color_increment];
    if (c[iv::merge_color_value] >= 1) {
      c[iv::merge_color_trigger] = 0;
      c[iv::merge_color_value] = 1;
    }
  } else {
    c[iv::merge_color_value] -= c[iv::merge_color_increment];
    if (c[iv::merge_color_value] < 0) {
      c[iv::merge_color_trigger] = 1;
      c[iv::merge_color_value] = 0;
    }
  }
  DrawChain(c);
  DrawAimFills(c);
  c.call(fn::draw_set_blend_mode, {0});
  DrawWeakCircles(c, weakColour);
}

bool Active(pvl::Ctx& c) {
  const Value state = c[iv::state];
  return state.IsString() && state == "active";
}

// The egg's burst over its current radius, and its flash.
void EggBurst(pvl::Ctx& c) {
  c.script(code::pvl_Script_particle_burst, {c[bv::xstart], c[bv::ystart], c[iv::egg_rad], 12, c[gv::player1Color]});
}

void EggFlash(pvl::Ctx& c) {
  c[iv::a] = c.call(fn::instance_create, {c[bv::xstart], c[bv::ystart], obj::obj_flashCircle});
  const Value colour = c[gv::player1Color];
  c.with(c[iv::a], [&](pvl::Ctx& flash) {
    flash[iv::size] = 32;
    flash[iv::color] = colour;
  });
}

// The egg's pop: the burst, the flash and one of the egg sounds.
void EggPop(pvl::Ctx& c) {
  EggBurst(c);
  EggFlash(c);
  Warning(c);
}

// ---- The rail-body snake ----

// The marker on the body: the second body's touch pushes it towards the head, faster up to -0.012 a
// step; released, it slows by 0.004 a step to rest.
void MoveMarker(pvl::Ctx& c) {
  const Value pos = c[bv::path_position];
  const Value mx = c.call(fn::path_get_x, {c[iv::path], pos}), my = c.call(fn::path_get_y, {c[iv::path], pos});
  if (c.call(fn::collision_circle, {mx, my, 30, obj::obj_player2, false, true}) > 0.5) {
    if (c[iv::path_pos_speed] >= -0.01) c[iv::path_pos_speed] -= 0.002;
  } else if (c[iv::path_pos_speed] < 0) {
    c[iv::path_pos_speed] += 0.004;
  } else {
    c[iv::path_pos_speed] = 0;
  }
  c[bv::path_position] += c[iv::path_pos_speed];
}

}  // namespace

// The events the snakes share: the end of a stun and the roaming re-pick; the body update; the
// warning; the shrinking snakes' volley.
#define QUORRIN_ROAMING_ALARMS(object)                         \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_0) { EndStun(c); } \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_1) { Repick(c); }
#define QUORRIN_QUEUED_BODY(object)                              \
  QUORRIN_EVENT(pvl_Object_##object##_Step_1) { UpdateBody(c); } \
  QUORRIN_EVENT(pvl_Object_##object##_Alarm_3) { Warning(c); }

QUORRIN_ROAMING_ALARMS(obj_shmupsnake)
QUORRIN_ROAMING_ALARMS(obj_threesnake)
QUORRIN_ROAMING_ALARMS(obj_threesnake_old)
QUORRIN_ROAMING_ALARMS(obj_railBody_test)
QUORRIN_QUEUED_BODY(obj_shmupsnake)
QUORRIN_QUEUED_BODY(obj_threesnake)
QUORRIN_QUEUED_BODY(obj_threesnake_old)

QUORRIN_EVENT(pvl_Object_obj_threesnake_Alarm_2) { Volley(c, false); }

QUORRIN_EVENT(pvl_Object_obj_threesnake_old_Alarm_2) { Volley(c, false); }

// ---- obj_shmupsnake ----

QUORRIN_EVENT(pvl_Object_obj_shmupsnake_Create_0) {
  CreateCommon(c, 34, 3, kWhite);
  CreateTarget(c, 3);
  c[iv::line_width] = 0;
  CreateBody(c, false);
  c[iv::x_dest] = c.call(fn::random, {c[bv::room_width]});
  c[iv::y_dest] = c.call(fn::random, {c[bv::room_height]});
  c[iv::aim_time] = c[bv::room_speed] * 3.7;
  c[iv::warning_time] = c[bv::room_speed] * 3.3;
  c[iv::projectile_circle_time] = c[bv::room_speed] * 4;
  c[iv::grow] = 0;
  c[iv::grow_max] = 1.2;
  c[iv::grow_increment] = 0.07;
  c[iv::grow_trigger] = 0;
  c.at(bv::alarm, 4) = c[iv::projectile_circle_time];
}

QUORRIN_EVENT(pvl_Object_obj_shmupsnake_Step_0) {
  ChooseTarget(c, Kind::Roaming);
  Behave(c, Kind::Roaming);
  // The pulse of the weak segment's diamond, up and down between 0 and one step past its top.
  if (c[iv::grow_trigger]) {
    if (c[iv::grow] > 0) {
      c[iv::grow] -= c[iv::grow_increment];
    } else {
      c[iv::grow_trigger] = 0;
      c[iv::grow] += c[iv::grow_increment];
    }
  } else if (c[iv::grow] >= c[iv::grow_max]) {
    c[iv::grow_trigger] = 1;
    c[iv::grow] -= c[iv::grow_increment];
  } else {
    c[iv::grow] += c[iv::grow_increment];
  }
}

QUORRIN_EVENT(pvl_Object_obj_shmupsnake_Alarm_2) { Volley(c, true); }

QUORRIN_EVENT(pvl_Object_obj_shmupsnake_Alarm_4) {
  BulletRing(c);
  c.at(bv::alarm, 4) = c[bv::room_speed] * c.call(fn::choose, {2, 4, 8});
}

QUORRIN_EVENT(pvl_Object_obj_shmupsnake_Destroy_0) { Die(c); }

QUORRIN_EVENT(pvl_Object_obj_shmupsnake_Draw_0) {
  DrawChain(c);
  DrawAimFills(c);
  const int32_t n = Segments(c);
  for (int32_t i = 0; i < n; ++i) {
    if (!c[iv::vulnerable][i]) continue;
    const Value cx = c[iv::body_x][i], cy = c[iv::body_y][i], size = c[iv::size];
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
    c.call(fn::draw_set_alpha, {c[iv::charge_alpha]});
    const Value outer = Value(3.3) + c[iv::grow], inner = Value(2) + c[iv::grow] / 2;
    c.call(fn::draw_primitive_begin, {kLineStrip});
    for (int32_t a : {0, 90, 180, 270, 0})
      c.call(fn::draw_vertex,
             {cx + c.call(fn::lengthdir_x, {size * outer, a}), cy + c.call(fn::lengthdir_y, {size * outer, a})});
    c.call(fn::draw_primitive_end);
    c.call(fn::draw_primitive_begin, {kTriangleFan});
    for (int32_t a : {0, 90, 180, 270})
      c.call(fn::draw_vertex,
             {cx + c.call(fn::lengthdir_x, {size * inner, a}), cy + c.call(fn::lengthdir_y, {size * inner, a})});
    c.call(fn::draw_primitive_end);
  }
  c.call(fn::draw_set_alpha, {1});
}

// ---- obj_threesnake ----

// The level does not count the snake among its live enemies, neither at its birth nor at its death:
// only the second body can kill it, and a hard run has none.
QUORRIN_EVENT(pvl_Object_obj_threesnake_Create_0) {
  CreateShrinking(c, 24, 3, 2);
  c[iv::state] = "active";
  c[iv::aim_time] = c[bv::room_speed] * 4;
  c[iv::warning_time] = c[bv::room_speed] * 3.7;
  c[iv::alpha] = 0.5;
}

QUORRIN_EVENT(pvl_Object_obj_threesnake_Step_0) {
  if (!Active(c)) return;
  ChooseTarget(c, Kind::Shrinking);
  Behave(c, Kind::Shrinking);
}

QUORRIN_EVENT(pvl_Object_obj_threesnake_Destroy_0) { Die(c); }

QUORRIN_EVENT(pvl_Object_obj_threesnake_Draw_0) {
  c.call(fn::draw_set_alpha, {1});
  if (Active(c)) DrawShrinking(c, c[gv::player1Color]);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c.call(fn::draw_set_alpha, {1});
}

// ---- obj_threesnake_old ----

QUORRIN_EVENT(pvl_Object_obj_threesnake_old_Create_0) {
  CreateShrinking(c, 34, 0, 3);
  CreateTimes(c);
  c[iv::state] = "egg";
  c[iv::egg_broken] = 0;
  c[iv::egg_rad] = 0;
  c[iv::egg_rad_max] = 32;
  c[iv::egg_grow_increment] = c[iv::egg_rad_max] / c[bv::room_speed];
  c.at(bv::alarm, 5) = c[bv::room_speed] * 10;
  c[iv::alpha] = 0.5;
}

QUORRIN_EVENT(pvl_Object_obj_threesnake_old_Step_0) {
  const Value state = c[iv::state];
  if (!state.IsString()) return;
  if (state == "egg") {
    if (c[iv::egg_rad] < c[iv::egg_rad_max])
      c[iv::egg_rad] += c[iv::egg_grow_increment];
    else
      c[iv::egg_rad] = c[iv::egg_rad_max];
    if (c.call(fn::collision_circle, {c.x(), c.y(), c[iv::egg_rad], obj::obj_player, false, true}) > 0.5) {
      c.call(fn::instance_destroy);
      EggPop(c);
    }
    return;
  }
  if (state != "active") return;
  if (!c[iv::egg_broken] &&
      c.call(fn::point_distance, {c[iv::body_x][0], c[iv::body_y][0], c[bv::xstart], c[bv::ystart]}) > c[iv::egg_rad]) {
    c[iv::egg_broken] = 1;
    EggPop(c);
  }
  ChooseTarget(c, Kind::EggBorn);
  Behave(c, Kind::EggBorn);
}

QUORRIN_EVENT(pvl_Object_obj_threesnake_old_Alarm_4) {
  BulletRing(c);
  const Value hp = c[iv::hp];
  c.at(bv::alarm, 4) = c[bv::room_speed] * (hp == 3 ? 5 : hp == 2 ? 3 : 1);
}

// The hatching.
QUORRIN_EVENT(pvl_Object_obj_threesnake_old_Alarm_5) {
  c[iv::state] = "active";
  c[bv::speed] = 3;
}

QUORRIN_EVENT(pvl_Object_obj_threesnake_old_Destroy_0) { Die(c); }

QUORRIN_EVENT(pvl_Object_obj_threesnake_old_Draw_0) {
  c.call(fn::draw_set_alpha, {1});
  if (!c[iv::egg_broken]) {
    c.call(fn::draw_set_colour, {c[gv::wallColor]});
    c.script(code::pvl_Script_draw_circle_width, {c.x(), c.y(), c[iv::egg_rad], 3, 64});
  }
  if (Active(c)) DrawShrinking(c, c[gv::hard_mode] ? c[gv::player3Color] : c[gv::player2Color]);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c.call(fn::draw_set_alpha, {1});
}

// ---- obj_railBody_test ----

QUORRIN_EVENT(pvl_Object_obj_railBody_test_Create_0) {
  CreateCommon(c, 34, 3, kWhite);
  CreateTarget(c, 3);
  c[iv::path] = c.call(fn::path_add);
  c.call(fn::path_set_closed, {c[iv::path], false});
  c[iv::line_width] = 0;
  CreateBody(c, true);
  c[iv::x_dest] = c.call(fn::random, {c[bv::room_width]});
  c[iv::y_dest] = c.call(fn::random, {c[bv::room_height]});
  c[iv::path_pos_speed] = 0;
  c[bv::path_position] = 0.9;
  c[bv::path_speed] = 0;
  CreateTimes(c);
  c[iv::circle_num] = 0;
  c[iv::alpha] = 0.5;
}

// The body update, with each position a segment takes written into its path point.
QUORRIN_EVENT(pvl_Object_obj_railBody_test_Step_1) {
  const Value path = c[iv::path];
  UpdateBody(c, c.x(), c.y(), [&](int32_t i, double x, double y) {
    c.call(fn::path_change_point, {path, i, x, y, kSpeedFactor});
  });
}

QUORRIN_EVENT(pvl_Object_obj_railBody_test_Step_0) {
  ChooseTarget(c, Kind::Rail);
  MoveMarker(c);
  Behave(c, Kind::Rail);
}

// The weak point closes unhit.
QUORRIN_EVENT(pvl_Object_obj_railBody_test_Alarm_2) {
  const int32_t n = Segments(c);
  for (int32_t i = 0; i < n; ++i)
    if (c[iv::vulnerable][i]) c[iv::vulnerable][i] = 0;
  c[iv::charge_alpha] = 0;
  c[iv::aiming] = 0;
  c[iv::mode] = 4;
}

QUORRIN_EVENT(pvl_Object_obj_railBody_test_Alarm_3) {}

QUORRIN_EVENT(pvl_Object_obj_railBody_test_Alarm_4) {
  FlashSegment(c, 0, 2);
  c.at(bv::alarm, 4) = c[bv::room_speed] * c.call(fn::choose, {2, 4, 8});
}

// The queues and the body's path go with the snake.
QUORRIN_EVENT(pvl_Object_obj_railBody_test_Destroy_0) {
  ReleaseBody(c);
  c.call(fn::path_delete, {c[iv::path]});
}

QUORRIN_EVENT(pvl_Object_obj_railBody_test_Draw_0) {
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_path, {c[iv::path], c[iv::body_x][0], c[iv::body_y][0], false});
  const Value pos = c[bv::path_position];
  c.call(fn::draw_circle,
         {c.call(fn::path_get_x, {c[iv::path], pos}), c.call(fn::path_get_y, {c[iv::path], pos}), 10, false});
  DrawAimFills(c);
  c.call(fn::draw_set_blend_mode, {0});
  DrawWeakCircles(c, kRed);
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c.call(fn::draw_set_alpha, {1});
}

// ---- obj_queue_body: the dotted trail behind the first body ----

QUORRIN_EVENT(pvl_Object_obj_queue_body_Create_0) {
  CreateCommon(c, 200, 3, kWhite);
  c[iv::stepdelay] = 3;
  CreateTarget(c, 3);
  c[iv::line_width] = 0;
  CreateBody(c, false);
  c[iv::x_dest] = c.call(fn::random, {c[bv::room_width]});
  c[iv::y_dest] = c.call(fn::random, {c[bv::room_height]});
  CreateTimes(c);
  c[iv::circle_num] = 0;
  c[iv::alpha] = 0.5;
}

// Fed with the first body's position; frozen while there is none.
QUORRIN_EVENT(pvl_Object_obj_queue_body_Step_1) {
  if (!c.call(fn::instance_exists, {obj::obj_player})) return;
  UpdateBody(c, c.of(obj::obj_player, bv::x).Real(), c.of(obj::obj_player, bv::y).Real(),
             [](int32_t, double, double) {});
}

QUORRIN_EVENT(pvl_Object_obj_queue_body_Step_0) {}

QUORRIN_EVENT(pvl_Object_obj_queue_body_Alarm_0) { EndStun(c); }

QUORRIN_EVENT(pvl_Object_obj_queue_body_Destroy_0) { ReleaseBody(c); }

// A filled dot on every segment but the first and links 3 pixels wide (1 pixel with `line_width`).
QUORRIN_EVENT(pvl_Object_obj_queue_body_Draw_0) {
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {c[iv::color]});
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  const int32_t n = Segments(c);
  const bool thin = bool(c[iv::line_width]);
  for (int32_t i = 1; i < n; ++i) {
    const Value x = c[iv::body_x][i], y = c[iv::body_y][i], x0 = c[iv::body_x][i - 1], y0 = c[iv::body_y][i - 1];
    c.call(fn::draw_circle, {x, y, 3, false});
    if (thin)
      c.call(fn::draw_line, {x0, y0, x, y});
    else
      c.call(fn::draw_line_width, {x0, y0, x, y, 3});
  }
}

// ---- obj_three_snake_spawner: the snake egg ----

// The egg grows slowly inside a turning ring of dots and hatches a shrinking snake ten seconds after
// it is laid. It pops when the snake's first segment leaves its circle; a body's touch pops it earlier
// (before the hatching, no snake comes), and it ends when the level is complete.
QUORRIN_EVENT(pvl_Object_obj_three_snake_spawner_Create_0) {
  c[iv::egg_rad] = 0;
  c[iv::egg_rad_max] = 32;
  c[iv::egg_grow_increment] = c[iv::egg_rad_max] / (c[bv::room_speed] * 10);
  c[iv::outline_rot] = 0;
  c[iv::outline_grow_increment] = c[iv::egg_rad_max] / (c[bv::room_speed] * 2);
  c[iv::outline_rad] = 0;
  c.at(bv::alarm, 5) = c[bv::room_speed] * 10;
  c[iv::snakeID] = 0;
}

// The hatching.
QUORRIN_EVENT(pvl_Object_obj_three_snake_spawner_Alarm_5) {
  c[iv::snakeID] = c.call(fn::instance_create, {c[bv::xstart], c[bv::ystart], obj::obj_threesnake});
  c.with(c[iv::snakeID], [](pvl::Ctx& snake) {
    snake[iv::state] = "active";
    snake[bv::speed] = 3;
  });
}

QUORRIN_EVENT(pvl_Object_obj_three_snake_spawner_Step_0) {
  const Value snake = c[iv::snakeID];
  // A hatched snake killed before its first segment left the egg has no segments to read: the egg
  // stays until a touch or the level's end pops it.
  if (snake != 0 && c.call(fn::instance_exists, {snake})) {
    const Value first = c.of(snake, iv::body_x).Get().At(0), firstY = c.of(snake, iv::body_y).Get().At(0);
    if (c.call(fn::point_distance, {first, firstY, c[bv::xstart], c[bv::ystart]}) > c[iv::egg_rad]) {
      EggPop(c);
      c.call(fn::instance_destroy);
    }
  }
  if (c[iv::outline_rad] < c[iv::egg_rad_max])
    c[iv::outline_rad] += c[iv::outline_grow_increment];
  else
    c[iv::outline_rad] = c[iv::egg_rad_max];
  c[iv::egg_rad] += c[iv::egg_grow_increment];
  c[iv::outline_rot] += 0.5;
  c.script(code::pvl_Script_nearest_player);
  if (c.call(fn::collision_circle, {c.x(), c.y(), c[iv::egg_rad_max], c[iv::player], false, true}) > 0.5) {
    c.call(fn::instance_destroy);
    EggFlash(c);
    Warning(c);
    c.call(fn::audio_sound_pitch, {c[iv::audio], 2});
  }
  const Value state = c[gv::gameState];
  if (state.IsString() && state == "complete") c.call(fn::instance_destroy);
}

QUORRIN_EVENT(pvl_Object_obj_three_snake_spawner_Destroy_0) { EggBurst(c); }

// The egg circle and the ring of sixteen dots around it.
QUORRIN_EVENT(pvl_Object_obj_three_snake_spawner_Draw_0) {
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {c[gv::dots_lines_color]});
  const Value sx = c[bv::xstart], sy = c[bv::ystart];
  c.script(code::pvl_Script_draw_circle_width, {sx, sy, c[iv::egg_rad], 2, 120});
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  c.call(fn::draw_set_alpha, {0.8});
  for (c[iv::i] = 0; c[iv::i] < 16; c[iv::i] += 1) {
    const Value t = c[iv::i] / 16 * 360 + c[iv::outline_rot];
    c.call(fn::draw_circle, {sx + c.call(fn::lengthdir_x, {c[iv::outline_rad], t}),
                             sy + c.call(fn::lengthdir_y, {c[iv::outline_rad], t}), 2, false});
  }
  c.call(fn::draw_set_alpha, {1});
}

#undef QUORRIN_QUEUED_BODY
#undef QUORRIN_ROAMING_ALARMS
