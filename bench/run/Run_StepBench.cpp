// DoAStep over 10,000 instances of 100 objects with empty Step Begin, Step, Step End and Alarm 0
// events, against a plain loop over the same instances that does what a step must do to each: note
// the previous position, advance the animation, count the alarm down, move by the speed, and call
// the four handlers through a function pointer, one walk of the room list per pass. The counter
// step_over_plain of the plain loop is the step's time over its own (when the step ran first).
#include <benchmark/benchmark.h>

#include <ctime>

#include "BenchRoom.h"
#include "code/Code_Entry.h"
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
    Run_SetNewRoom(-1);
    Run_SetRoom(&room);
    for (int o = 0; o < kObjects; ++o) {
      const int32_t index = Object_Add();
      for (auto [type, sub] : {std::pair{EVENT_STEP, 0}, {EVENT_STEP, 1}, {EVENT_STEP, 2}, {EVENT_ALARM, 0}}) {
        CEvent*& slot = Object_Data(index)->EventSlot(type, sub);
        slot = new CEvent();
        slot->SetCode(std::make_unique<CCode>(0, 0));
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

double g_stepSeconds = 0;  // processor time per DoAStep, from BM_DoAStep

// Sets every instance's alarm so that it fires in the coming frame (the benchmark's own work, not
// timed).
void SetAlarms(benchmark::State& state, CRoom& room) {
  state.PauseTiming();
  for (CInstance* i = room.active.first; i; i = i->m_next) i->i_timer[0] = 1;
  state.ResumeTiming();
}

void BM_DoAStep(benchmark::State& state) {
  Game game;
  double seconds = 0;
  for (auto _ : state) {
    // Every instance's alarm fires each frame: 4 handler calls per instance.
    SetAlarms(state, game.room);
    const std::clock_t start = std::clock();
    DoAStep();
    seconds += double(std::clock() - start) / CLOCKS_PER_SEC;
  }
  g_stepSeconds = seconds / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject * 4);
}
BENCHMARK(BM_DoAStep)->Unit(benchmark::kMillisecond);

void BM_PlainStep(benchmark::State& state) {
  Game game;
  PFUNC_PVL volatile fn = Empty;
  CInstance* const first = game.room.active.first;
  auto call = [&] {
    for (CInstance* i = first; i; i = i->m_next) fn(i, i);
  };
  double seconds = 0;
  for (auto _ : state) {
    SetAlarms(state, game.room);
    const std::clock_t start = std::clock();
    for (CInstance* i = first; i; i = i->m_next) {
      i->i_xprevious = i->i_x;
      i->i_yprevious = i->i_y;
      i->i_pathpositionprevious = i->i_pathposition;
      i->i_imageindex += i->i_imagespeed;
    }
    call();  // Step Begin
    for (CInstance* i = first; i; i = i->m_next)
      if (i->i_timer[0] > 0 && --i->i_timer[0] == 0) fn(i, i);
    call();  // Step
    for (CInstance* i = first; i; i = i->m_next) {
      i->i_x += i->i_hspeed;
      i->i_y += i->i_vspeed;
    }
    call();  // Step End
    seconds += double(std::clock() - start) / CLOCKS_PER_SEC;
  }
  if (g_stepSeconds > 0) state.counters["step_over_plain"] = g_stepSeconds / (seconds / double(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject * 4);
}
BENCHMARK(BM_PlainStep)->Unit(benchmark::kMillisecond);

}  // namespace
