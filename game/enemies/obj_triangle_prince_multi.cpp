// obj_triangle_prince_multi, the triangle prince: a triangle inside an outline five pawns wide whose
// border cells hold 22 pawns it creates and places every step. While its pawns are unpainted it
// turns slowly and fires volleys of three from its corners; once they are painted it wakes with a
// ring of ten, spins down while shrinking, and then its inner triangle kills the first body while a
// touch of the second (or third) body kills it, releasing three baby snakes.
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "enemies/burst_contacts.h"
#include "facade/Game_Facade.h"
#include "facade/Game_FacadeBuiltIns.h"
#include "facade/Game_FacadeTyped.h"
#include "enemies/prince_formation.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;

constexpr int32_t kPawns = 22, kMaxSides = 4, kUnplacedPawn = 19, kWakeSound = 43, kShotSound = 18, kTriangleStrip = 5;
// Two thirds, as the figure's apex distances are computed.
constexpr double kTwoThirds = 0.666666666666667;
constexpr double kDeathSounds[] = {8, 9, 10, 11};

bool Is(pvl::Ctx& c, const char* state) { return c[iv::state] == state; }

// The point `from` + (len, angle + the figure's turn).
struct Point {
  Value x, y;
};
Point Along(pvl::Ctx& c, const Point& from, const Value& len, const Value& angle, const Value& turn) {
  return {from.x + c.call(fn::lengthdir_x, {len, angle + turn}), from.y + c.call(fn::lengthdir_y, {len, angle + turn})};
}

// The point `distance` above the centre, turned by `rot`.
Point Apex(pvl::Ctx& c, const Value& distance) {
  const Value rot = c[iv::rot];
  return {Value(c.x()) - distance * c.call(fn::sin, {rot}), Value(c.y()) - distance * c.call(fn::cos, {rot})};
}

// Gives pawn k its anchor (through the working point), its side directions and, when `withSide`,
// its place along its edge.
void Anchor(pvl::Ctx& c, int32_t k, const Point& p, InstanceSlot first, InstanceSlot second, const Value* side) {
  c[iv::pointX] = p.x;
  c[iv::pointY] = p.y;
  const Value pawn = c[iv::pawn][k];
  const Value a1 = c[first], a2 = c[second];
  c.with(pawn, [&](pvl::Ctx& each) {
    each[iv::apex_x] = p.x;
    each[iv::apex_y] = p.y;
    each[iv::angle_1] = a1;
    each[iv::angle_2] = a2;
    if (side) each[iv::side_pos] = *side;
  });
}

// The formation: the left edge (and from pawn 4's anchor the bottom row), the right edge, then the
// two inner rows from the apex of the free centre. `withSide` also numbers each pawn's place.
void Formation(pvl::Ctx& c, bool withSide) {
  const Value turn = c.call(fn::radtodeg, {c[iv::rot]});
  const Value side = c[iv::side_length];
  const int32_t sides = pvl::IntOf(c, iv::max_sides);
  const Point a = Apex(c, c[iv::length]), b = Apex(c, c[iv::length_2]);
  auto place = [&](int32_t k, const Point& p, InstanceSlot first, InstanceSlot second, int32_t pos) {
    const Value at(pos);
    Anchor(c, k, p, first, second, withSide ? &at : nullptr);
  };
  for (c[iv::i] = 1; c[iv::i] < sides + 1; c[iv::i] += 1) {
    const int32_t k = Value(c[iv::i]).Int();
    place(k, Along(c, a, side * k, c[iv::angle_4], turn), iv::angle_4, iv::angle_3, k);
    if (k != sides) continue;
    const Point p4{c[iv::pointX].Get(), c[iv::pointY].Get()};
    for (c[iv::j] = 1; c[iv::j] < sides; c[iv::j] += 1) {
      const int32_t m = Value(c[iv::j]).Int();
      const Point p = Along(c, p4, side * m, c[iv::angle_7], turn);
      c[iv::pointX2] = p.x;
      c[iv::pointY2] = p.y;
      place(15 + m, p, iv::angle_4, iv::angle_3, m);
      if (m > 1) place(18 + m, p, iv::angle_4, iv::angle_6, m);
    }
  }
  for (c[iv::i] = 1; c[iv::i] <= sides; c[iv::i] += 1) {
    const int32_t k = Value(c[iv::i]).Int();
    place(4 + k, Along(c, a, side * k, c[iv::angle_3], turn), iv::angle_4, iv::angle_3, k);
  }
  for (c[iv::i] = 1; c[iv::i] < sides; c[iv::i] += 1) {
    const int32_t k = Value(c[iv::i]).Int();
    place(9 + k, Along(c, b, side * k, c[iv::angle_4], turn), iv::angle_2, iv::angle_1, k);
  }
  for (c[iv::i] = 1; c[iv::i] < sides; c[iv::i] += 1) {
    const int32_t k = Value(c[iv::i]).Int();
    place(12 + k, Along(c, b, side * k, c[iv::angle_3], turn), iv::angle_2, iv::angle_1, k);
  }
}

// Once every pawn has morphed they are all hidden.
void MorphCount(pvl::Ctx& c) {
  c[iv::ab] = 0;
  for (int32_t k = 0; k < kPawns; ++k)
    if (!(c.of(c[iv::pawn][k].Get(), iv::morphed).Get() > 0.5)) c[iv::ab] += 1;
  if (!(c[iv::ab] == 0)) return;
  for (int32_t k = 0; k < kPawns; ++k) c.of(c[iv::pawn][k].Get(), bv::visible) = false;
}

// The corners of the large triangle fire one slow bullet each towards the centre, every 20 steps of
// the firing window; past the cycle the counter starts again.
void Volleys(pvl::Ctx& c) {
  const Value counter = c[iv::counter];
  if (burst::EveryNth(counter, 20) && counter < c[iv::timer_end] && counter > 0) {
    const Value turn = c.call(fn::radtodeg, {c[iv::rot]});
    const Value reach = c[iv::side_length] * (c[iv::max_sides] + 1);
    const Point a = Apex(c, c[iv::length]);
    const Point corners[] = {a, Along(c, a, reach, c[iv::angle_4], turn), Along(c, a, reach, c[iv::angle_3], turn)};
    const double headings[] = {90 + 180, 210 + 180, 330 + 180};
    for (int32_t k = 0; k < 3; ++k) {
      c[iv::pointX] = corners[k].x;
      c[iv::pointY] = corners[k].y;
      c.script(code::pvl_Script_projectile_spawn,
               {c[iv::pointX].Get(), c[iv::pointY].Get(), 0.4, c[bv::image_angle] + headings[k]});
    }
  }
  if (c[iv::counter] > c[iv::timer_restart]) c[iv::counter] = 0;
}

// The inner, killing triangle's corners.
void InnerTriangle(pvl::Ctx& c, Point (&t)[3]) {
  const Value turn = c.call(fn::radtodeg, {c[iv::rot]});
  t[0] = Apex(c, c[iv::prince_spin_length]);
  t[1] = Along(c, t[0], c[iv::prince_side_length], c[iv::angle_3], turn);
  t[2] = Along(c, t[0], c[iv::prince_side_length], c[iv::angle_4], turn);
}

// The first body dies when its centre lies in the inner triangle.
void KillingTriangle(pvl::Ctx& c) {
  Point t[3];
  InnerTriangle(c, t);
  burst::KillRules(c, [&](const Value& body) {
    return bool(c.call(fn::point_in_triangle, {c.of(body, bv::x).Get(), c.of(body, bv::y).Get(), t[0].x, t[0].y, t[1].x,
                                               t[1].y, t[2].x, t[2].y}));
  });
}

// The death at a touch of the second or third body: a flash and burst, the three babies sent
// outwards, the placeholder and a death sound.
void TouchDeath(pvl::Ctx& c) {
  auto touches = [&](ObjectIndex body) {
    return c.call(fn::collision_circle, {c.x(), c.y(), 20, body, false, true}) != Value(burst::kNoone);
  };
  if (!touches(obj::obj_player2) && !touches(obj::obj_quorrin_2)) return;
  c[iv::state] = "third";
  const Value flash = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashWall});
  c.of(flash, iv::size) = 30;
  c.script(code::pvl_Script_particle_burst, {c.x(), c.y(), 10, 10, c[gv::player1Color]});
  c.call(fn::instance_destroy);
  const Value x = c.x(), y = c.y(), wait = c[bv::room_speed] * 2;
  for (int32_t a = 90; a < 450; a += 120) {
    c[iv::baby] = c.call(fn::instance_create, {x + c.call(fn::lengthdir_x, {100, a}),
                                               y + c.call(fn::lengthdir_y, {100, a}), obj::obj_snake_baby});
    const Value leader = c.of(c[iv::baby], iv::projectile);
    c.of(leader, iv::target) = 1;
    c.of(c[iv::baby], iv::halfway) = 1;
    c.with(c[iv::baby], [&](pvl::Ctx& baby) { baby.at(bv::alarm, 0) = wait; });
    c.of(leader, iv::target_x) = x + c.call(fn::lengthdir_x, {500, a});
    c.of(leader, iv::target_y) = y + c.call(fn::lengthdir_y, {500, a});
  }
  c.call(fn::instance_create, {x, y, obj::obj_triangle_spin});
  c.call(fn::audio_play_sound, {c[iv::sound][c.call(fn::floor, {c.call(fn::random, {4})}).Int()].Get(), 3, false});
}

// The spin-down after the wake-up: the spin decays until it falls below 0.05, when the turn snaps
// to a hundredth; both triangles shrink to their end sizes and the fill fades in.
void WakeUp(pvl::Ctx& c) {
  if (c[iv::prince_rot] > 0.05) {
    c[iv::rot] += c[iv::prince_rot];
    c[iv::prince_rot] = c.call(fn::lerp, {c[iv::prince_rot], 0, 0.0025});
  }
  if (c[iv::prince_rot] < 0.05) {
    c[iv::state] = "prince_active";
    c[iv::rot] = Value(c[iv::rot]) - Value(std::fmod(c[iv::rot].Real(), 0.01));
    c[iv::rot] += 0.01;
  }
  const InstanceSlot pairs[][2] = {{iv::prince_side_length, iv::prince_side_length_end},
                                   {iv::prince_spin_length, iv::prince_spin_length_end},
                                   {iv::prince_side_length_2, iv::prince_side_length_end_2},
                                   {iv::prince_spin_length_2, iv::prince_spin_length_end_2}};
  for (const auto& pair : pairs)
    if (c[pair[0]] > c[pair[1]]) c[pair[0]] -= c[pair[1]] * (Value(1) / c[bv::room_speed]);
  if (c[iv::alpha] < 0.7) c[iv::alpha] += 0.005;
}

// The body the engine met is pushed back out of the prince: back to where it stood, then a step
// away from a prince on one side.
void PushOut(pvl::Ctx& body) {
  body[bv::x] = body[bv::xprevious];
  body[bv::y] = body[bv::yprevious];
  const Value s = body[iv::moveSpeed], x = body.x(), y = body.y();
  auto meets = [&](const Value& px, const Value& py) {
    return bool(body.call(fn::place_meeting, {px, py, obj::obj_triangle_prince_multi}));
  };
  if (meets(x + s, y))
    body[bv::x] -= s;
  else if (meets(x - s, y))
    body[bv::x] += s;
  else if (meets(x, y + s))
    body[bv::y] -= s;
  else if (meets(x, y - s))
    body[bv::y] += s;
}

// The fields the placement writes on each pawn, their slots kept from step to step by the pawn's
// place in the formation (a second prince's pawns are found again in their turn).
enum PawnField : uint32_t { kApexX, kApexY, kAngle1, kAngle2, kSidePos, kTurn };
constexpr uint32_t Bit(PawnField f) { return 1u << f; }
constexpr uint32_t kAnchorBits = Bit(kApexX) | Bit(kApexY) | Bit(kSidePos), kAngleBits = Bit(kAngle1) | Bit(kAngle2);
pvl::KeptSlots<iv::apex_x, iv::apex_y, iv::angle_1, iv::angle_2, iv::side_pos, iv::rot> keptPawns[kPawns];

// The prince's own fields the placement reads and writes, kept likewise.
enum PrinceField : size_t {
  kRot,
  kSideLength,
  kLength,
  kLength2,
  kA1,
  kA2,
  kA3,
  kA4,
  kA6,
  kA7,
  kOwnX,
  kOwnY,
  kOwnX2,
  kOwnY2,
  kJ,
  kI
};
pvl::KeptSlots<iv::rot, iv::side_length, iv::length, iv::length_2, iv::angle_1, iv::angle_2, iv::angle_3, iv::angle_4,
               iv::angle_6, iv::angle_7, iv::pointX, iv::pointY, iv::pointX2, iv::pointY2, iv::j, iv::i>
    keptPrince;

// The pawns a formation `sides` wide leaves out, a bit each (PlaceFormation places the others).
constexpr uint32_t Unplaced(int32_t sides) {
  uint32_t placed = 1u << 0 | 1u << 9;
  for (int32_t k = 1; k <= sides; ++k) placed |= 1u << k | 1u << (4 + k);
  for (int32_t m = 1; m < sides; ++m) placed |= 1u << (15 + m) | (m > 1 ? 1u << (18 + m) : 0);
  for (int32_t k = 1; k < sides; ++k) placed |= 1u << (9 + k) | 1u << (12 + k);
  return ~placed & ((1u << kPawns) - 1);
}
static_assert(Unplaced(kMaxSides) == 1u << kUnplacedPawn);

// The pawns found at the last placement, for the row `ids` kept: what a `with` over each entry runs
// for when it is an instance id (null: none), and a bit per entry that is no instance id.
struct FoundPawns {
  pvl::KeptIds<kPawns> ids;
  CInstance* found[kPawns] = {};
  uint32_t viaWith = 0;
  bool allKept = false;  // every entry an instance found, its slots all kept
};
FoundPawns lastFound;

// A pawn entry that is no instance id (an object, all, noone): the fields whose bits `which` holds
// and image_angle written through a `with` over it.
[[gnu::noinline]] void WriteThroughWith(pvl::Ctx& c, double target, uint32_t which, const double (&values)[6],
                                        double angle) {
  c.withId(target, [&](pvl::Ctx& each) {
    // The slots are found before any is written (they stay in place while the instance lives).
    pvl::Var fields[] = {each[iv::apex_x],  each[iv::apex_y],   each[iv::angle_1],
                         each[iv::angle_2], each[iv::side_pos], each[iv::rot]};
    for (uint32_t f = kApexX; f <= kTurn; ++f)
      if (which >> f & 1) fields[f].Set(values[f]);
    pvl::SetImageAngle(each.self(), angle);
  });
}

// The formation of Formation(c, true) followed by the turn of every pawn, for at most four pawns a
// side, in plain reals: each pawn's fields and the prince's working points and loop counters end as
// they leave them. Each pawn is written once, in Formation's order, with its turn and the prince's
// image_angle (the same for every pawn); the pawns left out of the formation (19, and more with
// fewer sides) take only those, last. The figures are the builtins' own (sin, cos, radtodeg,
// lengthdir_x, lengthdir_y).
void PlaceFormation(pvl::Ctx& c, int32_t sides) {
  auto& own = keptPrince;
  own.Use(c.self());
  const double rot = own.Real(kRot), side = own.Real(kSideLength);
  const double turn = pvl::RadToDeg(rot);
  double sine, cosine;
  pvl::SinCos(rot, &sine, &cosine);
  const double length = own.Real(kLength), length2 = own.Real(kLength2);
  const double ax = c.x() - length * sine, ay = c.y() - length * cosine;
  const double bx = c.x() - length2 * sine, by = c.y() - length2 * cosine;
  const double angle1 = own.Real(kA1), angle2 = own.Real(kA2), angle3 = own.Real(kA3);
  const double angle4 = own.Real(kA4), angle6 = own.Real(kA6), angle7 = own.Real(kA7);
  // Every length along an edge or row is side x k, so each direction's lengthdir_x and lengthdir_y
  // are worked out once per k. The builtins read a non-finite argument as 0; their typed cores
  // serve when every argument is finite.
  struct Edge {
    double x[kMaxSides], y[kMaxSides];  // at side x (k + 1)
  };
  Edge edge3, edge4, edge7;
  if (std::isfinite(side * sides) && std::isfinite(angle3 + turn) && std::isfinite(angle4 + turn) &&
      std::isfinite(angle7 + turn)) {
    const pvl::Direction d3(angle3 + turn), d4(angle4 + turn), d7(angle7 + turn);
    d3.Steps(side, edge3.x, edge3.y);
    d4.Steps(side, edge4.x, edge4.y);
    d7.Steps(side, edge7.x, edge7.y);
  } else {
    for (auto [e, angle] : {std::pair{&edge3, angle3}, std::pair{&edge4, angle4}, std::pair{&edge7, angle7}})
      for (int32_t k = 1; k <= sides; ++k) {
        e->x[k - 1] = c.callReal(fn::lengthdir_x, {side * k, angle + turn});
        e->y[k - 1] = c.callReal(fn::lengthdir_y, {side * k, angle + turn});
      }
  }
  const double angle = pvl::ImageAngle(c.self());
  const float storedAngle = float(angle);  // as image_angle keeps it
  const pvl::Reals pawns(c.self(), iv::pawn, kPawns);
  // The pawns first (writing variables makes or ends no instance): an instance id names the
  // instance a `with` over it runs for, if any; other entries are written through a `with`. While
  // the row and what its ids name stay as they were, the last step's answers hold.
  FoundPawns& last = lastFound;
  if (!last.ids.Same(pawns)) {
    last.viaWith = 0;
    last.allKept = true;
    for (int32_t k = 0; k < kPawns; ++k) {
      const int32_t id = Double_ToInt32(pawns.Get(k));
      CInstance* pawn = id >= TARGET_FIRST_INSTANCE_ID ? keptPawns[k].Find(id) : nullptr;
      last.found[k] = pawn;
      if (id < TARGET_FIRST_INSTANCE_ID) last.viaWith |= 1u << k;
      last.allKept = last.allKept && pawn && keptPawns[k].Plain();
    }
    last.ids.Keep(pawns);
  }
  // Each pawn written once, in Formation's order; AllKept: every entry is an instance found, its
  // slots all kept.
  auto placeAll = [&]<bool AllKept>() __attribute__((always_inline)) {
    // Writes pawn k's fields whose bits `which` holds (its turn always) and its image_angle.
    auto write = [&]<uint32_t Which>(int32_t k, double x, double y, double first, double second, double pos)
        __attribute__((always_inline)) {
      constexpr uint32_t which = Which | Bit(kTurn);
      if constexpr (AllKept) {
        keptPawns[k].SetReals<which, true>(x, y, first, second, pos, rot);
        last.found[k]->SetImageAngle(storedAngle);
      } else if (CInstance* pawn = last.found[k]) {
        keptPawns[k].SetReals<which>(x, y, first, second, pos, rot);
        pawn->SetImageAngle(storedAngle);  // (an instance the id map holds)
      } else if (last.viaWith >> k & 1) {
        WriteThroughWith(c, pawns.Get(k), which, {x, y, first, second, pos, rot}, angle);
      }
    };
    double lastX = 0, lastY = 0;
    auto place = [&](int32_t k, double x, double y, double first, double second, int32_t pos)
        __attribute__((always_inline)) {
      write.template operator()<kAnchorBits | kAngleBits>(k, x, y, first, second, pos);
      lastX = x;
      lastY = y;
    };
    write.template operator()<kAnchorBits>(0, ax, ay, 0, 0, 0);
    write.template operator()<kAnchorBits>(9, bx, by, 0, 0, 0);
    double x4 = 0, y4 = 0, x2 = 0, y2 = 0;
    for (int32_t k = 1; k <= sides; ++k) {
      x4 = ax + edge4.x[k - 1];
      y4 = ay + edge4.y[k - 1];
      place(k, x4, y4, angle4, angle3, k);
    }
    for (int32_t m = 1; m < sides; ++m) {
      x2 = x4 + edge7.x[m - 1];
      y2 = y4 + edge7.y[m - 1];
      place(15 + m, x2, y2, angle4, angle3, m);
      if (m > 1) place(18 + m, x2, y2, angle4, angle6, m);
    }
    for (int32_t k = 1; k <= sides; ++k) place(4 + k, ax + edge3.x[k - 1], ay + edge3.y[k - 1], angle4, angle3, k);
    for (int32_t k = 1; k < sides; ++k) place(9 + k, bx + edge4.x[k - 1], by + edge4.y[k - 1], angle2, angle1, k);
    for (int32_t k = 1; k < sides; ++k) place(12 + k, bx + edge3.x[k - 1], by + edge3.y[k - 1], angle2, angle1, k);
    for (uint32_t rest = Unplaced(sides); rest != 0; rest &= rest - 1)
      write.template operator()<0>(std::countr_zero(rest), 0, 0, 0, 0, 0);
    return std::array{lastX, lastY, x2, y2};
  };
  const auto [lastX, lastY, x2, y2] =
      last.allKept ? placeAll.template operator()<true>() : placeAll.template operator()<false>();
  own.Set(kOwnX, lastX);
  own.Set(kOwnY, lastY);
  if (sides > 1) {
    own.Set(kOwnX2, x2);
    own.Set(kOwnY2, y2);
  }
  own.Set(kJ, sides);
  own.Set(kI, sides);
}
}  // namespace

// The per-step placement: pawns 0 and 9 on the apexes, the formation, and the figure's turn.
void prince::PlacePawns(pvl::Ctx& c) {
  const int32_t sides = pvl::IntOf(c, iv::max_sides);
  if (sides >= 1 && sides <= kMaxSides) {
    PlaceFormation(c, sides);
    return;
  }
  const Point a = Apex(c, c[iv::length]), b = Apex(c, c[iv::length_2]);
  for (auto [k, p] : {std::pair{0, a}, std::pair{9, b}}) {
    const Point at = p;
    c.with(c[iv::pawn][k].Get(), [&](pvl::Ctx& each) {
      each[iv::apex_x] = at.x;
      each[iv::apex_y] = at.y;
      each[iv::side_pos] = 0;
    });
  }
  Formation(c, true);
  const Value rot = c[iv::rot], angle = c[bv::image_angle];
  for (int32_t k = 0; k < kPawns; ++k) {
    c.with(c[iv::pawn][k].Get(), [&](pvl::Ctx& each) {
      each[iv::rot] = rot;
      each[bv::image_angle] = angle;
    });
  }
}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Create_0) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  c.script(code::pvl_Script_create_enemy);
  c[iv::side_length] = 45;
  c[iv::prince_side_length] = c[iv::side_length] * 2;
  c[iv::prince_side_length_end] = c[iv::side_length];
  c[iv::prince_side_length_2] = c[iv::side_length] * 5;
  c[iv::prince_side_length_end_2] = c[iv::side_length] * 2;
  c[iv::max_sides] = 4;
  c[iv::spawn_spot] = 0;
  c[iv::max_collision_mask] = kPawns;
  c[iv::collision_mask] = 21;
  const Value side = c[iv::side_length];
  c[iv::height] = c.call(fn::sqrt, {c.call(fn::sqr, {side}) - c.call(fn::sqr, {side / 2})});
  const Value h = c[iv::height];
  c[iv::length] = h * 5 * 2 / 3;
  c[iv::length_2] = c[iv::length] - h * 2;
  c[iv::prince_spin_length] = h * 2 * kTwoThirds;
  c[iv::prince_spin_length_end] = h * kTwoThirds;
  c[iv::prince_spin_length_2] = h * 5 * kTwoThirds;
  c[iv::prince_spin_length_end_2] = h * 2 * kTwoThirds;
  c[iv::pitch] = c.call(fn::random_range, {0.75, 1});
  const Value length = c[iv::length];
  for (int32_t k = 0; k < kPawns; ++k) {
    const bool down = (k >= 9 && k <= 15) || k >= kUnplacedPawn;
    c[iv::pawn][k] = c.call(fn::instance_create, {c.x(), c.y(), down ? obj::obj_pawn_down : obj::obj_pawn_up});
    const Value prince = c.id();
    c.with(c[iv::pawn][k].Get(), [&](pvl::Ctx& pawn) {
      pawn[iv::owner_id] = prince;
      pawn[iv::length] = length;
      pawn[iv::side_length] = side;
      pawn[iv::apex_x] = 800;
      pawn[iv::apex_y] = 500;
      pawn[iv::side_pos] = 0;
    });
  }
  c[iv::rot] = 0;
  c[iv::angle_1] = 60;
  c[iv::angle_2] = 120;
  c[iv::angle_3] = 300;
  c[iv::angle_4] = 240;
  c[iv::angle_6] = 180;
  c[iv::angle_7] = 0;
  c.of(c[iv::pawn][0].Get(), iv::angle_1) = c[iv::angle_3];
  c.of(c[iv::pawn][0].Get(), iv::angle_2) = c[iv::angle_4];
  c.of(c[iv::pawn][9].Get(), iv::angle_1) = c[iv::angle_1];
  c.of(c[iv::pawn][9].Get(), iv::angle_2) = c[iv::angle_2];
  Formation(c, false);
  c[iv::counter] = 0;
  c[iv::timer_end] = c[bv::room_speed] * 2;
  c[iv::timer_restart] = c[bv::room_speed] * 4.5;
  c[iv::state] = "active";
  c[iv::prince_rot] = 0.1;
  c[iv::alpha] = 0;
  for (int32_t k = 0; k < 4; ++k) c[iv::sound][k] = kDeathSounds[k];
  c[iv::shot_pitch] = 3.5;
  c.call(fn::audio_sound_pitch, {kShotSound, c[iv::shot_pitch]});
  c[iv::s_emit] = c.call(fn::audio_emitter_create);
  c.call(fn::audio_emitter_position, {c[iv::s_emit], c.x(), c.y(), 0});
}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Step_0) {
  c[iv::player] = c.call(fn::instance_nearest, {c.x(), c.y(), obj::obj_player});
  if ((Is(c, "prince_active") || Is(c, "prince")) && c[gv::gameState] == "active") {
    TouchDeath(c);
    KillingTriangle(c);
  }
  if (Is(c, "prince")) WakeUp(c);
  if (Is(c, "prince_active")) c[iv::rot] += 0.01;
  if (Is(c, "active")) {
    c[iv::rot] += 0.0025;
    c[bv::image_angle] += c.call(fn::radtodeg, {0.0025});
  }
  c[iv::counter] += 1;
  if (c[iv::counter] > c[bv::room_speed] * 25) c[iv::counter] = c[bv::room_speed] * 5;
  if (Is(c, "active")) Volleys(c);
  prince::PlacePawns(c);
  if (c[iv::collision_mask] <= 0 && Is(c, "active")) {
    c[iv::state] = "prince";
    c.call(fn::audio_sound_pitch, {kWakeSound, 2});
    c.call(fn::audio_play_sound, {kWakeSound, 10, false});
    c.at(bv::alarm, 0) = c[bv::room_speed] * 7;
    for (c[iv::i] = 0; c[iv::i] < 10; c[iv::i] += 1)
      c.script(code::pvl_Script_projectile_spawn, {c.x(), c.y(), 0.25, c[iv::i] / 10 * 360});
    c.at(bv::alarm, 1) = c[bv::room_speed];
  }
  MorphCount(c);
  if (c[iv::rot] > 360) c[iv::rot] -= 360;
  if (c[iv::rot] < -360) c[iv::rot] += 360;
}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Draw_0) {
  c.call(fn::draw_set_blend_mode, {c[gv::global_blend_mode]});
  c.call(fn::draw_set_alpha, {1});
  c.call(fn::draw_set_colour, {c[gv::player1Color]});
  const Value turn = c.call(fn::radtodeg, {c[iv::rot]});
  auto triangle = [&](InstanceSlot spin, InstanceSlot side, Point(&t)[3]) {
    t[0] = Apex(c, c[spin]);
    t[1] = Along(c, t[0], c[side], c[iv::angle_3], turn);
    t[2] = Along(c, t[0], c[side], c[iv::angle_4], turn);
  };
  Point inner[3], outer[3];
  triangle(iv::prince_spin_length, iv::prince_side_length, inner);
  triangle(iv::prince_spin_length_2, iv::prince_side_length_2, outer);
  for (const auto* t : {&inner, &outer})
    c.call(fn::draw_triangle, {(*t)[0].x, (*t)[0].y, (*t)[1].x, (*t)[1].y, (*t)[2].x, (*t)[2].y, 1});
  if (!Is(c, "active")) {
    c.call(fn::draw_set_alpha, {1});
    c.call(fn::draw_primitive_begin, {kTriangleStrip});
    for (const Point& p : inner) c.call(fn::draw_vertex, {p.x, p.y});
    c.call(fn::draw_primitive_end);
  }
}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Collision_161) {
  c.with(obj::obj_player, [](pvl::Ctx& body) { PushOut(body); });
}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Collision_162) {
  if (!Is(c, "active")) return;
  c.with(obj::obj_player2, [](pvl::Ctx& body) { PushOut(body); });
}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Destroy_0) {
  c.call(fn::instance_create, {c.x(), c.y(), obj::obj_growing_triangle});
  c[iv::a] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_flashWall});
  c.of(c[iv::a], iv::size) = 30;
  const int32_t n = Value(c.call(fn::floor, {c[gv::particleAmount] * 4})).Int();
  for (int32_t k = 0; k < n; ++k) c.call(fn::instance_create, {c.x(), c.y(), obj::obj_wallParticles});
  c.call(fn::audio_play_sound, {c[iv::sound][c.call(fn::floor, {c.call(fn::random, {4})}).Int()].Get(), 3, false});
  if (c[iv::triangle_wall] > 0.5) c.script(code::pvl_Script_enemy_wall_destroy_logic);
  c.script(code::pvl_Script_destroy_enemy);
  c.call(fn::audio_emitter_free, {c[iv::s_emit]});
}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Other_5) { c[gv::totalEnemies] -= 1; }

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Alarm_0) {}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Alarm_1) {}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Alarm_2) {}

QUORRIN_EVENT(pvl_Object_obj_triangle_prince_multi_Alarm_3) {}

// The placeholder the prince leaves: one live enemy of the global tally for three seconds.
QUORRIN_EVENT(pvl_Object_obj_triangle_spin_Create_0) {
  c[gv::totalEnemies] += 1;
  c.at(bv::alarm, 0) = c[bv::room_speed] * 3;
  c.at(bv::alarm, 1) = c[bv::room_speed] / 6;
}

QUORRIN_EVENT(pvl_Object_obj_triangle_spin_Alarm_0) { c.call(fn::instance_destroy); }

QUORRIN_EVENT(pvl_Object_obj_triangle_spin_Alarm_1) {}

QUORRIN_EVENT(pvl_Object_obj_triangle_spin_Step_0) {}

QUORRIN_EVENT(pvl_Object_obj_triangle_spin_Draw_0) {}

QUORRIN_EVENT(pvl_Object_obj_triangle_spin_Destroy_0) { c[gv::totalEnemies] -= 1; }
