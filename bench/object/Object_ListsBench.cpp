// Building the dispatch lists and collision pairs at room start for one parent chain of N objects
// (no handlers but one step and one collision handler at the top), against a plain walk over the N
// object records. The ratio BM_BuildListsParentChain / BM_WalkObjectsBaseline should stay about
// the same as N grows (linear in the objects); the reported complexity says the same.
#include <benchmark/benchmark.h>

#include "code/Code_Entry.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"

namespace {

void Handler(CInstance*, CInstance*) {}
const CodeTableEntry kTable[] = {{"pvl_Object_bench_Step_0", Handler}};

// A fresh object table: object k's parent is k - 1; the top has a step handler and a collision
// handler for the bottom object.
void MakeChain(int32_t n) {
  Object_FreeEventLists();
  Object_DeleteAll();
  Code_SetCompiledTable(kTable, 1);
  Object_InitTable();
  for (int32_t k = 0; k < n; ++k) Object_Data(Object_Add())->m_parentIndex = k - 1;
  Object_LinkParents();
  for (auto [type, sub] : {std::pair{EVENT_STEP, 0}, {EVENT_COLLISION, n - 1}}) {
    CEvent*& e = Object_Data(0)->EventSlot(type, sub);
    e = new CEvent();
    e->SetCode(std::make_unique<CCode>(0, 0));
  }
}

}  // namespace

static void BM_WalkObjectsBaseline(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  MakeChain(n);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += Object_Data(i)->m_parentIndex;
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_WalkObjectsBaseline)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

static void BM_BuildListsParentChain(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  MakeChain(n);
  for (auto _ : state) Object_BuildEventLists();
  state.SetComplexityN(n);
}
BENCHMARK(BM_BuildListsParentChain)->RangeMultiplier(4)->Range(256, 16384)->Complexity();
