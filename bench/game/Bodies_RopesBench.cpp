// One step of the first body's two ropes (360 and 60 points) and of a worm of 28 segments behind
// its head, while the first body and the worm circle the view, against a plain loop that does the
// same lerps (and the worm's direction and spacing) over arrays of doubles. The "ratio" counter is
// step time / plain loop time (target: at most 2). "allocations_per_step" counts the blocks taken
// from the heap (operator new and the memory manager) during the measured steps (target: 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"
#include "platform/MemoryManager.h"

namespace {
namespace iv = slot::self;

constexpr int kLongPoints = 360, kShortPoints = 60, kHead = 5, kSegments = 28;
constexpr double kRoomSpeed = 120;

void CircleAt(int frame, double* x, double* y) {
  const double a = frame * 0.02;
  *x = 640 + 300 * std::cos(a);
  *y = 360 + 200 * std::sin(a);
}

// The room: the first body with its snake flag set and both ropes, the worm and its body grown to
// 28 segments (as eating music pieces grows it).
struct Bodies {
  CRoom room;
  CInstance *first, *rope, *shortRope, *worm, *body;

  Bodies() {
    GameBench_Start(room, std::max({obj::obj_player.value, obj::obj_snakeBody.value, obj::obj_snakeBody22.value,
                                    obj::obj_player_worm.value, obj::obj_wormBody.value, obj::obj_body.value,
                                    obj::obj_shadowcaster_8.value, obj::obj_shadowcaster_16.value}));
    first = GameBench_Add(room, obj::obj_player.value, 640, 360);
    rope = GameBench_Add(room, obj::obj_snakeBody.value, 640, 360);
    shortRope = GameBench_Add(room, obj::obj_snakeBody22.value, 640, 360);
    worm = GameBench_Add(room, obj::obj_player_worm.value, 640, 360);
    body = GameBench_Add(room, obj::obj_wormBody.value, 640, 360);
    Object_BuildEventLists();
    pvl::Ctx c("Bodies", first, first);
    c[bv::room_speed] = kRoomSpeed;
    c[iv::snake] = 1;
    code::pvl_Object_obj_snakeBody_Create_0(rope, rope);
    code::pvl_Object_obj_snakeBody22_Create_0(shortRope, shortRope);
    code::pvl_Object_obj_wormBody_Create_0(body, body);
    pvl::Ctx b("Grow", body, body);
    for (int n = kHead + 3; n < kHead + 1 + kSegments; ++n) {
      b[iv::pointX][n] = 640;
      b[iv::pointY][n] = 360;
      b[iv::shadow_body][n] = b.call(fn::instance_create, {640, 360, obj::obj_shadowcaster_8});
    }
    b[iv::maxCoords] = kHead + 1 + kSegments;
  }
  ~Bodies() { Bench_EndRoom(room); }
  void Step(int frame) {
    double x, y;
    CircleAt(frame, &x, &y);
    first->i_x = worm->i_x = float(x);
    first->i_y = worm->i_y = float(y);
    code::pvl_Object_obj_snakeBody_Step_0(rope, rope);
    code::pvl_Object_obj_snakeBody22_Step_0(shortRope, shortRope);
    code::pvl_Object_obj_wormBody_Step_0(body, body);
  }
};

// The same work over arrays of doubles.
struct PlainLoop {
  std::vector<double> lx, ly, sx, sy, wx, wy, cx, cy;
  PlainLoop()
      : lx(kLongPoints, 640),
        ly(kLongPoints, 360),
        sx(kShortPoints, 640),
        sy(kShortPoints, 360),
        wx(kHead + 1 + kSegments, 640),
        wy(kHead + 1 + kSegments, 360),
        cx(wx.size()),
        cy(wy.size()) {}
  static void Lerp(std::vector<double>& xs, std::vector<double>& ys, double x, double y, double f) {
    xs[kHead] = x;
    ys[kHead] = y;
    for (size_t i = kHead + 1; i < xs.size(); ++i) {
      xs[i] += (xs[i - 1] - xs[i]) * f;
      ys[i] += (ys[i - 1] - ys[i]) * f;
    }
  }
  void Follow(size_t i, double spacing) {
    const float dir = std::atan2(float(wy[i - 1]) - float(wy[i]), float(wx[i]) - float(wx[i - 1]));
    wx[i] += (wx[i - 1] + spacing * std::cos(dir) - wx[i]) * 0.2;
    wy[i] += (wy[i - 1] - spacing * std::sin(dir) - wy[i]) * 0.2;
  }
  void Step(int frame) {
    double x, y;
    CircleAt(frame, &x, &y);
    Lerp(lx, ly, x, y, 5 / kRoomSpeed);
    Lerp(sx, sy, x, y, 20 / kRoomSpeed);
    wx[kHead] = x;
    wy[kHead] = y;
    for (size_t i = kHead + 1; i < wx.size(); ++i) {
      Follow(i, 8);
      cx[i] = wx[i];
      cy[i] = wy[i];
    }
    Follow(kHead + 1, 12);
    benchmark::DoNotOptimize(lx.data());
    benchmark::DoNotOptimize(sx.data());
    benchmark::DoNotOptimize(cx.data());
  }
};

void BM_RopesAndWormStep(benchmark::State& state) {
  Bodies bodies;
  int frame = 0;
  for (auto _ : state) bodies.Step(frame++);
}
BENCHMARK(BM_RopesAndWormStep)->Unit(benchmark::kMicrosecond);

void BM_PlainRopesAndWorm(benchmark::State& state) {
  PlainLoop plain;
  int frame = 0;
  for (auto _ : state) plain.Step(frame++);
}
BENCHMARK(BM_PlainRopesAndWorm)->Unit(benchmark::kMicrosecond);

// Both in one run, frames alternating in batches: the ratio of the step's time to the plain loop's,
// and the heap blocks taken per step once the bodies exist.
void BM_RopesAndWormToPlainRatio(benchmark::State& state) {
  Bodies bodies;
  PlainLoop plain;
  for (int f = 0; f < 10; ++f) bodies.Step(f);
  GameBench_Ratio(
      state, 500, [&](int f) { bodies.Step(f); }, [&](int f) { plain.Step(f); });
}
BENCHMARK(BM_RopesAndWormToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
