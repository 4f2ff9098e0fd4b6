// Event dispatch against a direct call of the same handler. The dispatch cost is the ratio
// BM_PerformEventDepth0 (own handler) or BM_PerformEventDepth3 (handler three parents up) over
// BM_DirectHandlerCallBaseline (target: at most 4).
#include <benchmark/benchmark.h>

#include "code/Code_Entry.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {

int64_t g_calls = 0;
void Handler(CInstance* self, CInstance*) {
  g_calls += self ? 1 : 2;
  benchmark::ClobberMemory();
}

const CodeTableEntry kTable[] = {{"pvl_Object_bench_Step_0", Handler}};

// Objects 0 <- 1 <- 2 <- 3 (3's parent is 2 ...); the step handler sits on object 0; object 4 has
// its own handler. One instance of object 3 and one of object 4.
struct Game {
  CInstance* deep = nullptr;
  CInstance* own = nullptr;
  Game() {
    Code_SetCompiledTable(kTable, 1);
    Object_InitTable();
    Variable_InitSlotNames(1, 1);
    for (int i = 0; i < 5; ++i) {
      const int32_t o = Object_Add();
      Object_Data(o)->m_parentIndex = (i > 0 && i < 4) ? i - 1 : -1;
    }
    Object_LinkParents();
    for (int32_t o : {0, 4}) {
      CEvent*& e = Object_Data(o)->EventSlot(EVENT_STEP, 0);
      e = new CEvent();
      e->SetCode(std::make_unique<CCode>(0, 0));
    }
    deep = new CInstance(0, 0, 100001, 3, true);
    own = new CInstance(0, 0, 100002, 4, true);
  }
};
Game& TheGame() {
  static Game game;
  return game;
}

}  // namespace

static void BM_DirectHandlerCallBaseline(benchmark::State& state) {
  CInstance* self = TheGame().own;
  PFUNC_PVL volatile fn = Handler;
  for (auto _ : state) fn(self, self);
}
BENCHMARK(BM_DirectHandlerCallBaseline);

static void BM_PerformEventDepth0(benchmark::State& state) {
  CInstance* self = TheGame().own;
  for (auto _ : state) PerformEvent(self, self, 4, EVENT_STEP, 0);
}
BENCHMARK(BM_PerformEventDepth0);

static void BM_PerformEventDepth3(benchmark::State& state) {
  CInstance* self = TheGame().deep;
  for (auto _ : state) PerformEvent(self, self, 3, EVENT_STEP, 0);
}
BENCHMARK(BM_PerformEventDepth3);
