// Path positions and grid routes against plain baselines in the same run; each "ratio" counter is
// our time / baseline time for the same work.
//   path_get_x on paths of 100 to 10,000 points against the walk from the start over the same
//     curve points (the ratio falls as the path grows: O(log n) against O(n) per call)
//   a smooth path of 100 and 500 points at precision 8 computed from empty against filling its
//     curve points alone into an array that grows by 10 points whenever it is full (the ratio
//     falls as the path grows: the curve array's copies grow with the square of its length there)
//   mp_grid_path across a 256 x 256 grid with 30% of its cells forbidden, straight and diagonal
//     moves, against a plain breadth-first search of the same grid (target <= 2)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "motion/Motion_Grid.h"
#include "path/Path_Class.h"
#include "path/Path_Main.h"
#include "platform/MemoryManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// x at fraction t by walking the curve points from the start.
float WalkX(const CPath& path, float t) {
  const PathCurvePoint* c = path.GetCurvePoints();
  const int32_t n = path.GetCurveCount();
  const float d = path.GetLength() * t;
  int32_t k = n - 2;
  for (int32_t i = 0; i <= n - 3; ++i)
    if (d < c[i + 1].distance) {
      k = i;
      break;
    }
  const PathCurvePoint &a = c[k], &b = c[k + 1];
  if (a.distance == b.distance) return a.x;
  return a.x + (b.x - a.x) * ((d - a.distance) * (1.0f / (b.distance - a.distance)));
}

void BM_PathGetX(benchmark::State& state) {
  const int n = int(state.range(0));
  Path_Init();
  const int32_t index = Path_Add();
  CPath* path = Path_Data(index);
  path->SetClosed(false);
  std::mt19937 rng(1401);
  std::uniform_real_distribution<float> step(-20, 20), fraction(0, 1);
  std::vector<PathPoint> points;
  float x = 0, y = 0;
  for (int i = 0; i < n; ++i) points.push_back({x += step(rng), y += step(rng), 100});
  path->ReplacePoints(points.data(), n);
  std::vector<float> ts(256);
  for (float& t : ts) t = fraction(rng);
  double ours = 0, theirs = 0, sum = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (float t : ts) sum += WalkX(*path, t);
    theirs += Since(start);
    start = Clock::now();
    for (float t : ts) sum += path->XPosition(t);
    const double t = Since(start);
    ours += t;
    state.SetIterationTime(t);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ts.size()));
  state.counters["ratio"] = ours / theirs;
  Path_FreeAll();
}
BENCHMARK(BM_PathGetX)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();

// Fills `count` curve points one by one into an array of the memory manager that grows by 10
// points whenever it is full.
float FillByTens(int32_t count) {
  PathCurvePoint* points = nullptr;
  int32_t capacity = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (i >= capacity) {
      capacity = i + 1 + 10;
      MEM_RESIZE(&points, uint32_t(capacity) * uint32_t(sizeof(PathCurvePoint)));
    }
    points[i] = {float(i), float(i), 100, 0};
  }
  const float last = count > 0 ? points[count - 1].x : 0;
  MEM_FREE(points);
  return last;
}

void BM_PathCurveFill(benchmark::State& state) {
  const int n = int(state.range(0));
  CPath path;
  path.SetKind(1);
  path.SetClosed(false);
  path.SetPrecision(8);
  std::mt19937 rng(1402);
  std::uniform_real_distribution<float> step(-2000, 2000);
  std::vector<PathPoint> points;
  float x = 0, y = 0;
  for (int i = 0; i < n; ++i) points.push_back({x += step(rng), y += step(rng), 100});
  double ours = 0, theirs = 0, sum = 0;
  for (auto _ : state) {
    path.Clear();
    auto start = Clock::now();
    path.ReplacePoints(points.data(), n);
    const double t = Since(start);
    ours += t;
    state.SetIterationTime(t);
    start = Clock::now();
    sum += FillByTens(path.GetCurveCount());
    theirs += Since(start);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["ratio"] = ours / theirs;
  state.counters["curve_points"] = path.GetCurveCount();
}
BENCHMARK(BM_PathCurveFill)->Arg(100)->Arg(500)->UseManualTime();

constexpr int32_t kSide = 256;

// Cells forbidden at random (30%), the corners kept free.
std::vector<uint8_t> Blocked() {
  std::mt19937 rng(3030);
  std::vector<uint8_t> blocked(size_t(kSide * kSide));
  for (size_t i = 0; i < blocked.size(); ++i) blocked[i] = rng() % 100 < 30;
  blocked[0] = blocked[blocked.size() - 1] = false;
  return blocked;
}

// A plain breadth-first search from cell (0, 0) to the far corner: distances in a fresh array, a
// vector as the queue, the same moves (diagonals only past two free sides). Answers the distance.
int32_t PlainSearch(const std::vector<uint8_t>& blocked, bool diagonals) {
  const int32_t n = kSide * kSide, goal = n - 1;
  std::vector<int32_t> distance(size_t(n), -1), queue;
  queue.reserve(size_t(n));
  distance[0] = 0;
  queue.push_back(0);
  auto open = [&](int32_t h, int32_t v) {
    return h >= 0 && v >= 0 && h < kSide && v < kSide && !blocked[size_t(h * kSide + v)] &&
           distance[size_t(h * kSide + v)] < 0;
  };
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t c = queue[head], h = c / kSide, v = c % kSide;
    if (c == goal) break;
    const int32_t d = distance[size_t(c)] + 1;
    const bool l = open(h - 1, v), r = open(h + 1, v), u = open(h, v - 1), w = open(h, v + 1);
    auto reach = [&](int32_t hh, int32_t vv) {
      distance[size_t(hh * kSide + vv)] = d;
      queue.push_back(hh * kSide + vv);
    };
    if (l) reach(h - 1, v);
    if (r) reach(h + 1, v);
    if (u) reach(h, v - 1);
    if (w) reach(h, v + 1);
    if (diagonals) {
      if (w && l && open(h - 1, v + 1)) reach(h - 1, v + 1);
      if (u && l && open(h - 1, v - 1)) reach(h - 1, v - 1);
      if (w && r && open(h + 1, v + 1)) reach(h + 1, v + 1);
      if (u && r && open(h + 1, v - 1)) reach(h + 1, v - 1);
    }
  }
  return distance[size_t(goal)];
}

void BM_GridPath(benchmark::State& state) {
  const bool diagonals = state.range(0) != 0;
  const std::vector<uint8_t> blocked = Blocked();
  const int32_t grid = Motion_Grid_Create(0, 0, kSide, kSide, 8, 8);
  for (int32_t h = 0; h < kSide; ++h)
    for (int32_t v = 0; v < kSide; ++v)
      if (blocked[size_t(h * kSide + v)]) Motion_Grid_AddCell(grid, h, v);
  CPath path;
  double ours = 0, theirs = 0;
  int64_t sum = 0;
  bool found = false;
  for (auto _ : state) {
    auto start = Clock::now();
    sum += PlainSearch(blocked, diagonals);
    theirs += Since(start);
    start = Clock::now();
    found = Motion_Grid_Path(grid, &path, 4, 4, kSide * 8 - 4, kSide * 8 - 4, diagonals);
    const double t = Since(start);
    ours += t;
    state.SetIterationTime(t);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["ratio"] = ours / theirs;
  state.counters["route_points"] = found ? path.GetNumber() : 0;
  Motion_Grid_FreeAll();
}
BENCHMARK(BM_GridPath)->Arg(0)->Arg(1)->UseManualTime();

}  // namespace
