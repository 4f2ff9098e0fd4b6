// The collision pass with the collision tree on, and mass destruction.
//
// BM_CollisionPass/N moves N instances one step each (at a constant density, so the touching pairs
// grow with N) and runs the pass; BM_MoveBaseline/N runs the same moves over plain doubles. Growth
// should be near n log n up to 100,000: each decade's time at most 13 times the one before. The
// counter us_per_instance is the frame's processor time over N, and growth_per_decade that time
// over the one at N/10 in the same run (when that was measured). The counter allocs_per_frame
// counts every allocation (operator new and the memory manager) in the timed frames and must be 0
// in the steady state. The counter tree_levels is the tree's height after the timed frames: each
// move takes the instance out and puts it back, choosing one branch per level above the leaves,
// so the part of the growth that n log n allows is ten times the ratio of those levels.
// BM_DestroyAll/N destroys N instances in one frame and removes them (the removal rebuilds the
// tree); /10000 should cost about ten times /1000, not a hundred.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <new>
#include <vector>

#include "BenchAllocations.h"
#include "code/Code_Entry.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "option/Option_Main.h"
#include "platform/MemoryManager.h"
#include "room/Collision_Pass.h"
#include "room/Collision_Tree.h"
#include "room/Room_Class.h"
#include "room/Room_Command.h"
#include "room/Room_Main.h"
#include "variable/Variable_Main.h"

namespace {

int64_t g_events = 0;

void Touched(CInstance*, CInstance*) { ++g_events; }
const CodeTableEntry kTable[] = {{"pvl_Object_bench_Collision_0", Touched}};

bool Box(int32_t index, SpriteInfo* out) {
  if (index != 0) return false;
  *out = SpriteInfo{0, 0, 15, 15, 16, 16, 8, 8, 1, false, 0, "spr_box"};
  return true;
}

// One object with a Collision event for itself, a current room and the tree on.
struct World {
  CRoom room;
  int32_t object = 0;
  World() {
    Code_SetCompiledTable(kTable, 1);
    Object_InitTable();
    Variable_InitSlotNames(1, 1);
    object = Object_Add();
    Object_Data(object)->m_spriteIndex = 0;
    CEvent*& e = Object_Data(object)->EventSlot(EVENT_COLLISION, object);
    e = new CEvent();
    e->SetCode(std::make_unique<CCode>(0, 0));
    Object_BuildEventLists();
    g_SpriteHooks.get = Box;
    g_GameOptions.collisionTree = true;
    Room_Init();
    Run_SetRoom(&room);
  }
};
World& TheWorld() {
  static World world;
  return world;
}

struct Mover {
  CInstance* instance;
  float dx, dy;
};

// n instances on a square whose side grows with sqrt(n): about one neighbour each.
std::vector<Mover> Populate(int64_t n, float* side) {
  World& w = TheWorld();
  *side = float(std::sqrt(double(n)) * 48.0);
  std::vector<Mover> movers;
  srand(1);
  for (int64_t k = 0; k < n; ++k) {
    const float x = float(rand() % int(*side)), y = float(rand() % int(*side));
    movers.push_back({w.room.CreateInstance(x, y, w.object), float(rand() % 5 - 2), float(rand() % 5 - 2)});
  }
  return movers;
}

void Step(std::vector<Mover>& movers, float side) {
  for (Mover& m : movers) {
    float x = m.instance->i_x + m.dx, y = m.instance->i_y + m.dy;
    if (x < 0 || x > side) m.dx = -m.dx;
    if (y < 0 || y > side) m.dy = -m.dy;
    m.instance->SetPosition(x, y);
  }
}

void Clear() {
  World& w = TheWorld();
  for (CInstance* i = w.room.active.first; i; i = i->m_next) Command_InstanceDestroy(i);
  w.room.RemoveMarked();
}

int64_t Allocations() { return g_benchNews.load() + MemoryManager::BlockCount(); }

}  // namespace

static void BM_MoveBaseline(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<double> xs(size_t(n), 1.0), dx(size_t(n), 0.5);
  for (auto _ : state) {
    for (size_t k = 0; k < xs.size(); ++k) xs[k] += dx[k];
    benchmark::DoNotOptimize(xs.data());
  }
}
BENCHMARK(BM_MoveBaseline)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(100000);

static void BM_CollisionPass(benchmark::State& state) {
  float side = 0;
  std::vector<Mover> movers = Populate(state.range(0), &side);
  // Warm up: the pool, the pair array and the lists reach their steady size.
  for (int k = 0; k < 20; ++k) {
    Step(movers, side);
    HandleCollision();
  }
  const int64_t before = Allocations();
  int64_t frames = 0;
  g_events = 0;
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    Step(movers, side);
    HandleCollision();
    ++frames;
  }
  // Processor time, which a busy machine disturbs less than the wall clock.
  const double frameUs = double(std::clock() - start) * 1e6 / CLOCKS_PER_SEC / double(frames);
  // (Counted before the bookkeeping below, which allocates.)
  const int64_t allocations = Allocations() - before;
  // The frame times by N of this run, for the growth against the decade below.
  static std::map<int64_t, double> frameTimes;
  frameTimes[state.range(0)] = frameUs;
  state.counters["us_per_instance"] = frameUs / double(state.range(0));
  if (auto below = frameTimes.find(state.range(0) / 10); below != frameTimes.end())
    state.counters["growth_per_decade"] = frameUs / below->second;
  state.counters["allocs_per_frame"] = double(allocations) / double(frames);
  state.counters["events_per_frame"] = double(g_events) / double(frames);
  if (const RTree* tree = Collision_Tree(); tree && tree->Root())
    state.counters["tree_levels"] = tree->Root()->level + 1;
  Clear();
}
BENCHMARK(BM_CollisionPass)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void BM_DestroyAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    float side = 0;
    Populate(state.range(0), &side);
    HandleCollision();
    state.ResumeTiming();
    Clear();
  }
}
BENCHMARK(BM_DestroyAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
