// Calls builtins by name with hostile arguments, as a game-data file's code can: the runner starts
// as the program does (the services step, an OpenGL context on SDL's offscreen driver, a small game
// of one room and one object loaded through both start-up phases), and each input is a stream of
// calls, made as the interpreter makes the calls of a game file's code, with the runner's frame
// (the main loop's iteration: audio, the step and its events, the asynchronous events, the drawing)
// between the calls that ask for one. Fuzz_BuiltinInput.h tells how an input names the calls, their
// arguments and the frames, and which builtins are left out (what blocks, opens windows, ends or
// replaces the game, reaches the network or the OS and a shell). Drawing builtins are in: they draw
// on the offscreen context.
//
// Every input starts from the same state, so that a failing input fails again alone: the random
// generator seeded, the handles made anew (but for the surfaces, sprites, backgrounds and fonts,
// whose making draws and which are kept, and made again when an input freed them), and what the
// input made (data structures, buffers, surfaces, sprites, fonts, paths, timelines, particles,
// vertex buffers and formats, motion grids, models, physics fixtures and the room's physics world,
// files, instances, the drawing state) freed or reset after it. A room change an input asks for is
// dropped. Files go to a temporary folder (under TMPDIR) that is the game's folder, its save area
// and the home of every other folder the process writes to; a process of its own removes it once
// this one has ended, however it ended.
//
// QUORRIN_BUILTINS_FUZZ_PRINT=1 prints each call before it is made (the builtin and its arguments),
// for reading what a reproducer does: QUORRIN_BUILTINS_FUZZ_PRINT=1 builtins_fuzz <input>.
//
// QUORRIN_BUILTINS_FUZZ_SEEDS=<folder> builtins_fuzz -runs=1 <an empty folder> writes the seed
// corpus into the folder (builtinfuzz::Seeds): every builtin called with its registered count of
// arguments, once with plain ones and once for each edge number in place of each argument, the
// builtins of each family together.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "buffer/Buffer_Table.h"
#include "buffer/Buffer_VertexBuilder.h"
#include "code/Code_CompiledCode.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Log.h"
#include "function/Function_Frame.h"
#include "background/Background_Main.h"
#include "font/Font_Main.h"
#include "graphics/Graphics_3DModel.h"
#include "graphics/Graphics_Surface.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "motion/Motion_Grid.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "particle/Particle_System.h"
#include "particle/Particle_Type.h"
#include "path/Path_Main.h"
#include "platform/Platform_Opener.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "room/Room_Class.h"
#include "room/Room_PhysicsWorld.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "run/Run_MainLoop.h"
#include "run/Run_Step.h"
#include "run/Run_StartUp.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_Data_Structures_Tables.h"
#include "timeline/TimeLine_Main.h"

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
bool Exists(const char* exists, double index) { return index >= 0 && InvokeReal(exists, {Real(index)}) > 0; }

// The resource tables an input may fill. The kinds whose making draws on the OpenGL context
// (surfaces, and the sprites, backgrounds and fonts made of them) are made once and kept from input
// to input (made again when an input freed one); every other kind is made for each input and
// freed after it.
struct Table {
  HandleKind kind;
  const char* exists;
  const char* destroy;
  bool kept;
};
const Table kTables[] = {
    {kSurface, "surface_exists", "surface_free", true},
    {kSprite, "sprite_exists", "sprite_delete", true},
    {kBackground, "background_exists", "background_delete", true},
    {kFont, "font_exists", "font_delete", true},
    {kTimeline, "timeline_exists", "timeline_delete", false},
};
// Their lengths, in that order.
std::vector<int32_t> TableLengths() {
  return {GR_Surface_Count(), Sprite_Number(), Background_Number(), Font_Number(), TimeLine_Count()};
}
// The lengths when the input began.
std::vector<int32_t> g_tableStart;

double MakeKept(HandleKind kind) {
  switch (kind) {
    case kSurface:
      return Made("surface_create", {Real(16), Real(16)});
    case kSprite:
      return Made("sprite_create_from_surface", {Real(g_handles[kSurface].valid[0]), Real(0), Real(0), Real(8), Real(8),
                                                 Real(0), Real(0), Real(0), Real(0)});
    case kBackground:
      return Made("background_create_colour", {Real(16), Real(16), Real(0x00FF00)});
    default:
      return Made("font_add_sprite", {Real(g_handles[kSprite].valid[0]), Real(32), Real(1), Real(1)});
  }
}

void MakeKeptHandles() {
  static bool made = false;
  for (const Table& k : kTables) {
    if (!k.kept) continue;
    Handle& h = g_handles[k.kind];
    if (!made) {
      h.freed = MakeKept(k.kind);
      InvokeReal(k.destroy, {Real(h.freed)});
    }
    for (double& valid : h.valid)
      if (!Exists(k.exists, valid)) valid = MakeKept(k.kind);
  }
  made = true;
}

bool IsKept(HandleKind kind, double index) {
  return index == g_handles[kind].valid[0] || index == g_handles[kind].valid[1];
}

void MakeHandles() {
  MakeKeptHandles();
  g_tableStart = TableLengths();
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
  g_handles[kObject] = Handle{{0, 0}, 1};  // the game has one object and one room
  g_handles[kRoom] = Handle{{0, 0}, 1};
}

// Frees what an input made and resets the state it changed, so that the next input starts as
// this one did.
void FreeWhatTheInputMade() {
  for (double file = 0; file <= 16; ++file) {
    InvokeReal("file_text_close", {Real(file)});
    InvokeReal("file_bin_close", {Real(file)});
  }
  InvokeReal("ini_close", {});
  InvokeReal("file_find_close", {});
  // Targets, shaders and the drawing state back to their start.
  for (int k = 0; k < 64 && InvokeReal("surface_reset_target", {}) > 0; ++k) {}
  InvokeReal("shader_reset", {});
  InvokeReal("d3d_end", {});
  InvokeReal("draw_set_colour", {Real(0xFFFFFF)});
  InvokeReal("draw_set_alpha", {Real(1)});
  InvokeReal("draw_set_blend_mode", {Real(0)});
  InvokeReal("draw_set_font", {Real(-1)});
  InvokeReal("draw_set_halign", {Real(0)});
  InvokeReal("draw_set_valign", {Real(0)});
  InvokeReal("show_debug_overlay", {Real(0)});
  GR_Batch_Flush();
  // Resources made at run time, from the table lengths the input began with on (every earlier
  // slot was freed after its input, but for the kept ones).
  const std::vector<int32_t> lengths = TableLengths();
  for (size_t t = 0; t < std::size(kTables); ++t) {
    for (double index = g_tableStart[t]; index < lengths[t]; ++index)
      if (!IsKept(kTables[t].kind, index) && Exists(kTables[t].exists, index))
        InvokeReal(kTables[t].destroy, {Real(index)});
  }
  // Kinds without a count: every index an answer of the input named.
  for (const int32_t index : g_answers) {
    if (Exists("audio_emitter_exists", index)) InvokeReal("audio_emitter_free", {Real(index)});
    InvokeReal("audio_free_buffer_sound", {Real(index)});
  }
  g_answers.clear();
  InvokeReal("audio_stop_all", {});
  VertexBuffer_DeleteAll();
  VertexFormat_FreeAll();
  PhysicsJoint_DeleteAll();
  PhysicsFixture_DeleteAll();
  Motion_Grid_FreeAll();
  D3DModel_DestroyAll();
  DS_FreeAll();
  Buffer_FreeAll();
  Particle_FreeAll();
  Path_FreeAll();
  // Instances go the way the engine removes destroyed ones in a step, after the list changes the
  // input asked for (activations, depths, relinks), which the engine then forgets; the next input
  // makes its own.
  InvokeReal("instance_activate_all", {});
  UpdateActiveLists();
  std::vector<CInstance*> all;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next) all.push_back(i);
  for (CInstance* i : all) InvokeReal("instance_destroy", {}, i);
  Run_Room->RemoveMarked();
  Run_SetNewRoom(-1);
  // The room has no physics world of its own: one an input made goes, its bodies gone with the
  // instances.
  RoomPhysics_Destroy(Run_Room->physicsWorld);
  Run_Room->physicsWorld = nullptr;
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

void NoCompiledCode(CompiledCodeInfo*) {}

QuietConsole g_console;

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
  iospack::Game game;
  game.general.projectName = "Fuzz";
  game.general.displayName = "Fuzz";
  iospack::Object object;
  object.name = "obj_fuzz";
  game.objects = {object};
  iospack::Room room;
  room.name = "room_fuzz";
  room.width = 64;
  room.height = 64;
  iospack::RoomInstance instance;
  instance.x = 16;
  instance.y = 16;
  instance.id = 100001;
  room.instances = {instance};
  game.rooms = {room};
  game.general.roomOrder = {0};
  const std::string path = g_folder + "/game.ios";
  {
    const std::vector<uint8_t> bytes = iospack::BuildGame(game);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Should a call still reach for a document or a web page, nothing opens.
  Platform_SetDocumentOpener([](const char*) { return false; });
  Console_SetDebug(&g_console);
  Run_SetLogSink([](const char*) {});
  Run_SetCompiledCodeProvider(NoCompiledCode);
  const char* argv[] = {"quorrin", "-game", path.c_str(), "-headless", "-noaudio"};
  static ErrorReportCapture startCapture;
  Error_SetCapture(&startCapture);
  if (!Engine_Start(5, argv) || !Run_StartUpStep()) {
    std::fprintf(stderr, "builtins_fuzz: the game did not start\n");
    return false;
  }
  CommandLine_SetHeadless(false);
  Error_SetShowErrors(false);
  Console_SetDebug(&g_console);  // the start-up binds the consoles again
  Console_SetMessage(&g_console);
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

// One iteration of the runner's main loop, as between two frames of a game; the room change an
// input asked for is dropped before it.
void EndFrame() {
  Run_SetNewRoom(-1);
  BoundTheFramesParticles();
  Mainloop_Process();
  Run_SetNewRoom(-1);
}

void WriteSeeds(const char* folder) {
  for (const auto& [name, bytes] : Seeds(g_catalogue))
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  if (!started) std::abort();
  if (const char* seeds = std::getenv("QUORRIN_BUILTINS_FUZZ_SEEDS")) {
    WriteSeeds(seeds);
    std::_Exit(0);
  }
  ErrorReportCapture capture;
  Error_SetCapture(&capture);
  g_self = Self();
  InvokeReal("random_set_seed", {Real(1)});
  MakeHandles();
  static const bool print = std::getenv("QUORRIN_BUILTINS_FUZZ_PRINT") != nullptr;
  ForEachCall(data, size, g_catalogue, [](const Call& call, RValue* values) {
    if (print) std::fprintf(stderr, "builtins_fuzz: %s\n", Describe(call, values).c_str());
    RValue result = RValue_MakeReal(0);
    g_self = Self();
    // As the interpreter calls a builtin its code names: on the values themselves, which the
    // builtin may change in place (the delete operator leaves its operand undefined).
    VM_CallBuiltinValues(g_self, g_self, result, call.count, call.id, values);
    const char* name = BuiltinName(call.id);
    if (std::strstr(name, "create") || std::strstr(name, "add")) NoteAnswer(result);  // a new handle
    Run_SetNewRoom(-1);
    if (call.endFrame) EndFrame();
    return result;
  });
  g_self = Self();
  FreeWhatTheInputMade();
  Error_SetCapture(nullptr);
  return 0;
}

// What lives for the whole run, which the leak checker at exit would count once the containers
// holding it are gone: the OpenGL driver's blocks, the engine's start-up state and the handles kept
// from input to input. Every input frees what it made, which the checker after each input sees.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:Run_StartUpStep\nleak:Engine_Start\nleak:MakeKeptHandles\n";
}
