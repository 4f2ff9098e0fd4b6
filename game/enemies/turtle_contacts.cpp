// What the multi-layer turtle does on contact: a corner inside a wall or an enemy's collision body
// turns it; object 146 parts from it; an unfinished shell pushes both bodies out; the first body dies
// reaching its centre; the second body crushes a complete shell.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kNoone = -4, kOther = -2, kPieces = 4, kShellSpan = 2;
constexpr double kCrushSounds[] = {8, 9, 10, 11};

// The headings the four corner probes set: top-left, bottom-right, bottom-left, top-right.
constexpr double kCornerHeadings[] = {270, 90, 90, 270};

// What a turn adds to the heading.
enum class Turn { HeadingOnly, Slow, Fast };

// The four corners of the shell against `partner`, in their order; each hit sets its heading (a
// later hit wins) and the turn's speed, mode 3 and a fresh counter.
void CornerTurn(pvl::Ctx& c, const Value& partner, Turn turn) {
  const Value side = c[iv::shellSize] * kShellSpan;
  const Value x = c.x(), y = c.y();
  const Value px[] = {x, x + side, x, x + side}, py[] = {y, y + side, y + side, y};
  for (int32_t p = 0; p < 4; ++p) {
    if (c.call(fn::collision_point, {px[p], py[p], partner, false, true}) == kNoone) continue;
    c[bv::direction] = kCornerHeadings[p];
    if (turn == Turn::HeadingOnly) continue;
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

// Every instance of `body` that would meet a turtle two of its steps away is moved back, axis by axis.
void PushOut(pvl::Ctx& c, ObjectIndex body) {
  if (!(c[iv::wallsDestroyed] < kPieces)) return;
  c.with(body, [&](pvl::Ctx& b) {
    const Value m = b[iv::moveSpeed] * 2;
    if (b.call(fn::place_meeting, {Value(b.x()) + m, b.y(), obj::obj_turtle_multi})) b[bv::x] = Value(b.x()) - m;
    if (b.call(fn::place_meeting, {Value(b.x()) - m, b.y(), obj::obj_turtle_multi})) b[bv::x] = Value(b.x()) + m;
    if (b.call(fn::place_meeting, {b.x(), Value(b.y()) + m, obj::obj_turtle_multi})) b[bv::y] = Value(b.y()) - m;
    if (b.call(fn::place_meeting, {b.x(), Value(b.y()) - m, obj::obj_turtle_multi})) b[bv::y] = Value(b.y()) + m;
  });
}

// The area around the centre, from `from` to `to` shell pieces from the origin, against `object`.
bool CentreHolds(pvl::Ctx& c, double from, double to, const Value& object) {
  const Value s = c[iv::shellSize], x = c.x(), y = c.y();
  return c.call(fn::collision_rectangle, {x + s * from, y + s * from, x + s * to, y + s * to, object, false, true}) !=
         kNoone;
}

// Kill rule A: the body can be hurt and its second body is free; rule B: the body can be hurt and has
// no power-up. Either rule with the body in the centre ends in player_death.
void KillTests(pvl::Ctx& c) {
  c[iv::player] = obj::obj_player;
  const Value target = c[iv::player];
  const bool active = c[gv::gameState] == "active";
  auto hurtable = [&] { return active && c.of(target, iv::stun).Get() == 0; };
  const Value second = c.of(target, iv::player2);
  const bool free = second.Raw().Kind() == KIND_REAL && bool(c.call(fn::instance_exists, {second})) &&
                    c.of(second, iv::state).Get() == "free";
  if (hurtable() && free && CentreHolds(c, 0.6, 1.4, target)) c.script(code::pvl_Script_player_death);
  if (hurtable() && c.of(target, iv::player2_powerup).Get() == 0 && CentreHolds(c, 0.6, 1.4, target))
    c.script(code::pvl_Script_player_death);
}

void Crush(pvl::Ctx& c) {
  if (c[iv::wallsDestroyed] < kPieces || !CentreHolds(c, 0.5, 1.5, obj::obj_player2)) return;
  if (!c.call(fn::instance_exists, {obj::obj_control_rooster})) {
    for (int32_t i = 0; i < 4; ++i) c[iv::sound][i] = kCrushSounds[i];
    const int32_t pick = c.call(fn::floor, {c.call(fn::random, {4})}).Int();
    c.call(fn::audio_play_sound, {c[iv::sound][pick].Get(), 3, false});
  }
  c.call(fn::instance_destroy);
}
}  // namespace

#define QUORRIN_CONTACT(partner, body)                                                            \
  void code::pvl_Object_obj_turtle_multi_Collision_##partner(CInstance* self, CInstance* other) { \
    pvl::Ctx c(__func__, self, other);                                                            \
    body;                                                                                         \
  }

QUORRIN_CONTACT(254, CornerTurn(c, obj::obj_pathEnemy_mask_multi, Turn::Slow))
QUORRIN_CONTACT(253, CornerTurn(c, obj::obj_turret_collisionmask_multi, Turn::HeadingOnly))
QUORRIN_CONTACT(214, CornerTurn(c, obj::obj_wallParent_multi, Turn::Fast))
QUORRIN_CONTACT(184, CornerTurn(c, obj::obj_wallParent, Turn::Fast))
QUORRIN_CONTACT(150, CornerTurn(c, obj::obj_turretParent, Turn::HeadingOnly))
QUORRIN_CONTACT(147, CornerTurn(c, obj::obj_pathEnemy_mask, Turn::Slow))
QUORRIN_CONTACT(146, Part(c))
QUORRIN_CONTACT(162, PushOut(c, obj::obj_player2); Crush(c))
QUORRIN_CONTACT(161, PushOut(c, obj::obj_player); KillTests(c))

#undef QUORRIN_CONTACT
