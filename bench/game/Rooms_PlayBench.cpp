// Whole frames of the game as a player sees them: the packed game started as the program starts it,
// on the offscreen OpenGL context (Mesa's software rasteriser in CI), then one room after another
// entered through the game's own room change and played for a fixed number of frames. A frame is
// what the program's frame is: the step (logic and the room's draw), then the swap it asked for,
// waited for until the rasteriser has finished it (glFinish), so every draw of the frame is paid in
// it. The argument is the window width (height at 16:9); the game starts once per process, at the
// first width asked for, on a fresh save area of its own that chose that window, so one run
// compares rooms at one size.
//
// BM_PlayRoom reports the CPU time and the wall time of a frame ("frame_ms") in three rooms, each
// entered from the title room, where the game's start leads before any other room.
// BM_RoomTable plays every room of the room order and prints a table: per room, the median and the
// 99th-percentile frame, in wall time and in the process's CPU time (the rasteriser's threads
// included); then the slowest ten rooms by that CPU figure played again with the profiler on, their
// frame split by its markers into logic (the step less the room's draw), draw (the DrawRoom marker)
// and present (the swap and the wait for it, timed as the End_Frame marker). bench/room-frame-table
// runs it at both window sizes. QUORRIN_TABLE_ROOMS limits the table to the rooms it names (the
// rooms before them in the order are passed through, one uncounted frame each);
// QUORRIN_TABLE_FRAMES prints every frame of the rooms it names (wall and CPU time, the step's CPU
// time, page faults and blocks taken through operator new), to find the frames that set the p99.
// QUORRIN_TABLE_SHOTS names a folder that gets each room's last frame as the window shows it,
// <room>.png (that frame's time includes reading it back).
// BM_LeavingTheTitle walks the title room as a player does to a screen whose confirm leaves the room
// (the new-game menu's tutorial, the first chapter map's first level) and plays, per round, that
// screen's frames before the confirm beside the frames from the confirm to the next room, which the
// radial-blur transition covers; bench/transition-cost runs it per window width and route.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdlib.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameBench.h"
#include "Shell_Audio.h"
#include "Shell_GL.h"
#include "base/Base_CommandLine.h"
#include "base/RValue.h"
#include "buffer/Buffer_SaveArea.h"
#include "base/Base_Flags.h"
#include "base/Base_RunState.h"
#include "code/Code_CompiledCode.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_General.h"
#include "code/Code_Log.h"
#include "code/Code_Profiler.h"
#include "content/Game_Objects.h"
#include "function/Function_Frame.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_PNGWrite.h"
#include "io/IO_View.h"
#include "object/Object_Room.h"
#include "object/Object_VariableNames.h"
#include "platform/MemoryManager.h"
#include "room/Room_Main.h"
#include "run/Run_Form.h"
#include "run/Run_Code.h"
#include "run/Run_MainLoop.h"
#include "run/Run_StartUp.h"
#include "run/Run_State.h"
#include "services/Services_Install.h"
#include "variable/Variable_Main.h"

namespace {

constexpr int32_t kFrames = 120;
// The table's frames per room (QUORRIN_TABLE_LENGTH, when it gives a positive number, plays each
// room longer), and how many of its slowest rooms are played again with the profiler.
constexpr int32_t kTableFrames = 120;
constexpr size_t kSplitRooms = 10;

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

// Starts the game once, on a fresh save area that chose a window `width` wide; false with the
// reason when it cannot start.
bool StartTheGame(int width, std::string* error) {
  static int started = 0;
  if (started != 0) return started > 0;
  started = -1;
  if (!Shell_GL_HasContext() && !Shell_GL_CreateContext(width, width * 9 / 16, true, error)) return false;
  // A save area of this process's own: two runs side by side never read or wipe each other's.
  static const std::filesystem::path area =
      std::filesystem::temp_directory_path() /
      ("quorrin-bench-save-" + std::to_string(width) + "-" + std::to_string(getpid()));
  std::error_code ignored;
  std::filesystem::remove_all(area, ignored);
  std::atexit([] {
    std::error_code error;
    std::filesystem::remove_all(area, error);
  });
  setenv("XDG_DATA_HOME", area.c_str(), 1);
  Services_Install();
  Run_SetLogSink([](const char*) {});
  Run_SetCompiledCodeProvider(FillCompiledCodeInfo);
  Code_SetBuiltinRegistration(Builtin_RegisterAll);
  Mainloop_SetClock(Now, Wait);
  Shell_Audio_Install();
  // The window takes the size the game asks for (the options' width), as the program's window
  // does: the engine's start sizes it to the first room, the saved options then to their width, and
  // the frame is drawn, presented and read at the size of the window's drawable.
  GRPlatformWindowLink window;
  window.setSize = [](int32_t width, int32_t height) {
    if (const GRWindowLink& link = GR_Window_Link(); link.setWindowSize) link.setWindowSize(width, height);
    int drawnWidth = 0, drawnHeight = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &drawnWidth, &drawnHeight);
    GR_Window_Report_Size(drawnWidth, drawnHeight);
    GR_Set_Backbuffer_Size(drawnWidth, drawnHeight);
  };
  GR_Window_Install_Platform(window);
  // QUORRIN_TABLE_GAME plays another packed game (a variant of the same content, with its level files
  // beside it) in place of the build's own.
  const char* game = std::getenv("QUORRIN_TABLE_GAME");
  const char* argv[] = {"quorrin", "-game", game && *game ? game : QUORRIN_GAME_IOS, "-headless"};
  if (!Engine_Start(4, argv)) {
    *error = "the engine did not start";
    return false;
  }
  // The player chose a window of this width in the options.
  const std::filesystem::path folder = std::filesystem::path(LoadSave_SaveDirectory()) / "asyncsavegroup";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "quorrinsave.sav", std::ios::binary)
      << "[options]\r\nwindow width=\"" << width << ".000000\"\r\nfullscreen=\"0.000000\"\r\n";
  if (!Run_StartUpStep()) {
    *error = "the game did not start";
    return false;
  }
  CommandLine_SetHeadless(false);
  Error_SetShowErrors(false);
  Mainloop_Process();
  if (GR_Window_Get_Width() != width || GR_Window_Get_Height() != width * 9 / 16) {
    *error = "the window is " + std::to_string(GR_Window_Get_Width()) + " x " + std::to_string(GR_Window_Get_Height()) +
             ", not the size the options asked for";
    return false;
  }
  CallBuiltin("random_set_seed", 1);
  started = 1;
  return true;
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The swap the step asked for, waited for until the rasteriser has drawn the whole frame.
void Present() {
  if (PresentRequested) Shell_GL_Swap();
  Run_SetPresentRequested(false);
  g_GL.Finish();
}

// The process's minor and major page faults so far.
int64_t PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return int64_t{usage.ru_minflt} + int64_t{usage.ru_majflt};
}

struct FrameTime {
  double wall, cpu, step;  // step: the CPU time of the step alone, before the present
  int64_t faults, news;
  uint32_t flushes;  // the vertex batch's flushes of a batch in use during the frame
};

// One frame as the program plays it: the step, then the present.
// The frame the step drew into the window's back buffer, before its swap, as a PNG file.
void SaveShot(const std::string& path) {
  int32_t width = GR_Window_Get_Width(), height = GR_Window_Get_Height();
  uint8_t* pixels = GR_Screen_Read_Pixels(0, 0, 0, 0, &width, &height);
  if (!pixels) return;
  std::vector<uint8_t> png;
  if (PNG_Encode(pixels, width, height, &png))
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  MEM_FREE(pixels);
}

FrameTime PlayFrame(const std::string& shot = "") {
  const int64_t faults = PageFaults(), news = GameBench_News();
  GR_Batch_ResetFlushes();
  const double wall = WallMs(), cpu = CpuMs();
  Mainloop_Process();
  const double stepped = CpuMs();
  if (!shot.empty()) SaveShot(shot);
  Present();
  const double wallEnd = WallMs(), cpuEnd = CpuMs();
  return {wallEnd - wall,          cpuEnd - cpu,      stepped - cpu, PageFaults() - faults,
          GameBench_News() - news, GR_Batch_Flushes()};
}

// Enters a room through the game's room change (that frame is not counted).
bool EnterRoom(int32_t index) {
  CallBuiltin("room_goto", double(index));
  Mainloop_Process();
  Present();
  return GameRunning && Run_RoomIndex == index;
}

// Plays the game's start on to the title room, as a player meets it before any other room: the
// title's creation code sets up what every room after it reads (the step length the levels move
// by). False when the start does not get there.
bool ReachTheTitle() {
  const int32_t title = Room_Find("room_intro");
  for (int32_t f = 0; f < 2400 && GameRunning && Run_RoomIndex != title; ++f) PlayFrame();
  if (!GameRunning || Run_RoomIndex != title) return false;
  PlayFrame();  // the title's first step
  return true;
}

// The game started at the window width the benchmark's argument gives, once a process, and played on
// to the title room; false, with the benchmark skipped and the reason, when it cannot be.
bool StartedAtTheTitle(benchmark::State& state) {
  std::string error;
  if (!StartTheGame(int(state.range(0)), &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  static const bool titled = ReachTheTitle();
  if (!titled) state.SkipWithError("the game's start did not reach the title room");
  return titled;
}

void BM_PlayRoom(benchmark::State& state, const char* room) {
  if (!StartedAtTheTitle(state)) return;
  const int32_t index = Room_Find(room);
  if (index < 0) {
    state.SkipWithError("the game has no such room");
    return;
  }
  double wall = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EnterRoom(index);
    state.ResumeTiming();
    for (int32_t f = 0; f < kFrames && GameRunning; ++f) wall += PlayFrame().wall;
    frames += kFrames;
  }
  if (Run_RoomIndex != index) state.SkipWithError("the room was left while it played");
  state.counters["frame_ms"] = frames > 0 ? wall / double(frames) : 0;
}

// The value below which `share` of the sorted values lie (nearest rank).
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t rank = size_t(std::ceil(share * double(values.size())));
  rank = std::clamp<size_t>(rank, 1, values.size());
  return values[rank - 1];
}

struct RoomRow {
  std::string room;
  int32_t index = -1;
  int32_t frames = 0;
  std::string left;  // the room the game went on to before the frames were played, if it did
  double wallP50 = 0, wallP99 = 0, cpuP50 = 0, cpuP99 = 0;
  double logic = 0, draw = 0, present = 0, profiled = 0;  // mean ms a frame, profiled run
  double rssMb = 0;                                       // resident after the frames
};

// The process's resident memory in MB (VmRSS), 0 where it cannot be read.
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// The rooms an environment variable names (separated by spaces or commas) as " a b ", or "" when it
// names none.
std::string NamedRooms(const char* variable) {
  const char* given = std::getenv(variable);
  if (!given || !*given) return "";
  std::string rooms = " ";
  for (const char* p = given; *p; ++p) rooms += *p == ',' ? ' ' : *p;
  return rooms + " ";
}

bool Named(const std::string& rooms, const std::string& room) {
  return rooms.find(" " + room + " ") != std::string::npos;
}

int32_t TableFrames() {
  const char* given = std::getenv("QUORRIN_TABLE_LENGTH");
  const long frames = given ? std::strtol(given, nullptr, 10) : 0;
  return frames > 0 && frames <= 100000 ? int32_t(frames) : kTableFrames;
}

// Plays the room's frames while the game stays in it; a room that QUORRIN_TABLE_FRAMES names has
// each of its frames printed.
void PlayRoomFrames(RoomRow& row) {
  std::vector<double> wall, cpu;
  if (!EnterRoom(row.index)) {
    row.left = GameRunning ? Room_GetName(Run_RoomIndex) : "(game ended)";
    return;
  }
  const bool dump = Named(NamedRooms("QUORRIN_TABLE_FRAMES"), row.room);
  if (dump)
    std::printf("frames of %s (ms; cpu: the process; step: its cpu before the present; faults; news; flushes)\n",
                row.room.c_str());
  const char* shots = std::getenv("QUORRIN_TABLE_SHOTS");
  for (int32_t f = 0, n = TableFrames(); f < n && GameRunning && Run_RoomIndex == row.index; ++f) {
    const bool last = f == n - 1 && shots && *shots;
    const FrameTime t = PlayFrame(last ? std::string(shots) + "/" + row.room + ".png" : std::string());
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
    if (dump)
      std::printf("  frame %3d wall %7.2f cpu %7.2f step %7.2f faults %6lld news %6lld flushes %5u\n", f, t.wall, t.cpu,
                  t.step, static_cast<long long>(t.faults), static_cast<long long>(t.news), t.flushes);
  }
  if (dump) std::fflush(stdout);
  if (!GameRunning)
    row.left = "(game ended)";
  else if (Run_RoomIndex != row.index)
    row.left = Room_GetName(Run_RoomIndex);
  row.frames = int32_t(wall.size());
  row.wallP50 = Percentile(wall, 0.5);
  row.wallP99 = Percentile(wall, 0.99);
  row.cpuP50 = Percentile(cpu, 0.5);
  row.cpuP99 = Percentile(cpu, 0.99);
  row.rssMb = ResidentMb();
}

// The time of every node of one marker, in ms.
double MarkerMs(uint32_t marker) {
  double us = 0;
  for (const ProfilerNode& node : Profiler::Nodes())
    if (node.key == ((uint32_t(kProfileMarker) << 28) | marker)) us += double(node.time);
  return us * 1e-3;
}

// The room played again with the profiler sampling: the mean frame split by the markers.
void SplitRoomFrames(RoomRow& row) {
  if (!EnterRoom(row.index)) return;
  Profiler::Init(nullptr, 0);
  Profiler::SetEnabled(true);
  int32_t frames = 0;
  for (const int32_t n = TableFrames(); frames < n && GameRunning && Run_RoomIndex == row.index; ++frames) {
    Profiler::FrameBegin();
    Mainloop_Process();
    Profiler::Push(kProfileMarker, kMarkerEndFrame);
    Present();
    Profiler::Pop();
    Profiler::FrameEnd();
  }
  if (frames > 0) {
    const double draw = MarkerMs(kMarkerDrawRoom), present = MarkerMs(kMarkerEndFrame);
    // The data's second word: the frames' total time, the profiler's own taken out.
    const std::vector<uint8_t> data = Profiler::DataBytes();
    float total = 0;
    if (data.size() >= 8) std::memcpy(&total, data.data() + 4, sizeof total);
    row.profiled = double(total) / frames;
    row.draw = draw / frames;
    row.present = present / frames;
    row.logic = std::max(0.0, row.profiled - row.draw - row.present);
  }
  Profiler::Shutdown();
}

// Every room of the room order, and the slowest ten split; the table goes to standard output.
void BM_RoomTable(benchmark::State& state) {
  const int width = int(state.range(0));
  std::string error;
  if (!StartTheGame(width, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ErrorReportCapture capture;
  Error_SetCapture(&capture);
  std::vector<RoomRow> rows;
  for (auto _ : state) {
    rows.clear();
    // With rooms named, the rooms of the order before the last of them are still entered, each for
    // its entering frame and uncounted, so that a named room meets what the rooms before it set up
    // (the front end's persistent objects and globals), as it does in the whole table.
    const std::string only = NamedRooms("QUORRIN_TABLE_ROOMS");
    const std::vector<int32_t>& order = g_General.roomOrder;
    size_t end = order.size();
    if (!only.empty()) {
      end = 0;
      for (size_t k = 0; k < order.size(); ++k)
        if (Room_GetName(order[k]) && Named(only, Room_GetName(order[k]))) end = k + 1;
    }
    for (size_t k = 0; k < end && GameRunning; ++k) {
      RoomRow row;
      row.index = order[k];
      row.room = Room_GetName(row.index) ? Room_GetName(row.index) : "?";
      if (!only.empty() && !Named(only, row.room)) {
        EnterRoom(row.index);
        continue;
      }
      PlayRoomFrames(row);
      rows.push_back(row);
    }
    std::vector<RoomRow*> slowest;
    for (RoomRow& row : rows)
      if (row.frames > 0) slowest.push_back(&row);
    std::sort(slowest.begin(), slowest.end(), [](const RoomRow* a, const RoomRow* b) { return a->cpuP99 > b->cpuP99; });
    if (slowest.size() > kSplitRooms) slowest.resize(kSplitRooms);
    for (RoomRow* row : slowest)
      if (GameRunning) SplitRoomFrames(*row);

    std::printf("room table at %dx%d, %d frames a room (ms a frame; cpu: the process, every thread)\n", width,
                width * 9 / 16, TableFrames());
    std::printf("%-36s %6s %8s %8s %8s %8s %7s  %s\n", "room", "frames", "wall_p50", "wall_p99", "cpu_p50", "cpu_p99",
                "rss_mb", "left for");
    for (const RoomRow& row : rows)
      std::printf("%-36s %6d %8.2f %8.2f %8.2f %8.2f %7.0f  %s\n", row.room.c_str(), row.frames, row.wallP50,
                  row.wallP99, row.cpuP50, row.cpuP99, row.rssMb, row.left.c_str());
    std::printf("slowest %zu by cpu_p99, split by the profiler's markers (mean ms a frame)\n", slowest.size());
    std::printf("%-36s %8s %8s %8s %8s %8s\n", "room", "cpu_p99", "frame", "logic", "draw", "present");
    for (const RoomRow* row : slowest)
      std::printf("%-36s %8.2f %8.2f %8.2f %8.2f %8.2f\n", row->room.c_str(), row->cpuP99, row->profiled, row->logic,
                  row->draw, row->present);
    if (!capture.messages.empty())
      std::printf("runtime errors: %zu, the first: %s\n", capture.messages.size(), capture.messages.front().c_str());
    std::fflush(stdout);
  }
  Error_SetCapture(nullptr);
  double worst = 0;
  for (const RoomRow& row : rows) worst = std::max(worst, row.cpuP99);
  state.counters["rooms"] = double(rows.size());
  state.counters["worst_cpu_p99_ms"] = worst;
}

// ---- A confirm that leaves the title room, and the transition it plays ----

// The first instance of the object in the room, null when there is none.
CInstance* FirstOf(const char* object) {
  const int32_t index = Object_Find(object);
  if (!Run_Room || index < 0) return nullptr;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next)
    if (i->IsEligible() && i->i_objindex == index) return i;
  return nullptr;
}

// An instance variable read as a real, 0 for none; as a text, "" for none.
RValue ReadSlot(CInstance* instance, const char* name) {
  RValue out{};
  out.kind = KIND_UNDEFINED;
  const int32_t slot = Variable_FindInstanceSlot(name);
  if (instance && slot >= 0) RValue_GetArrayElement(&out, instance->GetSlot(slot), ARRAY_INDEX_NONE);
  return out;
}
double RealOf(CInstance* instance, const char* name) {
  RValue v = ReadSlot(instance, name);
  const double real = v.Kind() == KIND_UNDEFINED ? 0 : RValue_ToReal(&v);
  RValue_Free(&v);
  return real;
}
std::string TextOf(CInstance* instance, const char* name) {
  RValue v = ReadSlot(instance, name);
  const char* text = v.Kind() == KIND_STRING ? RValue_StringText(&v) : nullptr;
  std::string out = text ? text : "";
  RValue_Free(&v);
  return out;
}
void SetGlobal(const char* name, double value) {
  RValue v = RValue_MakeReal(value);
  Variable_SetGlobal(VARIABLE_USER_BASE + Variable_FindGlobalSlot(name), ARRAY_INDEX_NONE, &v);
}

// Plays frames until the condition holds, at most `frames` of them.
template <typename Condition>
bool PlayUntil(Condition&& holds, int32_t frames) {
  for (int32_t f = 0; f < frames && GameRunning; ++f) {
    if (holds()) return true;
    PlayFrame();
  }
  return holds();
}

constexpr int32_t kKeyEnter = 13, kKeyDown = 40;

// A key pressed for one frame, then released for `after` frames.
void Tap(int32_t key, int32_t after = 1) {
  IO_View_KeyDown(key);
  PlayFrame();
  IO_View_KeyUp(key);
  for (int32_t f = 0; f < after; ++f) PlayFrame();
}

// The screen a route confirms on: the new-game menu's tutorial item, or the first chapter map's
// first level.
enum class Confirm { kTutorial, kChapterMap };

// From the title room entered afresh, the way a player walks to the screen whose confirm leaves the
// room; the instance that confirms, null when the way is not found.
CInstance* WalkToTheConfirm(Confirm route) {
  const int32_t title = Room_Find("room_intro");
  if (!EnterRoom(title)) return nullptr;
  CInstance* list = FirstOf("obj_title");
  if (!PlayUntil([&] { return TextOf(list, "currentScreen") == "title"; }, 600)) return nullptr;
  for (int32_t i = 0; i < 3 && TextOf(list, "currentPosition") != "new game"; ++i) Tap(kKeyDown, 25);
  Tap(kKeyEnter);
  CInstance* menu = FirstOf("obj_newgame_select");
  if (!PlayUntil([&] { return RealOf(menu, "active") == 1 && RealOf(menu, "controls") == 1; }, 240)) return nullptr;
  const double pos = route == Confirm::kTutorial ? 0 : 1;
  for (int32_t i = 0; i < 3 && RealOf(menu, "current_pos") != pos; ++i) Tap(kKeyDown, 25);
  if (RealOf(menu, "current_pos") != pos) return nullptr;
  if (route == Confirm::kTutorial) return menu;
  Tap(kKeyEnter, 30);
  if (!PlayUntil([] { return RealOf(FirstOf("obj_softmode_chapter_controller"), "active") == 1; }, 240)) return nullptr;
  Tap(kKeyEnter);
  CInstance* map = nullptr;
  PlayUntil(
      [&] {
        map = FirstOf("obj_softgame_chapter1_select");
        return RealOf(map, "active") == 1 && RealOf(map, "controls") == 1;
      },
      240);
  return RealOf(map, "active") == 1 ? map : nullptr;
}

// The title room as the confirm leaves it, the same screen with and without the transition: per
// round, the screen's last frames before the confirm ("without"), then the frames from the confirm
// to the next room ("with", the radial blur over the whole window). cpu_*_ms is the process's CPU
// time a frame (every thread), wall_*_ms the wall time; transition_frames the frames from the
// confirm to the room change; transition_s what those frames take when each takes at least a 60th
// of a second, as the program's frame does. The argument is the window width.
void BM_LeavingTheTitle(benchmark::State& state, Confirm route) {
  if (!StartedAtTheTitle(state)) return;
  // The tutorial's confirm as a new player makes it (the other modes locked: the menu draws them, and
  // leaves the drawing alpha, at a fifth of its own); the chapter map with every mode unlocked and no
  // notice left to show.
  if (route == Confirm::kChapterMap)
    for (const char* flag : {"chapter1_unlocked", "chapter2_unlocked", "chapter3_unlocked", "hard_game_opening",
                             "unlock_1_notice", "unlock_2_notice", "unlock_3_notice"})
      SetGlobal(flag, 1);
  SetGlobal("last_chapter", 0);
  SetGlobal("last_level", 0);
  const int32_t title = Room_Find("room_intro");
  const char* shots = std::getenv("QUORRIN_TABLE_SHOTS");
  double cpuWithout = 0, wallWithout = 0, cpuWith = 0, wallWith = 0, seconds = 0;
  int64_t framesWithout = 0, framesWith = 0, rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CInstance* confirming = WalkToTheConfirm(route);
    state.ResumeTiming();
    if (!confirming) {
      state.SkipWithError("the way to the confirm was not found");
      return;
    }
    // The first round's pictures: the last frame before the confirm, and every 15th after it.
    const bool shoot = rounds == 0 && shots && *shots;
    const std::string side = std::string(shots ? shots : "") + "/" +
                             (route == Confirm::kTutorial ? "tutorial-" : "chapter_map-") +
                             std::to_string(state.range(0)) + "-";
    for (int32_t f = 0; f < kFrames && GameRunning; ++f, ++framesWithout) {
      const FrameTime t = PlayFrame(shoot && f == kFrames - 1 ? side + "before.png" : std::string());
      cpuWithout += t.cpu;
      wallWithout += t.wall;
    }
    IO_View_KeyDown(kKeyEnter);
    bool released = false;
    for (int32_t f = 0; f < 600 && GameRunning && Run_RoomIndex == title; ++f, ++framesWith) {
      char shot[16];
      std::snprintf(shot, sizeof shot, "%03d.png", f);
      const FrameTime t = PlayFrame(shoot && f % 15 == 0 ? side + shot : std::string());
      if (!released) IO_View_KeyUp(kKeyEnter);
      released = true;
      cpuWith += t.cpu;
      wallWith += t.wall;
      seconds += std::max(t.wall, 1000.0 / 60) / 1000;
    }
    ++rounds;
    if (Run_RoomIndex == title) {
      state.SkipWithError("the confirm did not leave the title room");
      return;
    }
  }
  state.counters["cpu_without_ms"] = framesWithout > 0 ? cpuWithout / double(framesWithout) : 0;
  state.counters["cpu_with_ms"] = framesWith > 0 ? cpuWith / double(framesWith) : 0;
  state.counters["wall_without_ms"] = framesWithout > 0 ? wallWithout / double(framesWithout) : 0;
  state.counters["wall_with_ms"] = framesWith > 0 ? wallWith / double(framesWith) : 0;
  state.counters["transition_frames"] = rounds > 0 ? double(framesWith) / double(rounds) : 0;
  state.counters["transition_s"] = rounds > 0 ? seconds / double(rounds) : 0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_PlayRoom, title, "room_intro")->Arg(480)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PlayRoom, level, "room_goodlovin_ngp")->Arg(480)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PlayRoom, lit, "room_brain_exploration_1")->Arg(480)->Unit(benchmark::kMillisecond)->Iterations(2);
// One width a process (--benchmark_filter=BM_RoomTable/1280/): the game keeps the window it started with.
// One width a process, as the table: --benchmark_filter=BM_LeavingTheTitle/1280/ or .../1920/.
BENCHMARK_CAPTURE(BM_LeavingTheTitle, tutorial, Confirm::kTutorial)
    ->Arg(1280)
    ->Arg(1920)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_LeavingTheTitle, chapter_map, Confirm::kChapterMap)
    ->Arg(1280)
    ->Arg(1920)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_RoomTable)->Arg(1280)->Arg(1920)->Unit(benchmark::kMillisecond)->Iterations(1);
