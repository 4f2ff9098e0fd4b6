// One body update of a 34-segment snake (each segment fed from a pair of queues of past positions)
// while its head circles the room, against a plain loop that makes the same pushes and pops on ring
// buffers over arrays of doubles. The "ratio" counter is update time / plain loop time (target: at
// most 3); "allocations_per_step" counts the heap blocks the updates take once the queues have filled
// (target: 0).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

constexpr int kSegments = 34, kDelay = 14, kRing = 32;

void CircleAt(int frame, double* x, double* y) {
  const double a = frame * 0.02;
  *x = 640 + 300 * std::cos(a);
  *y = 360 + 200 * std::sin(a);
}

struct Snake {
  CRoom room;
  CInstance* snake;

  Snake() {
    GameBench_Start(room, obj::obj_shmupsnake.value);
    snake = GameBench_Add(room, obj::obj_shmupsnake.value, 640, 360);
    Object_BuildEventLists();
    pvl::Ctx c("Snake", snake, snake);
    c[bv::room_speed] = 120;
    code::pvl_Object_obj_shmupsnake_Create_0(snake, snake);
  }
  ~Snake() { Bench_EndRoom(room); }
  void Step(int frame) {
    double x, y;
    CircleAt(frame, &x, &y);
    snake->i_x = float(x);
    snake->i_y = float(y);
    code::pvl_Object_obj_shmupsnake_Step_1(snake, snake);
  }
  // Segment i's position, as the update left it.
  double X(int i) const { return pvl::Reals(snake, iv::body_x, kSegments).Get(i); }
  double Y(int i) const { return pvl::Reals(snake, iv::body_y, kSegments).Get(i); }
};

// A queue as a ring buffer of doubles.
struct Ring {
  std::array<double, kRing> items{};
  int head = 0, size = 0;
  void Push(double v) {
    items[(head + size) % kRing] = v;
    ++size;
  }
  double Head() const { return items[head]; }
  void Pop() {
    head = (head + 1) % kRing;
    --size;
  }
};

struct PlainLoop {
  std::array<Ring, kSegments> qx, qy;
  std::array<double, kSegments> bx, by;
  PlainLoop() {
    bx.fill(640);
    by.fill(360);
  }
  void Step(int frame) {
    double x, y;
    CircleAt(frame, &x, &y);
    qx[0].Push(float(x));
    qy[0].Push(float(y));
    bx[0] = qx[0].Head();
    by[0] = qy[0].Head();
    for (int i = 0; i < kSegments; ++i) {
      if (i > 0) {
        qx[i].Push(bx[i - 1]);
        qy[i].Push(by[i - 1]);
      }
      if (qx[i].size > kDelay) {
        bx[i] = qx[i].Head();
        by[i] = qy[i].Head();
        qx[i].Pop();
        qy[i].Pop();
      }
    }
    benchmark::DoNotOptimize(bx.data());
    benchmark::DoNotOptimize(by.data());
  }
};

// Both sides hold every segment at the same position, bit for bit.
bool SameBodies(const Snake& snake, const PlainLoop& plain) {
  for (int i = 0; i < kSegments; ++i)
    if (snake.X(i) != plain.bx[i] || snake.Y(i) != plain.by[i]) return false;
  return true;
}

void BM_SnakeBodyUpdate(benchmark::State& state) {
  Snake snake;
  int frame = 0;
  for (auto _ : state) snake.Step(frame++);
}
BENCHMARK(BM_SnakeBodyUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainRingBuffers(benchmark::State& state) {
  PlainLoop plain;
  int frame = 0;
  for (auto _ : state) plain.Step(frame++);
}
BENCHMARK(BM_PlainRingBuffers)->Unit(benchmark::kMicrosecond);

// Both in one run once every queue has filled (34 x 14 steps): the ratio of the update's time to the
// plain loop's, and the heap blocks taken per update. The two sides must leave the same segment
// positions before and after the timed frames.
void BM_SnakeBodyToPlainRatio(benchmark::State& state) {
  Snake snake;
  PlainLoop plain;
  for (int f = 0; f < 600; ++f) {
    snake.Step(f);
    plain.Step(f);
  }
  if (!SameBodies(snake, plain)) return state.SkipWithError("the snake's body and the plain loop's differ");
  GameBench_Ratio(
      state, 2000, [&](int f) { snake.Step(f + 600); }, [&](int f) { plain.Step(f + 600); });
  if (!SameBodies(snake, plain)) state.SkipWithError("the snake's body and the plain loop's differ after the run");
}
BENCHMARK(BM_SnakeBodyToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
