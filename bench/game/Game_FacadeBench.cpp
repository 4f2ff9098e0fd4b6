// The frame of a room of 1,000 idle game instances whose Step events are written through the game
// facade (a context that is the stack frame, an empty body), against the same frame with the
// handlers written directly against the runner (the stack frame kept by hand). The "ratio" counter
// is facade frame time / direct frame time (target: at most 1.3).
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRoom.h"
#include "code/Code_Entry.h"
#include "facade/Game_Facade.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "run/Run_Step.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {

// An idle Step through the facade.
void FacadeStep(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

// The same Step against the runner: the stack frame kept by hand.
void DirectStep(CInstance*, CInstance*) {
  StackTraceFrame frame{Game_StackTop, "DirectStep", 0};
  Game_StackTop = &frame;
  benchmark::ClobberMemory();
  Game_StackTop = frame.previous;
}

const CodeTableEntry kTable[] = {{"FacadeStep", FacadeStep}, {"DirectStep", DirectStep}};

constexpr int kInstances = 1000;

// A room of 1,000 instances of one object whose Step runs code entry `code`.
struct Room {
  CRoom room;
  explicit Room(int32_t code) {
    Code_SetCompiledTable(kTable, 2);
    Object_InitTable();
    Variable_BuiltIn_Init();
    Variable_InitSlotNames(4, 16);
    Variable_CreateGlobalObject(16);
    Game_InitGlobals();
    Run_SetNewRoom(-1);
    Run_SetRoom(&room);
    const int32_t index = Object_Add();
    CEvent*& slot = Object_Data(index)->EventSlot(EVENT_STEP, 0);
    slot = new CEvent();
    slot->SetCode(std::make_unique<CCode>(code, 0));
    for (int n = 0; n < kInstances; ++n) {
      auto* i = new CInstance(float(n), 0, Instance_NextId(), index, true);
      i->i_imagespeed = 0;
      room.InsertActive(i);
      Instance_MapAdd(i);
    }
    Object_BuildEventLists();
  }
  ~Room() { Bench_EndRoom(room); }
};

void BM_FrameFacadeSteps(benchmark::State& state) {
  Room room(0);
  for (auto _ : state) DoAStep();
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_FrameFacadeSteps)->Unit(benchmark::kMicrosecond);

void BM_FrameDirectSteps(benchmark::State& state) {
  Room room(1);
  for (auto _ : state) DoAStep();
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_FrameDirectSteps)->Unit(benchmark::kMicrosecond);

// Both rooms in one run, frames alternating in batches: the ratio of the facade's frame time to the
// direct frame time.
double FramesSeconds(int32_t code, int frames) {
  Room room(code);
  DoAStep();  // warm
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) DoAStep();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FacadeToDirectRatio(benchmark::State& state) {
  double facade = 0, direct = 0;
  for (auto _ : state) {
    facade += FramesSeconds(0, 200);
    direct += FramesSeconds(1, 200);
  }
  state.counters["ratio"] = direct > 0 ? facade / direct : 0;
}
BENCHMARK(BM_FacadeToDirectRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
