// Slot reads and writes on 10,000 script objects of 64 slots each, against the same reads from one
// std::unordered_map<int, RValue> per object. The slot map's cost is the ratio
// BM_SlotMapGet / BM_UnorderedMapGetBaseline (target: at most 1). The "allocations" counter is the
// number of memory-manager blocks made during the timed loop (0 in the steady state).
#include <benchmark/benchmark.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "object/Object_Base.h"
#include "platform/MemoryManager.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kSlots = 64;
constexpr int kAccesses = 1 << 20;

// The same pseudo-random (object, slot) sequence for every benchmark.
struct Access {
  int32_t object;
  int32_t slot;
};
const std::vector<Access>& Accesses() {
  static const std::vector<Access> list = [] {
    std::vector<Access> v(kAccesses);
    std::mt19937 rng(42);
    for (Access& a : v) a = {int32_t(rng() % kObjects), int32_t(rng() % kSlots)};
    return v;
  }();
  return list;
}

// Objects filled with reals in every slot; flat or with slot maps.
std::vector<KxObjectBase*>& Objects(bool flat) {
  static std::vector<KxObjectBase*> maps, flats;
  std::vector<KxObjectBase*>& v = flat ? flats : maps;
  if (v.empty()) {
    for (int i = 0; i < kObjects; ++i) {
      KxObjectBase* o = KxObjectBase::Alloc(kSlots, KIND_UNSET, flat);
      for (int s = 0; s < kSlots; ++s) {
        RValue r = RValue_MakeReal(i + s);
        RValue_Assign(o->GetSlot(s), &r);
      }
      v.push_back(o);
    }
  }
  return v;
}

std::vector<std::unordered_map<int, RValue>>& Maps() {
  static std::vector<std::unordered_map<int, RValue>> maps = [] {
    std::vector<std::unordered_map<int, RValue>> m(kObjects);
    for (int i = 0; i < kObjects; ++i)
      for (int s = 0; s < kSlots; ++s) m[size_t(i)].emplace(s, RValue_MakeReal(i + s));
    return m;
  }();
  return maps;
}

template <typename Body>
void RunAccesses(benchmark::State& state, Body&& body) {
  const std::vector<Access>& accesses = Accesses();
  size_t k = 0;
  const int64_t blocksBefore = MemoryManager::BlockCount();
  for (auto _ : state) {
    body(accesses[k]);
    if (++k == accesses.size()) k = 0;
  }
  state.counters["allocations"] = double(MemoryManager::BlockCount() - blocksBefore);
}

}  // namespace

static void BM_UnorderedMapGetBaseline(benchmark::State& state) {
  auto& maps = Maps();
  double sum = 0;
  RunAccesses(state, [&](const Access& a) {
    sum += maps[size_t(a.object)].find(a.slot)->second.val;
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_UnorderedMapGetBaseline);

static void BM_SlotMapGet(benchmark::State& state) {
  auto& objects = Objects(false);
  double sum = 0;
  RunAccesses(state, [&](const Access& a) {
    sum += objects[size_t(a.object)]->GetSlot(a.slot)->val;
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_SlotMapGet);

static void BM_SlotMapGetThroughSlotRef(benchmark::State& state) {
  auto& objects = Objects(false);
  double sum = 0;
  RunAccesses(state, [&](const Access& a) {
    sum += objects[size_t(a.object)]->GetSlotRef(a.slot)->val;
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_SlotMapGetThroughSlotRef);

static void BM_SlotMapSet(benchmark::State& state) {
  auto& objects = Objects(false);
  RValue value = RValue_MakeReal(7);
  RunAccesses(state, [&](const Access& a) {
    RValue_Assign(objects[size_t(a.object)]->GetSlot(a.slot), &value);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_SlotMapSet);

static void BM_FlatSlotGet(benchmark::State& state) {
  auto& objects = Objects(true);
  double sum = 0;
  RunAccesses(state, [&](const Access& a) {
    sum += objects[size_t(a.object)]->GetSlot(a.slot)->val;
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_FlatSlotGet);
