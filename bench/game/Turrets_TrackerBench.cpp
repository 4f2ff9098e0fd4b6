// One step of the tracker turret over a full trail of 600 points, idle with both bodies in the room,
// touching none of its dots (so every dot is tested for the kill by the first body
// and for erasing by the second), against a plain loop that does the same two distance tests over
// 600 points held in arrays of doubles. The "ratio" counter is step time / plain loop time (target:
// at most 2). "allocations_per_step" counts the blocks taken from the heap during the measured steps
// (target: 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

constexpr int kPoints = 600;
constexpr double kKillRadius = 3, kEraseRadius = 34;

// Point n of the trail: a line across the room, 2 pixels apart.
double PointX(int n) { return 40 + n * 2.0; }
double PointY(int) { return 100; }

struct Tracker {
  CRoom room;
  CInstance *turret, *first, *second;

  Tracker() {
    GameBench_Start(room, std::max({obj::obj_tracker_turret_parent.value, obj::obj_player.value, obj::obj_player2.value,
                                    obj::obj_quorrin_2.value, obj::obj_flashCircle.value}));
    turret = GameBench_Add(room, obj::obj_tracker_turret_parent.value, 640, 600);
    // The first body out of the turret's range (more than 600 pixels from it), the second 200 pixels
    // below the trail.
    first = GameBench_Add(room, obj::obj_player.value, 300, 1400);
    second = GameBench_Add(room, obj::obj_player2.value, 900, 300);
    Object_BuildEventLists();
    pvl::Ctx c("Tracker", turret, turret);
    c[bv::room_speed] = 120;
    code::pvl_Object_obj_tracker_turret_parent_Create_0(turret, turret);
    pvl::List xs(c[iv::trail_x]), ys(c[iv::trail_y]);
    for (int n = 0; n < kPoints; ++n) {
      xs.Add(PointX(n));
      ys.Add(PointY(n));
    }
  }
  ~Tracker() { Bench_EndRoom(room); }
  void Step() { code::pvl_Object_obj_tracker_turret_parent_Step_0(turret, turret); }
};

// The same distance tests over arrays of doubles: each point against each body's position.
struct PlainLoop {
  std::vector<double> xs, ys;
  double firstX = 300, firstY = 1400, secondX = 900, secondY = 300;
  int kills = 0, erased = 0;
  PlainLoop() : xs(kPoints), ys(kPoints) {
    for (int n = 0; n < kPoints; ++n) {
      xs[n] = PointX(n);
      ys[n] = PointY(n);
    }
  }
  void Step() {
    for (int n = 0; n < kPoints; ++n) {
      const double ax = xs[n] - firstX, ay = ys[n] - firstY;
      if (ax * ax + ay * ay <= kKillRadius * kKillRadius) ++kills;
      const double bx = xs[n] - secondX, by = ys[n] - secondY;
      if (bx * bx + by * by <= kEraseRadius * kEraseRadius) ++erased;
    }
    benchmark::DoNotOptimize(kills);
    benchmark::DoNotOptimize(erased);
  }
};

void BM_TrackerTurretStep(benchmark::State& state) {
  Tracker tracker;
  for (auto _ : state) tracker.Step();
}
BENCHMARK(BM_TrackerTurretStep)->Unit(benchmark::kMicrosecond);

void BM_PlainTrailTests(benchmark::State& state) {
  PlainLoop plain;
  for (auto _ : state) plain.Step();
}
BENCHMARK(BM_PlainTrailTests)->Unit(benchmark::kMicrosecond);

// Both in one run, frames alternating in batches: the ratio of the step's time to the plain loop's,
// and the heap blocks taken per step once the trail has its size.
void BM_TrackerTurretToPlainRatio(benchmark::State& state) {
  Tracker tracker;
  PlainLoop plain;
  for (int f = 0; f < 10; ++f) tracker.Step();
  GameBench_Ratio(
      state, 500, [&](int) { tracker.Step(); }, [&](int) { plain.Step(); });
}
BENCHMARK(BM_TrackerTurretToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
