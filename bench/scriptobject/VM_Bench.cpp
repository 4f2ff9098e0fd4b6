// The interpreter against plain baselines in the same run:
// - BM_InterpretedLoop / BM_LoopBaseline: 10^7 steps of a local add and compare against a C++ loop
//   of the same double arithmetic (target: at most 15);
// - BM_ScriptCall / BM_BuiltinCall: an empty bytecode script called from bytecode against an empty
//   builtin called by its id from bytecode, per call (target: at most 3); both runs report their
//   allocations per run of the code (target: 0 in the steady state);
// - BM_Collect / BM_MarkWalkBaseline: collecting 100,000 live objects against a walk that marks a
//   byte for each (target: at most 2).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BenchAllocations.h"
#include "Iospack_Assembler.h"
#include "Iospack_Game.h"
#include "base/Base_Flags.h"
#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "code/Code_Log.h"
#include "function/Function_Frame.h"
#include "object/Object_Base.h"
#include "object/Object_BuiltInVariables.h"
#include "object/Object_VariableNames.h"
#include "platform/MemoryManager.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "script/Script_Main.h"
#include "scriptobject/VM_Exec.h"
#include "scriptobject/VM_Main.h"
#include "variable/Variable_BuiltIn.h"

namespace {

const char* const kLoop = R"(
    pushi 0
    pop.v.i local.i
  loop:
    push.v local.i
    push.d 1
    add.d.v
    pop.v.v local.i
    push.v local.i
    push.d 10000000
    set.d.v lt
    bt loop
)";

// Calls something 1,000 times in a loop over a local.
std::string CallLoop(const char* call) {
  return std::string(R"(
    pushi 0
    pop.v.i local.n
  again:
)") + call +
         R"(
    popz.v
    push.v local.n
    push.d 1
    add.d.v
    pop.v.v local.n
    push.v local.n
    push.d 1000
    set.d.v lt
    bt again
)";
}

void EmptyBuiltin(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { result.kind = KIND_REAL; }

// The benchmark game: loaded once, as start-up loads it.
struct Game {
  std::vector<uint8_t> bytes;
  Game() {
    Code_SetCompiledCodeMode(false);  // a game whose code is bytecode
    Run_SetLogSink([](const char*) {});
    Builtin_RegisterAll();
    Builtin_Register("bench_empty", EmptyBuiltin, 0, 0);
    Variable_BuiltIn_Init();
    iospack::Game game;
    game.general.version = 15;
    iospack::AssemblyOptions options;
    for (int32_t i = 0; i < Variable_BuiltIn_Count(); ++i) options.builtinVariables.insert(Variable_BuiltIn_Name(i));
    iospack::AssembleEntry(game.code, "scr_empty", "exit\n", options);
    iospack::AssembleEntry(game.code, "loop", kLoop, options);
    iospack::AssembleEntry(game.code, "script_calls", CallLoop("call.i scr_empty 0"), options);
    iospack::AssembleEntry(game.code, "builtin_calls", CallLoop("call.i bench_empty 0"), options);
    game.scripts = {iospack::Script{"scr_empty", 0}};
    bytes = iospack::BuildGame(game);
    Run_UseImage(bytes.data(), bytes.size());
    Code_Load(Run_Image().data, Run_Image().length);
    Run_WalkChunks(Run_Image());
    Script_Prepare();
  }
};

Game& TheGame() {
  static Game game;
  return game;
}

void RunEntry(benchmark::State& state, int32_t index, int64_t itemsPerRun) {
  TheGame();
  CCode code(index, 0);
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = KIND_UNDEFINED;
  VM_ExecuteCode(&code, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);  // prepares, warms up
  const int64_t newsBefore = g_benchNews.load(), blocksBefore = MemoryManager::BlockCount();
  int64_t runs = 0;
  for (auto _ : state) {
    VM_ExecuteCode(&code, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);
    ++runs;
  }
  RValue_Free(&result);
  state.counters["allocs_per_run"] =
      double((g_benchNews.load() - newsBefore) + (MemoryManager::BlockCount() - blocksBefore)) /
      double(runs ? runs : 1);
  state.SetItemsProcessed(runs * itemsPerRun);
}

}  // namespace

static void BM_LoopBaseline(benchmark::State& state) {
  for (auto _ : state) {
    double i = 0;
    while (i < 10000000) {
      i = i + 1;
      benchmark::DoNotOptimize(i);
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000000);
}
BENCHMARK(BM_LoopBaseline)->Unit(benchmark::kMillisecond);

static void BM_InterpretedLoop(benchmark::State& state) { RunEntry(state, 1, 10000000); }
BENCHMARK(BM_InterpretedLoop)->Unit(benchmark::kMillisecond);

static void BM_ScriptCall(benchmark::State& state) { RunEntry(state, 2, 1000); }
BENCHMARK(BM_ScriptCall);

static void BM_BuiltinCall(benchmark::State& state) { RunEntry(state, 3, 1000); }
BENCHMARK(BM_BuiltinCall);

namespace {
constexpr int32_t kObjects = 100000;

// 100,000 objects held by an array in the global object's first slot.
std::vector<KxObjectBase*> MakeLiveObjects() {
  Flags_SetScriptObjectMode(true);
  ObjectTable_Init();
  if (!Run_GlobalObject) Variable_CreateGlobalObject(1);
  std::vector<KxObjectBase*> objects;
  RValue array;
  array.v64 = 0;
  array.flags = 0;
  array.kind = KIND_UNDEFINED;
  for (int32_t i = 0; i < kObjects; ++i) {
    KxObjectBase* o = VM_CreateObject(1);
    objects.push_back(o);
    RValue ref;
    ref.obj = o;
    ref.flags = 0;
    ref.kind = KIND_OBJECT;
    RValue_SetIndexed(&array, &ref, i);
  }
  RValue_Assign(Run_GlobalObject->GetSlot(0), &array);
  RValue_Free(&array);
  return objects;
}

std::vector<KxObjectBase*>& LiveObjects() {
  static std::vector<KxObjectBase*> objects = MakeLiveObjects();
  return objects;
}
}  // namespace

static void BM_MarkWalkBaseline(benchmark::State& state) {
  const std::vector<KxObjectBase*>& objects = LiveObjects();
  std::vector<uint8_t> marks;
  for (auto _ : state) {
    marks.assign(size_t(g_ObjectTable.capacity), 0);
    for (KxObjectBase* o : objects) marks[size_t(o->m_tableIndex)] = 1;
    benchmark::DoNotOptimize(marks.data());
  }
}
BENCHMARK(BM_MarkWalkBaseline)->Unit(benchmark::kMicrosecond);

static void BM_Collect(benchmark::State& state) {
  LiveObjects();
  for (auto _ : state) VM_CollectGarbage(nullptr);
}
BENCHMARK(BM_Collect)->Unit(benchmark::kMicrosecond);
