// An instance's variables in the two forms an object can keep them: the slot pages instances use
// (a page table and pages of 32 values) and the slot map the other script objects use (a Robin Hood
// map from slot number to a cell of the value pool, probed from the slot's home cell). Both hold the
// variables of the game's own shmup snake after its Create and ten steps, set in the same slots; the
// reads are those of the snake's body update (its six hot variables and the body length), then every
// variable it holds. The "ratio" counter is map time / page time, both timed in turn in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchRoom.h"
#include "GameBench.h"
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

struct Forms {
  CRoom room;
  CInstance* paged = nullptr;
  KxObjectBase* mapped = nullptr;
  std::vector<int32_t> all;  // every slot the snake holds, ascending

  Forms() {
    GameBench_Start(room, obj::obj_shmupsnake.value);
    paged = GameBench_Add(room, obj::obj_shmupsnake.value, 640, 360);
    Object_BuildEventLists();
    code::pvl_Object_obj_shmupsnake_Create_0(paged, paged);
    for (int f = 0; f < 10; ++f) code::pvl_Object_obj_shmupsnake_Step_1(paged, paged);
    mapped = KxObjectBase::Alloc(paged->m_slotCount, KIND_UNSET, false);
    paged->ForEachPagedOrMappedSlot([&](int32_t slot, RValue* value) {
      RValue_Assign(mapped->GetSlot(slot), value);
      all.push_back(slot);
    });
  }
  ~Forms() {
    KxObjectBase::Free(mapped);
    Bench_EndRoom(room);
  }
};

const int32_t kHot[] = {iv::queues_made.value, iv::bodylength.value, iv::body_x.value,    iv::body_y.value,
                        iv::prev_x.value,      iv::prev_y.value,     iv::stepdelay.value, iv::stun.value};

// Reads the slots' kinds (what every variable read looks at first) through GetSlot.
template <typename Object>
uint32_t Read(Object* o, const int32_t* slots, size_t count) {
  uint32_t kinds = 0;
  for (size_t k = 0; k < count; ++k) kinds += o->GetSlot(slots[k])->kind;
  return kinds;
}

void Run(benchmark::State& state, const int32_t* slots, size_t count) {
  Forms forms;
  if (!slots) {
    slots = forms.all.data();
    count = forms.all.size();
  }
  constexpr int kRounds = 2000;
  double map = 0, pages = 0;
  int64_t reads = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) benchmark::DoNotOptimize(Read(forms.paged, slots, count));
    pages += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) benchmark::DoNotOptimize(Read(forms.mapped, slots, count));
    map += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reads += int64_t(kRounds) * int64_t(count);
  }
  state.counters["pages_ns"] = reads > 0 ? pages * 1e9 / double(reads) : 0;
  state.counters["map_ns"] = reads > 0 ? map * 1e9 / double(reads) : 0;
  state.counters["ratio"] = pages > 0 ? map / pages : 0;
  state.counters["slots"] = double(count);
}

void BM_SnakeHotSlotsMapToPages(benchmark::State& state) { Run(state, kHot, sizeof kHot / sizeof kHot[0]); }
BENCHMARK(BM_SnakeHotSlotsMapToPages)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SnakeEverySlotMapToPages(benchmark::State& state) { Run(state, nullptr, 0); }
BENCHMARK(BM_SnakeEverySlotMapToPages)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
