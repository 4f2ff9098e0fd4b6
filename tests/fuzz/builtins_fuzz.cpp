// Calls builtins by name with hostile arguments, as a game-data file's code can: the runner starts
// as the program does (the services step, an OpenGL context on SDL's offscreen driver, a small game
// of two rooms and two objects loaded through both start-up phases), and each input is a stream of
// calls, made as the interpreter makes the calls of a game file's code, with the runner's frame
// (the main loop's iteration: audio, the step and its events, the asynchronous events, the drawing)
// between the calls that ask for one. Fuzz_BuiltinInput.h tells how an input names the calls, their
// arguments and the frames, and which builtins are left out (what blocks, opens windows, ends or
// replaces the game, reaches the network or the OS and a shell). Drawing builtins are in: they draw
// on the offscreen context.
//
// A room change a call asks for (room_goto, room_restart, ...) is carried out by the next frame, as
// the main loop carries it out: the Room End events of the room left, then the room entered made
// anew (or found again when persistent) with its creation code and Room Start events. The events of
// obj_fuzz_events and the creation code of room_fuzz_views make the input's next calls, as their
// instance (see EventCalls), so an input reaches what a game's events do while a room ends or
// starts. The game's end, restart or load a call asks for is dropped.
//
// Every input starts from the same state, so that a failing input fails again alone: after each
// input the game ends as game_end ends it and starts again as a game change starts the next game
// (the shutdown, then start-up phase two, which reads the game file anew), and what outlives a game
// in the process goes back to how the target started (surfaces, data structures, buffers, vertex
// buffers and formats, models, motion grids, fixtures, the request list, the high scores, the
// files, the settings of the process, the ids of the tables that keep counting); the first input
// too runs on a restarted game. The random generator is seeded and the handles are made anew for
// each input, with the same values every time. The suite test_fuzz checks that an input finds what
// an earlier one changed as the first input of a process finds it. Files go to a temporary folder
// (under TMPDIR) that is the game's folder, its save area and the home of every other folder the
// process writes to; a process of its own removes it once this one has ended, however it ended.
//
// QUORRIN_BUILTINS_FUZZ_PRINT=1 prints each call before it is made (the builtin and its arguments)
// and its answer after it, for reading what a reproducer does:
// QUORRIN_BUILTINS_FUZZ_PRINT=1 builtins_fuzz <input>.
//
// QUORRIN_BUILTINS_FUZZ_SEEDS=<folder> builtins_fuzz -runs=1 <an empty folder> writes the seed
// corpus into the folder (builtinfuzz::Seeds): every builtin called with its registered count of
// arguments, once with plain ones and once for each extreme value in place of each argument, the
// builtins of each family together. scripts/fuzz-seeds writes the committed corpus so.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Fuzz_QuietConsole.h"
#include "builtin_input/Fuzz_BuiltinInput.h"
#include "Iospack_Game.h"
#include "Shell_GL.h"
#include "base/Base_CommandLine.h"
#include "base/Base_Flags.h"
#include "base/Base_GamePath.h"
#include "base/Base_RunState.h"
#include "base/RValue.h"
#include "buffer/Buffer_AsyncList.h"
#include "buffer/Buffer_Table.h"
#include "buffer/Buffer_VertexBuilder.h"
#include "code/Code_CompiledCode.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Log.h"
#include "function/Function_Frame.h"
#include "graphics/Graphics_3DModel.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_Transform.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "io/IO_InputQuery.h"
#include "motion/Motion_Grid.h"
#include "motion/Motion_Planner.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "particle/Particle_System.h"
#include "particle/Particle_Type.h"
#include "path/Path_Main.h"
#include "platform/Platform_Opener.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "room/Layer_Core.h"
#include "room/Room_Class.h"
#include "room/Room_RunState.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "run/Run_HighScore.h"
#include "run/Run_MainLoop.h"
#include "run/Run_Step.h"
#include "run/Run_StartUp.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

using namespace builtinfuzz;

// ---- Calls the target makes itself ----

CInstance* g_self = nullptr;

// The id of a builtin the target calls itself, looked up once per name (the names are literals).
int32_t IdOf(const char* name) {
  static auto& ids = *new std::unordered_map<const char*, int32_t>();  // lives until the exit's end
  auto [it, added] = ids.try_emplace(name, -1);
  if (added && !Builtin_FindId(name, &it->second)) it->second = -1;
  return it->second;
}

// The small whole numbers the calls that make something answered: every index of a table without a
// count that the input filled is among them.
std::set<int32_t> g_answers;
void NoteAnswer(const RValue& v) {
  if ((v.Kind() == KIND_REAL || v.Kind() == KIND_BOOL) && v.val >= 0 && v.val < 4096) g_answers.insert(int32_t(v.val));
}

RValue Real(double d) { return RValue_MakeReal(d); }
RValue Text(const std::string& text) {
  RValue v = RValue_MakeReal(0);
  RValue_AssignString(&v, text.c_str());
  return v;
}

// Calls a builtin the target needs; answers the result (the caller releases it).
RValue Invoke(const char* name, std::vector<RValue> args, CInstance* self = g_self) {
  RValue result = RValue_MakeReal(-1);
  const int32_t id = IdOf(name);
  if (id >= 0) {
    std::vector<RValue*> pointers;
    for (RValue& a : args) pointers.push_back(&a);
    VM_CallBuiltin(self, self, result, int32_t(pointers.size()), id, pointers.data());
  }
  for (RValue& a : args) RValue_Free(&a);
  NoteAnswer(result);
  return result;
}

double InvokeReal(const char* name, std::vector<RValue> args, CInstance* self = g_self) {
  RValue r = Invoke(name, std::move(args), self);
  const double d = (r.Kind() == KIND_REAL || r.Kind() == KIND_BOOL) ? r.val : -1;
  RValue_Free(&r);
  return d;
}

// ---- Handles ----

double Made(const char* create, std::vector<RValue> args) { return InvokeReal(create, std::move(args)); }

// Makes each kind's handles for an input: two that stay and one made and freed before the input. As
// every input starts on a game started afresh with no surface (see Restart), the same handles have
// the same values in every input.
void MakeHandles() {
  const struct {
    HandleKind kind;
    const char* create;
    const char* destroy;
  } simple[] = {
      {kList, "ds_list_create", "ds_list_destroy"},
      {kMap, "ds_map_create", "ds_map_destroy"},
      {kStack, "ds_stack_create", "ds_stack_destroy"},
      {kQueue, "ds_queue_create", "ds_queue_destroy"},
      {kPriority, "ds_priority_create", "ds_priority_destroy"},
      {kPath, "path_add", "path_delete"},
      {kTimeline, "timeline_add", "timeline_delete"},
      {kPartSystem, "part_system_create", "part_system_destroy"},
      {kPartType, "part_type_create", "part_type_destroy"},
      {kVertexBuffer, "vertex_create_buffer", "vertex_delete_buffer"},
      {kAudioEmitter, "audio_emitter_create", "audio_emitter_free"},
      {kFixture, "physics_fixture_create", "physics_fixture_delete"},
  };
  for (const auto& s : simple) {
    Handle& h = g_handles[s.kind];
    h.freed = Made(s.create, {});
    InvokeReal(s.destroy, {Real(h.freed)});
    h.valid[0] = Made(s.create, {});
    h.valid[1] = Made(s.create, {});
  }
  // The drawn kinds, each made of the one before: surfaces, sprites of a surface, backgrounds, fonts
  // of a sprite.
  const struct {
    HandleKind kind;
    double (*make)();
    const char* destroy;
  } drawn[] = {
      {kSurface,
       [] {
         return Made("surface_create", {Real(16), Real(16)});
       },
       "surface_free"},
      {kSprite,
       [] {
         return Made("sprite_create_from_surface", {Real(g_handles[kSurface].valid[0]), Real(0), Real(0), Real(8),
                                                    Real(8), Real(0), Real(0), Real(0), Real(0)});
       },
       "sprite_delete"},
      {kBackground,
       [] {
         return Made("background_create_colour", {Real(16), Real(16), Real(0x00FF00)});
       },
       "background_delete"},
      {kFont,
       [] {
         return Made("font_add_sprite", {Real(g_handles[kSprite].valid[0]), Real(32), Real(1), Real(1)});
       },
       "font_delete"},
  };
  for (const auto& d : drawn) {
    Handle& h = g_handles[d.kind];
    h.freed = d.make();
    InvokeReal(d.destroy, {Real(h.freed)});
    h.valid[0] = d.make();
    h.valid[1] = d.make();
  }
  // Each of the others: two kept, the third freed.
  for (int k = 0; k < 3; ++k) {
    const double grid = Made("ds_grid_create", {Real(4 + k), Real(3)});
    const double grow = Made("buffer_create", {Real(16), Real(1 /* grow */), Real(1)});
    const double wrap = Made("buffer_create", {Real(16), Real(2 /* wrap */), Real(1)});
    const double mp = Made("mp_grid_create", {Real(0), Real(0), Real(8), Real(8), Real(16), Real(16)});
    const double emitter = Made("part_emitter_create", {Real(g_handles[kPartSystem].valid[0])});
    InvokeReal("vertex_format_begin", {});
    InvokeReal("vertex_format_add_position", {});
    InvokeReal("vertex_format_add_colour", {});
    const double format = Made("vertex_format_end", {});
    const double sound = Made("audio_create_buffer_sound",
                              {Real(grow), Real(2 /* s16 */), Real(44100), Real(0), Real(16), Real(0 /* mono */)});
    const double id = Made("instance_create", {Real(8 * k), Real(8), Real(0)});
    const double text = Made("file_text_open_write", {Text("fuzz" + std::to_string(k) + ".txt")});
    const double bin = Made("file_bin_open", {Text("fuzz" + std::to_string(k) + ".bin"), Real(2)});
    if (k < 2) {
      g_handles[kGrid].valid[k] = grid;
      g_handles[kBufferGrow].valid[k] = grow;
      g_handles[kBufferWrap].valid[k] = wrap;
      g_handles[kMpGrid].valid[k] = mp;
      g_handles[kPartEmitter].valid[k] = emitter;
      g_handles[kVertexFormat].valid[k] = format;
      g_handles[kBufferSound].valid[k] = sound;
      g_handles[kInstance].valid[k] = id;
      g_handles[kTextFile].valid[k] = text;
      g_handles[kBinFile].valid[k] = bin;
      continue;
    }
    g_handles[kGrid].freed = grid;
    InvokeReal("ds_grid_destroy", {Real(grid)});
    g_handles[kBufferSound].freed = sound;
    InvokeReal("audio_free_buffer_sound", {Real(sound)});
    g_handles[kBufferGrow].freed = grow;
    InvokeReal("buffer_delete", {Real(grow)});
    g_handles[kBufferWrap].freed = wrap;
    InvokeReal("buffer_delete", {Real(wrap)});
    g_handles[kMpGrid].freed = mp;
    InvokeReal("mp_grid_destroy", {Real(mp)});
    g_handles[kPartEmitter].freed = emitter;
    InvokeReal("part_emitter_destroy", {Real(g_handles[kPartSystem].valid[0]), Real(emitter)});
    g_handles[kVertexFormat].freed = format;
    InvokeReal("vertex_format_delete", {Real(format)});
    g_handles[kInstance].freed = id;
    if (CInstance* made = Instance_Find(int32_t(id))) InvokeReal("instance_destroy", {}, made);
    g_handles[kTextFile].freed = text;
    InvokeReal("file_text_close", {Real(text)});
    g_handles[kBinFile].freed = bin;
    InvokeReal("file_bin_close", {Real(bin)});
  }
  g_handles[kObject] = Handle{{0, 1}, 2};  // the game has two objects and two rooms
  g_handles[kRoom] = Handle{{0, 1}, 2};
}

// Before the game ends: the targets, shader and 3D mode an input left go, and the sounds stop, with
// those made of buffers and the emitters (kinds without a count: every index an answer of the input
// named). The rest goes with the restart (see Restart).
void EndTheInput() {
  for (int k = 0; k < 64 && InvokeReal("surface_reset_target", {}) > 0; ++k) {}
  InvokeReal("shader_reset", {});
  InvokeReal("d3d_end", {});
  InvokeReal("show_debug_overlay", {Real(0)});
  GR_Batch_Flush();
  InvokeReal("audio_stop_all", {});
  for (const int32_t index : g_answers) {
    if (InvokeReal("audio_emitter_exists", {Real(index)}) > 0) InvokeReal("audio_emitter_free", {Real(index)});
    InvokeReal("audio_free_buffer_sound", {Real(index)});
  }
  g_answers.clear();
}

// ---- Start-up ----

Catalogue g_catalogue;  // the builtins an input may call
std::string g_folder;

// Removes the folder once this process has ended, however it ends (a crash, a hang that libFuzzer
// ends, a kill): a shell of its own waits on a pipe whose writing end only this process holds, and
// removes the folder when the pipe closes. It runs in a session of its own, out of reach of the
// signals that end this process's group, and holds none of its output open.
bool RemoveFolderWhenDone(const std::string& folder) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // Only calls that are safe after a fork until the shell replaces this copy.
    const int none = open("/dev/null", O_RDWR);
    dup2(ends[0], 0);
    dup2(none, 1);
    dup2(none, 2);
    setsid();
    execl("/bin/sh", "sh", "-c", "cat >/dev/null; exec rm -rf -- \"$0\"", folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[0]);  // the writing end stays open, and closes with this process
  return true;
}

// ---- The game ----

// The calls an input makes from within its game's events (see EventCalls): the reader of the
// input being run, null between inputs.
CallReader* g_reader = nullptr;
RValue Perform(const Call& call, RValue* values, CInstance* self, bool inEvent = false);

// The code of the events object's events and of the second room's creation: the input's next calls
// (eight at most), made as that instance (or the room's creation code's), up to one with the frame
// bit, which ends the event's calls instead of a frame. Calls an event's calls set off make no
// calls of their own.
constexpr int kEventCalls = 8;
void EventCalls(CInstance* self, CInstance*) {
  static bool inEvent = false;
  if (!g_reader || inEvent) return;
  inEvent = true;
  bool last = false;
  for (int k = 0; k < kEventCalls && !last; ++k) {
    const bool read = g_reader->Next([&](const Call& call, RValue* values) {
      last = call.endFrame;
      return Perform(call, values, self, true);
    });
    if (!read) break;
  }
  inEvent = false;
}

const CodeTableEntry kEventCode[] = {{"fuzz_event_calls", EventCalls}};
void FillEventCode(CompiledCodeInfo* info) {
  info->codeTable = kEventCode;
  info->codeCount = int32_t(std::size(kEventCode));
}

// The game: two objects, obj_fuzz without events and obj_fuzz_events whose Room Start and Room End
// events make the input's next calls; two rooms in the room order, room_fuzz with an instance of
// obj_fuzz, and room_fuzz_views, with a view, a physics world, an instance of each object and a
// creation code that makes the input's next calls.
iospack::Game FuzzGame() {
  iospack::Game game;
  game.general.projectName = "Fuzz";
  game.general.displayName = "Fuzz";
  game.code.entries = {{kEventCode[0].name, {}}};
  iospack::Object plain, events;
  plain.name = "obj_fuzz";
  events.name = "obj_fuzz_events";
  events.events = {{7 /* other */, 4 /* room start */, 0}, {7, 5 /* room end */, 0}};
  game.objects = {plain, events};
  iospack::Room first, second;
  first.name = "room_fuzz";
  first.width = first.height = 64;
  first.instances = {{16, 16, 0, 100001}};
  second.name = "room_fuzz_views";
  second.width = second.height = 64;
  second.creationCode = 0;
  second.viewsEnabled = true;
  iospack::RoomView view;
  view.visible = true;
  view.wview = view.hview = view.wport = view.hport = 64;
  second.views = {view};
  second.physics = true;
  second.physicsRight = second.physicsBottom = 64;
  second.instances = {{8, 8, 1, 100002}, {32, 32, 0, 100003}};
  game.rooms = {first, second};
  game.general.roomOrder = {0, 1};
  return game;
}

QuietConsole g_console;

// ---- What a restart keeps ----

// Settings that outlive a game, each read through its builtins when the target starts and given
// back after every input: the setter gets `before`, then what the getters answered, then `after`.
struct Setting {
  std::vector<std::pair<const char*, std::vector<double>>> read;
  const char* write;
  std::vector<double> before, after;
};
const Setting kSettings[] = {
    {{{"math_get_epsilon", {}}}, "math_set_epsilon", {}, {}},
    {{{"date_get_timezone", {}}}, "date_set_timezone", {}, {}},
    {{{"draw_get_swf_aa_level", {}}}, "draw_set_swf_aa_level", {}, {}},
    {{{"game_get_speed", {0}}}, "game_set_speed", {}, {0}},
    {{{"audio_get_master_gain", {0}}}, "audio_set_master_gain", {0}, {}},
    {{{"keyboard_get_numlock", {}}}, "keyboard_set_numlock", {}, {}},
    {{{"window_get_colour", {}}}, "window_set_colour", {}, {}},
    {{{"window_get_caption", {}}}, "window_set_caption", {}, {}},
    {{{"window_get_cursor", {}}}, "window_set_cursor", {}, {}},
    {{{"window_get_width", {}}, {"window_get_height", {}}}, "window_set_size", {}, {}},
    {{{"window_get_x", {}}, {"window_get_y", {}}}, "window_set_position", {}, {}},
    {{{"application_surface_is_enabled", {}}}, "application_surface_enable", {}, {}},
};
// What the getters answered at the start, by setting (it lives until the exit's end).
std::vector<std::vector<RValue>>& g_settings = *new std::vector<std::vector<RValue>>();

std::vector<RValue> Reals(const std::vector<double>& values) {
  std::vector<RValue> reals;
  for (const double d : values) reals.push_back(Real(d));
  return reals;
}

void ReadSettings() {
  for (const Setting& s : kSettings) {
    std::vector<RValue> answers;
    for (const auto& [getter, arguments] : s.read) answers.push_back(Invoke(getter, Reals(arguments)));
    g_settings.push_back(std::move(answers));
  }
}

void PutSettingsBack() {
  for (size_t k = 0; k < std::size(kSettings); ++k) {
    std::vector<RValue> arguments = Reals(kSettings[k].before);
    for (const RValue& answer : g_settings[k]) {
      arguments.emplace_back();
      RValue_Copy(&arguments.back(), &answer);
    }
    for (RValue& a : Reals(kSettings[k].after)) arguments.push_back(a);
    RValue result = Invoke(kSettings[k].write, std::move(arguments));
    RValue_Free(&result);
  }
}

// What the folder held when the target started (the game file, the folders the start made): the
// files by path, with their bytes, and the folders.
std::vector<std::pair<std::string, std::string>> g_startFiles;
std::vector<std::string> g_startFolders;
HighScoreSettings g_highScoreSettings;
double g_dsPrecision = 0;
bool g_validating = true;
PotentialSettings g_potentialSettings;

void KeepTheStart() {
  ReadSettings();
  g_highScoreSettings = g_HighScoreSettings;
  g_dsPrecision = g_DSPrecision;
  g_validating = Builtin_IsValidating();
  g_potentialSettings = Motion_GetPotentialSettings();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(g_folder)) {
    if (entry.is_directory()) g_startFolders.push_back(entry.path().string());
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    g_startFiles.emplace_back(entry.path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

// What outlives a game in the process (surfaces, data structures, the request list, the high
// scores, the files it wrote, the settings above, the ids of several tables) goes back to the
// start; the game's own tables went with its end.
void ResetWhatOutlivesTheGame() {
  Async_ClearRequests();
  Async_ResetRequestIds();
  InputQuery_Reset();
  VertexBuffer_DeleteAll();
  VertexFormat_FreeAll();
  PhysicsJoint_DeleteAll();
  PhysicsFixture_DeleteAll();
  PhysicsFixture_ResetIds();
  Motion_Grid_FreeAll();
  D3DModel_DestroyAll();
  DS_FreeAll();
  DS_SetPrecision(g_dsPrecision);
  Builtin_SelectValidating(g_validating);
  Buffer_FreeAll();
  Particle_FreeAll();
  Path_FreeAll();
  GR_Surface_Free_All();
  GR_Surface_Reset_Ids();
  MatrixStack_Clear();
  Frustum_Reset();
  Layer_ResetIds();
  Motion_PotentialSettings(g_potentialSettings.maxRotation, g_potentialSettings.rotationStep,
                           g_potentialSettings.lookAhead, g_potentialSettings.onSpot);
  // The run state as a fresh start has it, the global variables' object gone (a restart keeps it).
  RunState_Release();
  RunState_Init();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(g_folder, error))
    std::filesystem::remove_all(entry.path(), error);
  for (const std::string& folder : g_startFolders) std::filesystem::create_directories(folder, error);
  for (const auto& [path, bytes] : g_startFiles)
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  HighScore_Init();
  HighScore_SetSettings(g_highScoreSettings);
}

// Ends the game as game_end does and starts it again as a game change does: the shutdown (the game
// end's events, then every instance, room, resource table, global and file of the game freed), what
// outlives a game back to the start, then start-up phase two, which reads the game file anew. The
// next input finds the game as the first input found it.
bool Restart() {
  Run_SetNewRoom(-1);
  Run_SetGameRunning(false);
  Runner_Shutdown();
  ResetWhatOutlivesTheGame();
  Run_SetFirstRun(false);
  if (!Run_StartUpStep()) {
    std::fprintf(stderr, "builtins_fuzz: the game did not start again\n");
    return false;
  }
  Error_SetShowErrors(false);
  Console_SetDebug(&g_console);  // the start-up binds the consoles again
  Console_SetMessage(&g_console);
  PutSettingsBack();
  InvokeReal("keyboard_unset_map", {});
  InvokeReal("d3d_transform_stack_clear", {});
  return true;
}

bool Start() {
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/quorrin-builtins-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  g_folder = pattern;
  if (!RemoveFolderWhenDone(g_folder)) {
    std::fprintf(stderr, "builtins_fuzz: nothing would remove %s\n", g_folder.c_str());
    return false;
  }
  // Every folder the runner may write to lies in the temporary one.
  for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    setenv(variable, g_folder.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  if (!Shell_GL_CreateContext(64, 64, true, &error)) {
    std::fprintf(stderr, "builtins_fuzz: no OpenGL context: %s\n", error.c_str());
    return false;
  }
  const std::string path = g_folder + "/game.ios";
  {
    const std::vector<uint8_t> bytes = iospack::BuildGame(FuzzGame());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Should a call still reach for a document or a web page, nothing opens.
  Platform_SetDocumentOpener([](const char*) { return false; });
  Console_SetDebug(&g_console);
  Run_SetLogSink([](const char*) {});
  Run_SetCompiledCodeProvider(FillEventCode);
  const char* argv[] = {"quorrin", "-game", path.c_str(), "-headless", "-noaudio"};
  static ErrorReportCapture startCapture;
  Error_SetCapture(&startCapture);
  if (!Engine_Start(5, argv) || !Run_StartUpStep()) {
    std::fprintf(stderr, "builtins_fuzz: the game did not start\n");
    return false;
  }
  // Once running, the game is not headless (which would end it after a room's creation code).
  CommandLine_SetHeadless(false);
  KeepTheStart();
  // Every input, the first too, runs on a game that was restarted.
  if (!Restart()) return false;
  Error_SetCapture(nullptr);
  // The frames between calls run at once, without the wait of the room's speed.
  Mainloop_SetPacing(false);
  if (!g_catalogue.Fill()) {
    std::fprintf(stderr, "builtins_fuzz: two builtins share a key\n");
    return false;
  }
  return true;
}

CInstance* Self() {
  if (Run_Room && Run_Room->active.first) return Run_Room->active.first;
  const double id = InvokeReal("instance_create", {Real(16), Real(16), Real(0)}, nullptr);
  return Instance_Find(int32_t(id));
}

// A frame draws every particle over the room: the million a system may hold (what one call can ask
// for) take this build many seconds a frame, which is what was asked, not a hang. So that an input's
// frames stay well within the hang limit, no system enters a frame with more than kFrameParticles
// particles, and no emitter, type step or death makes more than kFrameSpawns at once.
constexpr int32_t kFrameParticles = 1000, kFrameSpawns = 4;
void BoundTheFramesParticles() {
  for (int32_t index = 0; index < ParticleSystem_TableLength(); ++index) {
    ParticleSystem* system = ParticleSystem_Get(index);
    if (!system) continue;
    system->count = std::min(system->count, kFrameParticles);
    for (ParticleEmitter& e : system->emitters) e.streamNumber = std::min(e.streamNumber, kFrameSpawns);
  }
  for (int32_t index = 0; index < ParticleType_TableLength(); ++index) {
    if (ParticleType* type = ParticleType_Get(index)) {
      type->stepNumber = std::min(type->stepNumber, kFrameSpawns);
      type->deathNumber = std::min(type->deathNumber, kFrameSpawns);
    }
  }
}

// What a call asked of the game: a room change (0 and up) waits for the frame that carries it out;
// the game's end, restart or load, and the end a fatal error asks for, are dropped (the input's game
// goes on).
void DropTheGamesEnd() {
  if (NewRoom < -1) Run_SetNewRoom(-1);
}

// One iteration of the runner's main loop, as between two frames of a game: a room change asked for
// is carried out, with the Room End events of the room left and the Room Start events of the next.
// Answers whether the game still has a room for the input's next calls.
bool EndFrame() {
  DropTheGamesEnd();
  BoundTheFramesParticles();
  Mainloop_Process();
  DropTheGamesEnd();
  return Run_Room != nullptr && GameRunning;
}

// The inputs the process ran, for a replay in their order: with QUORRIN_FUZZ_HISTORY=<folder>
// (scripts/fuzz-run sets it) each input, as it starts, is written there as "<pid>-<n>" (n its
// number in the process, eight digits), and the one kHistory inputs older goes. A process that
// fails leaves its last inputs whatever ends it; the last is the one it failed on (or ended after).
constexpr uint32_t kHistory = 256;
void RecordInput(const uint8_t* data, size_t size) {
  static const char* const folder = std::getenv("QUORRIN_FUZZ_HISTORY");
  static uint32_t count = 0;
  if (!folder || !*folder) return;
  const auto name = [](uint32_t n) {
    char path[64];
    std::snprintf(path, sizeof path, "/%ld-%08u", long(getpid()), n);
    return std::string(folder) + path;
  };
  if (count >= kHistory) unlink(name(count - kHistory).c_str());
  const int file = open(name(count++).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return;
  for (size_t at = 0; at < size;) {
    const ssize_t wrote = write(file, data + at, size - at);
    if (wrote <= 0) break;
    at += size_t(wrote);
  }
  close(file);
}

void WriteSeeds(const char* folder) {
  for (const auto& [name, bytes] : Seeds(g_catalogue))
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A call of the input: as the interpreter calls a builtin its code names, on the values themselves,
// which the builtin may change in place (the delete operator leaves its operand undefined).
RValue Perform(const Call& call, RValue* values, CInstance* self, bool inEvent) {
  static const bool print = std::getenv("QUORRIN_BUILTINS_FUZZ_PRINT") != nullptr;
  if (print && inEvent)
    std::fprintf(stderr, "builtins_fuzz: in an event of %d: %s\n", self ? self->i_id : -1,
                 Describe(call, values).c_str());
  else if (print)
    std::fprintf(stderr, "builtins_fuzz: %s\n", Describe(call, values).c_str());
  RValue result = RValue_MakeReal(0);
  g_self = self;
  VM_CallBuiltinValues(self, self, result, call.count, call.id, values);
  const char* name = BuiltinName(call.id);
  if (std::strstr(name, "create") || std::strstr(name, "add")) NoteAnswer(result);  // a new handle
  if (print) std::fprintf(stderr, "builtins_fuzz:   = %s\n", DescribeValue(result).c_str());
  DropTheGamesEnd();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  if (!started) std::abort();
  if (const char* seeds = std::getenv("QUORRIN_BUILTINS_FUZZ_SEEDS")) {
    WriteSeeds(seeds);
    std::_Exit(0);
  }
  RecordInput(data, size);
  ErrorReportCapture capture;
  Error_SetCapture(&capture);
  g_self = Self();
  InvokeReal("random_set_seed", {Real(1)});
  MakeHandles();
  {
    CallReader reader(data, size, g_catalogue);
    g_reader = &reader;
    bool more = true;
    while (more) {
      bool frame = false;
      more = reader.Next([&](const Call& call, RValue* values) {
        frame = call.endFrame;
        return Perform(call, values, Self());
      });
      if (more && frame) more = EndFrame();
    }
    g_reader = nullptr;
  }
  g_self = Self();
  EndTheInput();
  if (!Restart()) std::abort();
  Error_SetCapture(nullptr);
  return 0;
}

// What lives for the whole run, which the leak checker at exit would count once the containers
// holding it are gone: the OpenGL driver's blocks and the engine's start-up state (its restarts
// included). Every input frees what it made, which the checker after each input sees.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:Run_StartUpStep\nleak:Engine_Start\n";
}
