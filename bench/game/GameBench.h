// What the game benchmarks that build a room by hand share: the runner with the game's compiled
// code bound and the objects up to a given index, and a count of the blocks taken through operator
// new in the program (the memory manager's blocks are counted by MemoryManager::BlockCount).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "code/Code_CompiledCode.h"
#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "code/Code_Log.h"
#include "content/Game_Objects.h"
#include "content/Game_Variables.h"
#include "function/Function_Frame.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "platform/MemoryManager.h"
#include "room/Room_Class.h"
#include "run/Run_Code.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

// Blocks taken through operator new since the program started.
int64_t GameBench_News();

// Binds the game's code and makes `room` the current room, with objects 0 to `lastObject`.
inline void GameBench_Start(CRoom& room, int32_t lastObject) {
  Run_SetLogSink([](const char*) {});
  Builtin_FreeTable();
  Builtin_RegisterAll();
  Object_InitTable();
  Variable_BuiltIn_Init();
  Variable_InitSlotNames(slot::kGlobalCount, slot::kInstanceCount);
  Variable_CreateGlobalObject(slot::kGlobalCount);
  Game_InitGlobals();
  CompiledCodeInfo info;
  FillCompiledCodeInfo(&info);
  Code_SetCompiledTable(info.codeTable, info.codeCount);
  Code_BindNames(&info);
  Run_SetLogSink(nullptr);
  Run_SetNewRoom(-1);
  Run_SetRoom(&room);
  while (Object_Count() <= lastObject) Object_Add();
}

// Makes the room `width` x `height` with view 0 showing all of it.
inline void GameBench_ViewWholeRoom(CRoom& room, int width, int height) {
  room.width = width;
  room.height = height;
  room.viewsEnabled = true;
  room.views[0].visible = true;
  room.views[0].wview = float(width);
  room.views[0].hview = float(height);
}

// A new instance of the object at (x, y) in the room, without its Create event.
inline CInstance* GameBench_Add(CRoom& room, int32_t object, float x, float y) {
  auto* i = new CInstance(x, y, Instance_NextId(), object, true);
  room.InsertActive(i);
  Instance_MapAdd(i);
  return i;
}

// Both steps in one run, `frames` frames of each in turn per iteration: the "ratio" counter is the
// game's step time over the plain loop's, "allocations_per_step" the heap blocks (operator new and
// the memory manager) the game's steps take.
template <typename GameStep, typename PlainStep>
void GameBench_Ratio(benchmark::State& state, int frames, GameStep&& game, PlainStep&& plain) {
  double step = 0, loop = 0;
  int64_t taken = 0, steps = 0;
  int frame = 0;
  for (auto _ : state) {
    const int64_t news = GameBench_News();
    const int64_t blocks = MemoryManager::BlockCount();
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) game(frame + f);
    step += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    taken += (GameBench_News() - news) + std::max<int64_t>(0, MemoryManager::BlockCount() - blocks);
    steps += frames;
    start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) plain(frame + f);
    loop += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frame += frames;
  }
  state.counters["ratio"] = loop > 0 ? step / loop : 0;
  state.counters["allocations_per_step"] = steps > 0 ? double(taken) / double(steps) : 0;
}
