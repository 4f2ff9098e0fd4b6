// What the multi-layer turtle and the big turtle do on contact: a corner inside a wall or an enemy's
// collision body turns it; object 146 parts from it; an unfinished shell pushes both bodies out; the
// first body dies reaching its centre; the second body crushes a complete shell.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kNoone = -4, kOther = -2, kPieces = 4, kShellSpan = 2;
constexpr double kCrushSounds[] = {8, 9, 10, 11};

// The headings the four corner probes set: top-left, bottom-right, bottom-left, top-right. Rule B
// turns the big turtle down at every corner.
constexpr double kRuleA[] = {270, 90, 90, 270};
constexpr double kRuleB[] = {270, 270, 270, 270};

// What a turn adds to the heading: nothing, the multi-layer turtle's slow or fast bounce speed, or
// the big turtle's bounce (mode 3, a fresh counter and its bounce speed).
enum class Turn { HeadingOnly, Slow, Fast, Big };

// The turtle's shape: its object, its side in shell pieces, its complete count of pieces, and the
// bodies' push-out step in their moveSpeed.
struct Shell {
  ObjectIndex object;
  Value span, full;
  double push;
};

Shell Small() { return {obj::obj_turtle_multi, kShellSpan, kPieces, 2}; }
Shell Placed() { return {obj::obj_turtle, kShellSpan, kPieces, 1}; }
Shell Big(pvl::Ctx& c) {
  return {obj::obj_bigTurtle_multi, c[iv::shellWidth], c[iv::shellWidth] * c[iv::shellHeight], 2};
}

// The four corners of the shell against `partner`, in their order; each hit sets its heading (a
// later hit wins) and the turn's other values.
void CornerTurn(pvl::Ctx& c, const Shell& shell, const Value& partner, Turn turn, const double (&headings)[4]) {
  const Value side = c[iv::shellSize] * shell.span;
  const Value x = c.x(), y = c.y();
  const Value px[] = {x, x + side, x, x + side}, py[] = {y, y + side, y + side, y};
  for (int32_t p = 0; p < 4; ++p) {
    if (c.call(fn::collision_point, {px[p], py[p], partner, false, true}) == kNoone) continue;
    c[bv::direction] = headings[p];
    if (turn == Turn::HeadingOnly) continue;
    if (turn == Turn::Big) {
      c[iv::mode] = 3;
      c[iv::counter] = 0;
      c[iv::moveSpeed] = 0.3;
      continue;
    }
    c[bv::speed] = turn == Turn::Fast ? 1 : 0.5;
    c[iv::mode] = 3;
    c[iv::counter] = 0;
  }
}

// Object 146 stops, and the turtle steps two pixels away from it and heads off.
void Part(pvl::Ctx& c) {
  Value ox, oy;
  c.with(Value(kOther), [&](pvl::Ctx& o) {
    ox = o.x();
    oy = o.y();
  });
  c[iv::i] = c.call(fn::point_direction, {ox, oy, c.x(), c.y()});
  c[bv::x] = c.x() + c.call(fn::lengthdir_x, {2, c[iv::i]});
  c[bv::y] = c.y() + c.call(fn::lengthdir_y, {2, c[iv::i]});
  c[bv::direction] = -c[iv::i].Real();
  c.with(Value(kOther), [](pvl::Ctx& o) { o[bv::speed] = 0; });
  c[bv::speed] = 1;
}

// While the shell is not complete, every instance of `body` that would meet a turtle of the same
// object a push-out step away (one or two of its steps) is moved back, axis by axis.
void PushOut(pvl::Ctx& c, const Shell& shell, ObjectIndex body) {
  if (!(c[iv::wallsDestroyed] < shell.full)) return;
  const ObjectIndex own = shell.object;
  c.with(body, [&](pvl::Ctx& b) {
    const Value m = b[iv::moveSpeed] * shell.push;
    if (b.call(fn::place_meeting, {Value(b.x()) + m, b.y(), own})) b[bv::x] = Value(b.x()) - m;
    if (b.call(fn::place_meeting, {Value(b.x()) - m, b.y(), own})) b[bv::x] = Value(b.x()) + m;
    if (b.call(fn::place_meeting, {b.x(), Value(b.y()) + m, own})) b[bv::y] = Value(b.y()) - m;
    if (b.call(fn::place_meeting, {b.x(), Value(b.y()) - m, own})) b[bv::y] = Value(b.y()) + m;
  });
}

// The area around the centre, in shell pieces from the origin: across from `fromX` to `toX`, down
// from `fromY` to `toY`.
struct Centre {
  Value fromX, toX, fromY, toY;
};
Centre Square(double from, double to) { return {from, to, from, to}; }
// The kill and crush area of the big turtle: from 3/8 to 5/8 of its square, across its width and
// down its height.
Centre BigCentre(pvl::Ctx& c) {
  return {c[iv::shellWidth] * 3 / 8, c[iv::shellWidth] * 5 / 8, c[iv::shellHeight] * 3 / 8, c[iv::shellHeight] * 5 / 8};
}

// Whether an instance of `object` is in the centre area.
bool CentreHolds(pvl::Ctx& c, const Centre& area, const Value& object) {
  const Value s = c[iv::shellSize], x = c.x(), y = c.y();
  return c.call(fn::collision_rectangle, {x + s * area.fromX, y + s * area.fromY, x + s * area.toX, y + s * area.toY,
                                          object, false, true}) != kNoone;
}

// Kill rule A: the body can be hurt and its second body is free; rule B: the body can be hurt and has
// no power-up. Either rule with the body in the centre area ends in player_death. A target that is
// no instance is never hurt (its stun reads as nothing, which is not 0); the second body is the
// instance whose id the body's `player2` holds, whatever kind of number holds it.
void KillTests(pvl::Ctx& c, const Centre& area) {
  const Value target = c[iv::player];
  if (!c.call(fn::instance_exists, {target})) return;
  const bool active = c[gv::gameState] == "active";
  auto hurtable = [&] { return active && c.of(target, iv::stun).Get() == 0; };
  const Value second = c.of(target, iv::player2);
  const bool free = bool(c.call(fn::instance_exists, {second})) && c.of(second, iv::state).Get() == "free";
  if (hurtable() && free && CentreHolds(c, area, target)) c.script(code::pvl_Script_player_death);
  if (hurtable() && c.of(target, iv::player2_powerup).Get() == 0 && CentreHolds(c, area, target))
    c.script(code::pvl_Script_player_death);
}

// The second body in the centre area of a complete shell crushes the turtle, with one of the crush
// sounds unless `quietInRooster` and a rooster level runs.
void Crush(pvl::Ctx& c, const Shell& shell, const Centre& area, bool quietInRooster) {
  if (c[iv::wallsDestroyed] < shell.full || !CentreHolds(c, area, obj::obj_player2)) return;
  if (!quietInRooster || !c.call(fn::instance_exists, {obj::obj_control_rooster})) {
    for (int32_t i = 0; i < 4; ++i) c[iv::sound][i] = kCrushSounds[i];
    const int32_t pick = c.call(fn::floor, {c.call(fn::random, {4})}).Int();
    c.call(fn::audio_play_sound, {c[iv::sound][pick].Get(), 3, false});
  }
  c.call(fn::instance_destroy);
}
}  // namespace

#define QUORRIN_CONTACT(object, partner, body)                                              \
  void code::pvl_Object_##object##_Collision_##partner(CInstance* self, CInstance* other) { \
    pvl::Ctx c(__func__, self, other);                                                      \
    body;                                                                                   \
  }

QUORRIN_CONTACT(obj_turtle_multi, 254, CornerTurn(c, Small(), obj::obj_pathEnemy_mask_multi, Turn::Slow, kRuleA))
QUORRIN_CONTACT(obj_turtle_multi, 253,
                CornerTurn(c, Small(), obj::obj_turret_collisionmask_multi, Turn::HeadingOnly, kRuleA))
QUORRIN_CONTACT(obj_turtle_multi, 214, CornerTurn(c, Small(), obj::obj_wallParent_multi, Turn::Fast, kRuleA))
QUORRIN_CONTACT(obj_turtle_multi, 184, CornerTurn(c, Small(), obj::obj_wallParent, Turn::Fast, kRuleA))
QUORRIN_CONTACT(obj_turtle_multi, 150, CornerTurn(c, Small(), obj::obj_turretParent, Turn::HeadingOnly, kRuleA))
QUORRIN_CONTACT(obj_turtle_multi, 147, CornerTurn(c, Small(), obj::obj_pathEnemy_mask, Turn::Slow, kRuleA))
QUORRIN_CONTACT(obj_turtle_multi, 146, Part(c))
QUORRIN_CONTACT(obj_turtle_multi, 162, PushOut(c, Small(), obj::obj_player2); Crush(c, Small(), Square(0.5, 1.5), true))
QUORRIN_CONTACT(obj_turtle_multi, 161, PushOut(c, Small(), obj::obj_player); c[iv::player] = obj::obj_player;
                KillTests(c, Square(0.6, 1.4)))

QUORRIN_CONTACT(obj_bigTurtle_multi, 254, CornerTurn(c, Big(c), obj::obj_pathEnemy_mask_multi, Turn::Big, kRuleB))
QUORRIN_CONTACT(obj_bigTurtle_multi, 253, CornerTurn(c, Big(c), obj::obj_turret_collisionmask_multi, Turn::Big, kRuleA))
QUORRIN_CONTACT(obj_bigTurtle_multi, 214, CornerTurn(c, Big(c), obj::obj_wallParent_multi, Turn::Big, kRuleB))
QUORRIN_CONTACT(obj_bigTurtle_multi, 184, CornerTurn(c, Big(c), obj::obj_wallParent, Turn::Big, kRuleB))
QUORRIN_CONTACT(obj_bigTurtle_multi, 150, CornerTurn(c, Big(c), obj::obj_turretParent, Turn::Big, kRuleA))
QUORRIN_CONTACT(obj_bigTurtle_multi, 147, CornerTurn(c, Big(c), obj::obj_pathEnemy_mask, Turn::Big, kRuleB))
QUORRIN_CONTACT(obj_bigTurtle_multi, 146, Part(c))
QUORRIN_CONTACT(obj_bigTurtle_multi, 162, PushOut(c, Big(c), obj::obj_player2); Crush(c, Big(c), BigCentre(c), false))
QUORRIN_CONTACT(obj_bigTurtle_multi, 161, PushOut(c, Big(c), obj::obj_player); KillTests(c, BigCentre(c)))

QUORRIN_CONTACT(obj_turtle, 184, CornerTurn(c, Placed(), obj::obj_wallParent, Turn::Fast, kRuleA))
QUORRIN_CONTACT(obj_turtle, 150, CornerTurn(c, Placed(), obj::obj_turretParent, Turn::HeadingOnly, kRuleA))
QUORRIN_CONTACT(obj_turtle, 147, CornerTurn(c, Placed(), obj::obj_pathEnemy_mask, Turn::Slow, kRuleA))
QUORRIN_CONTACT(obj_turtle, 146, Part(c))
QUORRIN_CONTACT(obj_turtle, 162, PushOut(c, Placed(), obj::obj_player2); Crush(c, Placed(), Square(0.5, 1.5), true))
QUORRIN_CONTACT(obj_turtle, 161, PushOut(c, Placed(), obj::obj_player); KillTests(c, Square(0.5, 1.5)))

#undef QUORRIN_CONTACT
