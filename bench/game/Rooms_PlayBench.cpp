// Whole frames of the game as a player sees them: the packed game started as the program starts it,
// on the offscreen OpenGL context (Mesa's software rasteriser in CI), then one room after another
// entered through the game's own room change and played for a fixed number of frames with the pad's
// stick circling. Each benchmark reports the CPU time and the wall time of a frame ("frame_ms") in
// its room, with every draw reaching the rasteriser: the figure that the runner's drawing work moves.
// The argument is the window width (height at 16:9); the game starts once per process, at the first
// width asked for (a save from an earlier run keeps its window), so one run compares rooms at one
// size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Shell_Audio.h"
#include "Shell_GL.h"
#include "base/Base_CommandLine.h"
#include "base/RValue.h"
#include "buffer/Buffer_SaveArea.h"
#include "base/Base_Flags.h"
#include "code/Code_CompiledCode.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Log.h"
#include "content/Game_Objects.h"
#include "function/Function_Frame.h"
#include "object/Object_Room.h"
#include "room/Room_Main.h"
#include "run/Run_Form.h"
#include "run/Run_Code.h"
#include "run/Run_MainLoop.h"
#include "run/Run_StartUp.h"
#include "run/Run_State.h"
#include "services/Services_Install.h"

namespace {

constexpr int32_t kFrames = 120;

int64_t g_clock = 0;
int64_t Now() { return g_clock; }
void Wait(int64_t microseconds) { g_clock += microseconds; }

// Calls a built-in function of one number, as the game's code does.
void CallBuiltin(const char* name, double argument) {
  int32_t id = -1;
  if (!Builtin_FindId(name, &id)) return;
  RValue value = RValue_MakeReal(argument);
  RValue* arguments[] = {&value};
  RValue result{};
  result.kind = KIND_UNDEFINED;
  VM_CallBuiltin(nullptr, nullptr, result, 1, id, arguments);
  RValue_Free(&result);
}

// Starts the game once, with a save that chose a window `width` wide; false with the reason when it
// cannot start.
bool StartTheGame(int width, std::string* error) {
  static int started = 0;
  if (started != 0) return started > 0;
  started = -1;
  if (!Shell_GL_HasContext() && !Shell_GL_CreateContext(width, width * 9 / 16, true, error)) return false;
  const std::filesystem::path area = std::filesystem::temp_directory_path() / "quorrin-bench-save";
  setenv("XDG_DATA_HOME", area.c_str(), 1);
  Services_Install();
  Run_SetLogSink([](const char*) {});
  Run_SetCompiledCodeProvider(FillCompiledCodeInfo);
  Code_SetBuiltinRegistration(Builtin_RegisterAll);
  Mainloop_SetClock(Now, Wait);
  Shell_Audio_Install();
  const char* argv[] = {"quorrin", "-game", QUORRIN_GAME_IOS, "-headless"};
  if (!Engine_Start(4, argv)) {
    *error = "the engine did not start";
    return false;
  }
  // The player chose a window of this width in the options (a save already there is kept).
  const std::filesystem::path folder = std::filesystem::path(LoadSave_SaveDirectory()) / "asyncsavegroup";
  std::filesystem::create_directories(folder);
  if (!std::filesystem::exists(folder / "quorrinsave.sav"))
    std::ofstream(folder / "quorrinsave.sav", std::ios::binary)
        << "[options]\r\nwindow width=\"" << width << ".000000\"\r\nfullscreen=\"0.000000\"\r\n";
  if (!Run_StartUpStep()) {
    *error = "the game did not start";
    return false;
  }
  CommandLine_Headless = false;
  Error_ShowErrors = false;
  Mainloop_Process();
  CallBuiltin("random_set_seed", 1);
  started = 1;
  return true;
}

void BM_PlayRoom(benchmark::State& state, const char* room) {
  std::string error;
  if (!StartTheGame(int(state.range(0)), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int32_t index = Room_Find(room);
  if (index < 0) {
    state.SkipWithError("the game has no such room");
    return;
  }
  double wall = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CallBuiltin("room_goto", double(index));
    Mainloop_Process();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int32_t f = 0; f < kFrames && GameRunning; ++f) Mainloop_Process();
    wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frames += kFrames;
  }
  if (Run_RoomIndex != index) state.SkipWithError("the room was left while it played");
  state.counters["frame_ms"] = frames > 0 ? wall / double(frames) : 0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_PlayRoom, title, "room_title")->Arg(480)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PlayRoom, level, "room_goodlovin_ngp")->Arg(480)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PlayRoom, lit, "room_brain_exploration_1")->Arg(480)->Unit(benchmark::kMillisecond)->Iterations(2);
