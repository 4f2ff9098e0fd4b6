// The triangle prince's placement of its 22 pawns in one step (anchors of the formation at the
// figure's turn, side directions and places, the turn given to each pawn) against a plain loop that
// computes the same anchors into 22 structs. The "ratio" counter is placement time / plain loop time
// (target: at most 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "enemies/prince_formation.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

constexpr int kPawns = 22, kSides = 4;
constexpr double kSide = 45, kTurnStep = 0.0025;

// The prince's figure as its Create sets it: side 45, four to a side, the apex distances.
double Height() { return std::sqrt(kSide * kSide - (kSide / 2) * (kSide / 2)); }
double Length() { return Height() * 5 * 2 / 3; }
double Length2() { return Length() - Height() * 2; }

// A room with the prince and its 22 pawns, made by hand with the values the prince's Create gives.
struct PrinceRoom {
  CRoom room;
  CInstance* prince = nullptr;

  PrinceRoom() {
    GameBench_Start(room,
                    std::max({obj::obj_triangle_prince_multi.value, obj::obj_pawn_up.value, obj::obj_pawn_down.value}));
    prince = GameBench_Add(room, obj::obj_triangle_prince_multi.value, 640, 360);
    pvl::Ctx c("PrinceRoom", prince, prince);
    for (int k = 0; k < kPawns; ++k) {
      CInstance* pawn = GameBench_Add(
          room, (k >= 9 && k <= 15) || k >= 19 ? obj::obj_pawn_down.value : obj::obj_pawn_up.value, 640, 360);
      c[iv::pawn][k] = double(pawn->i_id);
    }
    Object_BuildEventLists();
    c[iv::side_length] = kSide;
    c[iv::max_sides] = kSides;
    c[iv::length] = Length();
    c[iv::length_2] = Length2();
    c[iv::rot] = 0;
    c[iv::angle_1] = 60;
    c[iv::angle_2] = 120;
    c[iv::angle_3] = 300;
    c[iv::angle_4] = 240;
    c[iv::angle_6] = 180;
    c[iv::angle_7] = 0;
  }
  ~PrinceRoom() { Bench_EndRoom(room); }
  void Step() {
    pvl::Ctx c("Step", prince, prince);
    pvl::Var rot = c[iv::rot];
    rot.Set(rot.Real() + kTurnStep);
    prince::PlacePawns(c);
  }
};

// The same anchors over plain structs.
struct PlainLoop {
  struct Pawn {
    double x, y, angle1, angle2, sidePos, rot, imageAngle;
  };
  Pawn pawns[kPawns] = {};
  double rot = 0;
  static double Rad(double deg) { return deg * M_PI / 180; }
  void Set(int k, double x, double y, double a1, double a2, double pos) {
    pawns[k].x = x;
    pawns[k].y = y;
    pawns[k].angle1 = a1;
    pawns[k].angle2 = a2;
    pawns[k].sidePos = pos;
  }
  void Step() {
    rot += kTurnStep;
    const double turn = rot * 180 / M_PI, cx = 640, cy = 360;
    const double ax = cx - Length() * std::sin(rot), ay = cy - Length() * std::cos(rot);
    const double bx = cx - Length2() * std::sin(rot), by = cy - Length2() * std::cos(rot);
    auto along = [&](double x, double y, double len, double angle, double* ox, double* oy) {
      *ox = x + len * std::cos(Rad(angle + turn));
      *oy = y - len * std::sin(Rad(angle + turn));
    };
    pawns[0].x = ax, pawns[0].y = ay, pawns[0].sidePos = 0;
    pawns[9].x = bx, pawns[9].y = by, pawns[9].sidePos = 0;
    double x = 0, y = 0;
    for (int k = 1; k <= kSides; ++k) {
      along(ax, ay, kSide * k, 240, &x, &y);
      Set(k, x, y, 240, 300, k);
    }
    const double x4 = pawns[kSides].x, y4 = pawns[kSides].y;
    for (int m = 1; m < kSides; ++m) {
      along(x4, y4, kSide * m, 0, &x, &y);
      Set(15 + m, x, y, 240, 300, m);
      if (m > 1) Set(18 + m, x, y, 240, 180, m);
    }
    for (int k = 1; k <= kSides; ++k) {
      along(ax, ay, kSide * k, 300, &x, &y);
      Set(4 + k, x, y, 240, 300, k);
    }
    for (int k = 1; k < kSides; ++k) {
      along(bx, by, kSide * k, 240, &x, &y);
      Set(9 + k, x, y, 120, 60, k);
      along(bx, by, kSide * k, 300, &x, &y);
      Set(12 + k, x, y, 120, 60, k);
    }
    for (Pawn& p : pawns) {
      p.rot = rot;
      p.imageAngle = 0;
    }
    benchmark::DoNotOptimize(pawns);
  }
};

// Whether both sides do the same work: after the same steps every placed pawn holds the plain
// loop's anchor, side directions, place and turn (within the single-precision trigonometry of the
// builtins). Pawn 19 is never placed.
bool SameWork(int steps) {
  PrinceRoom prince;
  PlainLoop plain;
  for (int s = 0; s < steps; ++s) {
    prince.Step();
    plain.Step();
  }
  pvl::Ctx c("SameWork", prince.prince, prince.prince);
  for (int k = 0; k < kPawns; ++k) {
    if (k == 19) continue;
    const PlainLoop::Pawn& p = plain.pawns[k];
    bool same = true;
    c.with(c[iv::pawn][k].Get(), [&](pvl::Ctx& pawn) {
      auto near = [&](InstanceSlot field, double want) { return std::abs(pawn[field].Real() - want) < 1e-3; };
      same = near(iv::pointX, p.x) && near(iv::pointY, p.y) && near(iv::side_pos, p.sidePos) && near(iv::rot, p.rot) &&
             (k == 0 || k == 9 || (near(iv::angle_1, p.angle1) && near(iv::angle_2, p.angle2)));
    });
    if (!same) return false;
  }
  return true;
}

void BM_PrincePlacesPawns(benchmark::State& state) {
  PrinceRoom prince;
  for (auto _ : state) prince.Step();
  state.SetItemsProcessed(state.iterations() * kPawns);
}
BENCHMARK(BM_PrincePlacesPawns)->Unit(benchmark::kMicrosecond);

void BM_PlainPawnAnchors(benchmark::State& state) {
  PlainLoop plain;
  for (auto _ : state) plain.Step();
  state.SetItemsProcessed(state.iterations() * kPawns);
}
BENCHMARK(BM_PlainPawnAnchors)->Unit(benchmark::kMicrosecond);

// Both in one run, in turns: the ratio of the placement's time to the plain loop's.
void BM_PrincePlacementToPlainRatio(benchmark::State& state) {
  if (!SameWork(50)) {
    state.SkipWithError("the placement and the plain loop do not do the same work");
    return;
  }
  PrinceRoom prince;
  PlainLoop plain;
  // One step on each side first: the pawns' first placement makes their variables.
  prince.Step();
  plain.Step();
  GameBench_Ratio(
      state, 500, [&](int) { prince.Step(); }, [&](int) { plain.Step(); });
}
BENCHMARK(BM_PrincePlacementToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
