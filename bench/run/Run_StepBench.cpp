// DoAStep over 10,000 instances of 100 objects with empty Step Begin, Step, Step End and Alarm 0
// events, against a plain loop making the same number of handler calls.
#include <benchmark/benchmark.h>

#include "BenchRoom.h"
#include "code/Code_Entry.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "run/Run_Step.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {

volatile int g_calls = 0;
void Empty(CInstance*, CInstance*) { g_calls = g_calls + 1; }
const CodeTableEntry kTable[] = {{"empty", Empty}};

constexpr int kObjects = 100, kPerObject = 100;

struct Game {
  CRoom room;
  Game() {
    Code_SetCompiledTable(kTable, 1);
    Object_InitTable();
    Variable_BuiltIn_Init();
    Variable_InitSlotNames(4, 16);
    Variable_CreateGlobalObject(16);
    Game_InitGlobals();
    NewRoom = -1;
    Run_Room = &room;
    for (int o = 0; o < kObjects; ++o) {
      const int32_t index = Object_Add();
      for (auto [type, sub] : {std::pair{EVENT_STEP, 0}, {EVENT_STEP, 1}, {EVENT_STEP, 2}, {EVENT_ALARM, 0}}) {
        CEvent*& slot = Object_Data(index)->EventSlot(type, sub);
        slot = new CEvent();
        slot->SetCode(new CCode(0, 0));
      }
      for (int n = 0; n < kPerObject; ++n) {
        auto* i = new CInstance(0, 0, Instance_NextId(), index, true);
        i->i_imagespeed = 0;
        room.InsertActive(i);
        Instance_MapAdd(i);
      }
    }
    Object_BuildEventLists();
  }
  ~Game() { Bench_EndRoom(room); }
};

void BM_DoAStep(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    // Every instance's alarm fires each frame: 4 handler calls per instance. Setting the alarms is
    // the benchmark's own work and is not timed.
    state.PauseTiming();
    for (CInstance* i = game.room.active.first; i; i = i->m_next) i->i_timer[0] = 1;
    state.ResumeTiming();
    DoAStep();
  }
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject * 4);
}
BENCHMARK(BM_DoAStep)->Unit(benchmark::kMillisecond);

void BM_PlainHandlerCalls(benchmark::State& state) {
  PFUNC_PVL volatile fn = Empty;
  for (auto _ : state) {
    for (int n = 0; n < kObjects * kPerObject * 4; ++n) fn(nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject * 4);
}
BENCHMARK(BM_PlainHandlerCalls)->Unit(benchmark::kMillisecond);

}  // namespace
