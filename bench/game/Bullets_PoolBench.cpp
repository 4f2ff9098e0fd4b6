// The bullet pool's step over 1,000 live bullets, each moved by its kind, tested against the view
// and put on the bodies' candidate lists by the pool's scripts, against a plain loop that does the
// same arithmetic over 1,000 structs. The "ratio" counter is pool step time / plain loop time
// (target: at most 3). "blocks_per_step" counts the memory manager's blocks taken during the
// measured steps (target: 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "BenchRoom.h"
#include "GameBench.h"
#include "code/Code_CompiledCode.h"
#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "code/Code_Log.h"
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "function/Function_Frame.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "platform/MemoryManager.h"
#include "room/Room_Class.h"
#include "run/Run_Code.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "support/Support_Data_Structures_Tables.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int kBullets = 1000;
constexpr double kViewWidth = 1280, kViewHeight = 720;

// Where bullet n starts and where it heads: spread over the view, every kind but the speed-up one.
double StartX(int n) { return 20 + (n % 40) * 31.0; }
double StartY(int n) { return 20 + (n / 40) * 27.0; }
double Direction(int n) { return (n * 37) % 360; }

// The runner with the game's code bound, a room with the pool and the two bodies, 1,000 live bullets.
struct PoolRoom {
  CRoom room;
  CInstance* pool = nullptr;

  PoolRoom() {
    GameBench_Start(room, obj::obj_projectile_trail_controller.value);
    // The plain loop's room: 120 steps a second (k = 2 with dt_steady 1/60), the view's size.
    room.speed = 120;
    room.width = int32_t(kViewWidth);
    room.height = int32_t(kViewHeight);
    pool = Add(obj::obj_projectile_controller.value, 0, 0);
    // The trail controller the pool's Create makes: a retired bullet switches off its trail slot.
    CInstance* trails = Add(obj::obj_projectile_trail_controller.value, 0, 0);
    Add(obj::obj_player.value, 640, 360);
    Add(obj::obj_player2.value, 320, 360);
    Object_BuildEventLists();

    pvl::Ctx c("PoolRoom", pool, pool);
    c.at(bv::view_xview, 0) = 0;
    c.at(bv::view_yview, 0) = 0;
    c.at(bv::view_wview, 0) = kViewWidth;
    c.at(bv::view_hview, 0) = kViewHeight;
    c[gv::dt_steady] = 1.0 / 60;
    c[iv::projs_collision_list] = DsList_Create();
    c[iv::projs_collision2_list] = DsList_Create();
    c[iv::hardmode] = 0;
    c[iv::trail_controller] = double(trails->i_id);
    for (InstanceSlot field :
         {iv::projs_active, iv::projs_draw, iv::projs_x, iv::projs_y, iv::projs_speed, iv::projs_dir, iv::projs_type,
          iv::projs_maxspeed, iv::projs_trail_active, iv::projs_trail_id})
      c[field][kBullets - 1] = 0;
    Reset();
  }
  ~PoolRoom() { Bench_EndRoom(room); }
  CInstance* Add(int32_t object, float x, float y) {
    auto* i = new CInstance(x, y, Instance_NextId(), object, true);
    room.InsertActive(i);
    Instance_MapAdd(i);
    return i;
  }
  // Every bullet back at its start, live and drawn.
  void Reset() {
    pvl::Ctx c("Reset", pool, pool);
    for (int n = 0; n < kBullets; ++n) {
      c[iv::projs_active][n] = 1;
      c[iv::projs_draw][n] = 1;
      c[iv::projs_x][n] = StartX(n);
      c[iv::projs_y][n] = StartY(n);
      c[iv::projs_speed][n] = 0.01;
      c[iv::projs_dir][n] = Direction(n);
      c[iv::projs_type][n] = n % 6 == 1 ? 0 : n % 6;
    }
  }
  // One step of the pool over its live bullets: motion, view test and candidate lists.
  void Step() {
    pvl::Ctx c("Step", pool, pool);
    pvl::List(c[iv::projs_collision_list]).Clear();
    pvl::List(c[iv::projs_collision2_list]).Clear();
    RValue result{};
    for (int n = 0; n < kBullets; ++n) {
      c[iv::i].Set(n);
      code::pvl_Script_projectile_movement_controller(pool, pool, result, 0, nullptr);
      code::pvl_Script_draw_check_boundaries_test(pool, pool, result, 0, nullptr);
      code::pvl_Script_test_collisionList_controller(pool, pool, result, 0, nullptr);
    }
  }
  int32_t Near() { return pvl::List(pvl::Ctx("Near", pool, pool)[iv::projs_collision_list]).Size(); }
  // The slots on candidate list `which` (0 the first body's, 1 the second's), in order.
  std::vector<int> Listed(int which) {
    pvl::Ctx c("Listed", pool, pool);
    const pvl::List list(c[which == 0 ? iv::projs_collision_list : iv::projs_collision2_list]);
    std::vector<int> out;
    for (int32_t k = 0; k < list.Size(); ++k) out.push_back(int(list.Real(k)));
    return out;
  }
  double Field(InstanceSlot field, int n) {
    pvl::Ctx c("Field", pool, pool);
    return c[field].RealAt(n);
  }
};

// The same over plain structs.
struct PlainLoop {
  struct Bullet {
    double x, y, speed, maxSpeed, dir;
    int kind;
    bool active, drawn;
  };
  std::vector<Bullet> bullets;
  std::vector<int> near1, near2;
  PlainLoop() {
    for (int n = 0; n < kBullets; ++n)
      bullets.push_back({StartX(n), StartY(n), 0.01, 0, Direction(n), n % 6 == 1 ? 0 : n % 6, true, true});
    near1.reserve(kBullets);
    near2.reserve(kBullets);
  }
  void Step() {
    near1.clear();
    near2.clear();
    const double k = 120.0 / 60, first = 640, second = 320;
    for (int n = 0; n < kBullets; ++n) {
      Bullet& b = bullets[size_t(n)];
      if (b.kind == 1 && b.speed < b.maxSpeed) b.speed += (b.speed * 0.5) * (b.speed * 0.5);
      const double r = b.dir * M_PI / 180;
      b.x += std::cos(r) * b.speed * 2 * k;
      b.y += std::sin(r) * b.speed * -2 * k;
      // A drawn bullet stays drawn until it is outside the widened view, an undrawn one is drawn
      // once inside it; one unseen when the step began is retired beyond the room widened by 10.
      const bool was = b.drawn;
      const bool in = was ? !(b.x < -32 || b.x > kViewWidth + 32 || b.y < -32 || b.y > kViewHeight + 32)
                          : b.x > -32 && b.x < kViewWidth + 32 && b.y > -32 && b.y < kViewHeight + 32;
      if (b.drawn != in) b.drawn = in;
      if (!was && (b.x < -10 || b.y < -10 || b.x > kViewWidth + 10 || b.y > kViewHeight + 10)) b.active = false;
      if (!b.drawn) continue;
      if (std::abs(b.x - first) < 32) near1.push_back(n);
      if (std::abs(b.x - second) < 32) near2.push_back(n);
    }
    benchmark::DoNotOptimize(near1.data());
    benchmark::DoNotOptimize(near2.data());
  }
};

// Whether both sides do the same work: from the same start, a number of steps leave the same
// positions (within the single-precision trigonometry of the builtins), flags and candidate lists.
bool SameWork(int steps) {
  PoolRoom pool;
  PlainLoop plain;
  for (int s = 0; s < steps; ++s) {
    pool.Step();
    plain.Step();
    if (pool.Listed(0) != plain.near1 || pool.Listed(1) != plain.near2) return false;
  }
  for (int n = 0; n < kBullets; ++n) {
    const PlainLoop::Bullet& b = plain.bullets[size_t(n)];
    if (std::abs(pool.Field(iv::projs_x, n) - b.x) > 1e-3 || std::abs(pool.Field(iv::projs_y, n) - b.y) > 1e-3 ||
        (pool.Field(iv::projs_draw, n) > 0.5) != b.drawn || (pool.Field(iv::projs_active, n) > 0.5) != b.active)
      return false;
  }
  return true;
}

void BM_BulletPoolStep(benchmark::State& state) {
  PoolRoom pool;
  for (auto _ : state) pool.Step();
  state.counters["near"] = pool.Near();
  state.SetItemsProcessed(state.iterations() * kBullets);
}
BENCHMARK(BM_BulletPoolStep)->Unit(benchmark::kMicrosecond);

void BM_PlainBulletLoop(benchmark::State& state) {
  PlainLoop plain;
  for (auto _ : state) plain.Step();
  state.counters["near"] = double(plain.near1.size());
  state.SetItemsProcessed(state.iterations() * kBullets);
}
BENCHMARK(BM_PlainBulletLoop)->Unit(benchmark::kMicrosecond);

// Both in one run, steps alternating in batches: the ratio of the pool step's time to the plain
// loop's, and the memory manager's blocks taken per step once the lists have their room.
void BM_BulletPoolToPlainRatio(benchmark::State& state) {
  if (!SameWork(20)) {
    state.SkipWithError("the pool step and the plain loop do not do the same work");
    return;
  }
  PoolRoom pool;
  PlainLoop plain;
  constexpr int kSteps = 50;
  for (int s = 0; s < 5; ++s) pool.Step();  // the candidate lists grow to their size
  double step = 0, loop = 0;
  int64_t taken = 0, steps = 0;
  for (auto _ : state) {
    const int64_t blocks = MemoryManager::BlockCount();
    auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s) pool.Step();
    step += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    taken += std::max<int64_t>(0, MemoryManager::BlockCount() - blocks);
    steps += kSteps;
    start = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s) plain.Step();
    loop += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ratio"] = loop > 0 ? step / loop : 0;
  state.counters["blocks_per_step"] = steps > 0 ? double(taken) / double(steps) : 0;
}
BENCHMARK(BM_BulletPoolToPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
