// Calls builtins by name with hostile arguments, as a game-data file's code can: the runner starts
// as the program does (the services step, an OpenGL context on SDL's offscreen driver, a small game
// of one room and one object loaded through both start-up phases), and each input is a stream of
// calls, made as the interpreter makes the calls of a game file's code. A call names a builtin (an
// index into the builtins below, in registration order) and its argument count (mostly the
// registered one, sometimes any other), then each argument: numbers small and huge, negative, NaN
// and infinities, handles of every kind (made for the input, freed before it, or of another kind),
// short, long and malformed texts, script objects, arrays, the other value kinds, and values
// earlier calls of the input answered.
//
// Left out, by name below: what blocks (dialogs, waits, sleeps), opens windows (dialogs, splash
// screens, the window made visible or full screen), ends or replaces the game (game_end,
// game_restart, game_load), reaches the network (HTTP, sockets, web pages, the platform and store
// services) or the OS and a shell (programs, shells, external libraries, the environment, the
// clipboard, the CD drive, devices). Drawing builtins are in: they draw on the offscreen context.
//
// Every input starts from the same state, so that a failing input fails again alone: the random
// generator seeded, the handles made anew (but for the surfaces, sprites, backgrounds and fonts,
// whose making draws and which are kept, and made again when an input freed them), and what the
// input made (data structures, buffers, surfaces, sprites, fonts, paths, timelines, particles,
// vertex buffers and formats, physics fixtures, files, instances, the drawing state) freed or
// reset after it. Files go to a temporary folder that is the game's folder, its save area and the
// home of every other folder the process writes to, removed at exit.
//
// QUORRIN_BUILTINS_FUZZ_SEEDS=<folder> builtins_fuzz -runs=1 writes the seed corpus into the folder
// (WriteSeeds): every builtin called once with its registered count of arguments, the builtins of
// each family together.
#include <ftw.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Fuzz_QuietConsole.h"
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
#include "graphics/Graphics_Surface.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "particle/Particle_System.h"
#include "path/Path_Main.h"
#include "platform/Platform_Opener.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "room/Room_Class.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "run/Run_Step.h"
#include "run/Run_StartUp.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_Data_Structures_Tables.h"
#include "timeline/TimeLine_Main.h"

namespace {

// ---- What is left out ----

// Builtins whose names begin so ("*" ends a prefix), or whole names, by why they are left out.
const char* const kLeftOut[] = {
    // They block: dialogs and questions that wait for an answer, waits and sleeps.
    "show_*",
    "get_*",
    "keyboard_wait",
    "mouse_wait",
    "sleep",
    "action_sleep",
    "action_message",
    "action_if_question",
    "io_handle",
    // They open windows: splash screens, information and videos, the high-score table, the window
    // made visible or full screen.
    "splash_*",
    "load_info",
    "highscore_show*",
    "action_show_info",
    "action_show_video",
    "action_highscore_show",
    "window_set_visible",
    "window_set_fullscreen",
    "action_fullscreen",
    "display_set_all",
    "display_reset",
    // They end or replace the game.
    "game_end",
    "game_restart",
    "game_load",
    "game_load_buffer",
    "action_end_game",
    "action_restart_game",
    "action_load_game",
    // They reach the network: HTTP, sockets, web pages, the platform's and stores' services.
    "http_*",
    "network_*",
    "url_*",
    "action_webpage",
    "Varn_OpenURL*",
    "steam_*",
    "achievement_*",
    "Varn_Login*",
    "Varn_Logout*",
    "Varn_Post*",
    "Varn_Achievements*",
    "facebook_*",
    "ads_*",
    "Varn_EnableAds",
    "Varn_DisableAds",
    "Varn_LeaveRating",
    "iap_*",
    "cloud_*",
    "xboxlive_*",
    "xboxone_*",
    "psn_*",
    "win8_*",
    "winphone_*",
    "openfeint_*",
    "matchmaking_*",
    "push_*",
    "analytics_*",
    "uwp_*",
    "tizen_*",
    "amazon_*",
    "gamecenter_*",
    "playhaven_*",
    "YoYo_*",
    // They reach the OS or a shell: programs and shells, external libraries, the environment, the
    // clipboard, the CD drive, the recording device, the memory log file.
    "execute_*",
    "external_*",
    "environment_get_variable",
    "clipboard_*",
    "os_*",
    "cd_*",
    "action_cd_*",
    "device_ios_*",
    "audio_start_recording",
    "audio_stop_recording",
    "debug_event",
};

bool LeftOut(const char* name) {
  for (const char* entry : kLeftOut) {
    const size_t n = std::strlen(entry);
    if (entry[n - 1] == '*' ? std::strncmp(name, entry, n - 1) == 0 : std::strcmp(name, entry) == 0) return true;
  }
  return false;
}

// ---- The input ----

struct Stream {
  const uint8_t* data;
  size_t size, at = 0;
  bool Done() const { return at >= size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t Word() { return uint16_t(Byte() | (Byte() << 8)); }
};

// ---- Calls the target makes itself ----

CInstance* g_self = nullptr;

// The id of a builtin the target calls itself, looked up once per name (the names are literals).
int32_t IdOf(const char* name) {
  static auto& ids = *new std::unordered_map<const char*, int32_t>();  // lives until the exit's end
  auto [it, added] = ids.try_emplace(name, -1);
  if (added && !Builtin_FindId(name, &it->second)) it->second = -1;
  return it->second;
}

// The largest small whole number a call that makes something answered: no index of a table the
// input filled lies beyond it.
double g_largestAnswer = 0;
void NoteAnswer(const RValue& v) {
  if ((v.Kind() == KIND_REAL || v.Kind() == KIND_BOOL) && v.val > g_largestAnswer && v.val < 4096)
    g_largestAnswer = std::floor(v.val);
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

// Each kind: two handles made for the input and one made and freed before it.
enum HandleKind : uint8_t {
  kList,
  kMap,
  kGrid,
  kStack,
  kQueue,
  kPriority,
  kBufferGrow,
  kBufferWrap,
  kSurface,
  kSprite,
  kBackground,
  kFont,
  kPath,
  kTimeline,
  kPartSystem,
  kPartType,
  kPartEmitter,
  kVertexFormat,
  kVertexBuffer,
  kMpGrid,
  kAudioEmitter,
  kBufferSound,
  kInstance,
  kTextFile,
  kBinFile,
  kFixture,
  kObject,
  kRoom,
  kHandleKinds
};

struct Handle {
  double valid[2] = {-1, -1};
  double freed = -1;
};
Handle g_handles[kHandleKinds];

// The family a builtin name belongs to, for the seed corpus: its handle kind.
struct Family {
  const char* prefix;
  HandleKind kind;
};
const Family kFamilies[] = {
    {"ds_list", kList},
    {"ds_map", kMap},
    {"ds_grid", kGrid},
    {"ds_stack", kStack},
    {"ds_queue", kQueue},
    {"ds_priority", kPriority},
    {"buffer", kBufferGrow},
    {"surface", kSurface},
    {"sprite", kSprite},
    {"background", kBackground},
    {"font", kFont},
    {"path", kPath},
    {"timeline", kTimeline},
    {"part_system", kPartSystem},
    {"part_type", kPartType},
    {"part_emitter", kPartSystem},
    {"part_particles", kPartSystem},
    {"vertex_format", kVertexFormat},
    {"vertex", kVertexBuffer},
    {"mp_grid", kMpGrid},
    {"audio_emitter", kAudioEmitter},
    {"audio", kBufferSound},
    {"instance", kInstance},
    {"file_text", kTextFile},
    {"file_bin", kBinFile},
    {"physics_fixture", kFixture},
    {"object", kObject},
    {"room", kRoom},
    {"draw_sprite", kSprite},
    {"draw_background", kBackground},
    {"draw_surface", kSurface},
};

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
  GR_Batch_Flush();
  // Resources made at run time, from the table lengths the input began with on (every earlier
  // slot was freed after its input, but for the kept ones).
  const std::vector<int32_t> lengths = TableLengths();
  for (size_t t = 0; t < std::size(kTables); ++t) {
    for (double index = g_tableStart[t]; index < lengths[t]; ++index)
      if (!IsKept(kTables[t].kind, index) && Exists(kTables[t].exists, index))
        InvokeReal(kTables[t].destroy, {Real(index)});
  }
  // Kinds without a count: every index an answer of the input could have named.
  for (double index = 0; index <= g_largestAnswer; ++index) {
    if (Exists("audio_emitter_exists", index)) InvokeReal("audio_emitter_free", {Real(index)});
    InvokeReal("mp_grid_destroy", {Real(index)});
    InvokeReal("audio_free_buffer_sound", {Real(index)});
  }
  g_largestAnswer = 0;
  InvokeReal("audio_stop_all", {});
  VertexBuffer_DeleteAll();
  VertexFormat_FreeAll();
  PhysicsJoint_DeleteAll();
  PhysicsFixture_DeleteAll();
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
}

// ---- Arguments ----

const double kEdges[] = {0,
                         -0.0,
                         1,
                         -1,
                         0.5,
                         2,
                         3,
                         7,
                         16,
                         255,
                         256,
                         65535,
                         65536,
                         16777216,
                         2147483647.0,
                         -2147483648.0,
                         2147483648.0,
                         4294967296.0,
                         9007199254740993.0,
                         1e18,
                         -1e18,
                         1e300,
                         -1e300,
                         1e-300,
                         std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::denorm_min(),
                         -2,
                         -100000,
                         100000,
                         0.999999};

const char* const kWords[] = {"",
                              "a",
                              "abc",
                              "Hello, world",
                              "#",
                              "a#b#c",
                              "%s%s%s%n%d",
                              "0x1F",
                              "1e308",
                              "-Infinity",
                              "NaN",
                              "  42  ",
                              "{\"a\":[1,2,{\"b\":null}],\"c\":\"d\"}",
                              "[1,2,3]",
                              "{",
                              "fuzz.txt",
                              "sub/dir/file.ini",
                              "../outside.txt",
                              "/etc/hostname",
                              "\\\\?\\C:\\x",
                              "[section]\nkey=value\n",
                              "x,y\n1,\"2\"\n",
                              "obj_fuzz",
                              "room_fuzz",
                              "ds_list_create",
                              "\xC3\xA9t\xC3\xA9",
                              "\xF0\x9F\x98\x80",
                              "\xC0\x80",
                              "a\xE2",
                              "\xFF\xFE\xFD",
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=",
                              "YWJj",
                              "@@@@",
                              "3A4B",
                              "0",
                              "-1",
                              "true"};

constexpr int kPoolSize = 8;

struct Input {
  Stream in;
  RValue pool[kPoolSize];  // results of earlier calls
  int pooled = 0;
  int depth = 0;
};

double HandleValue(uint8_t kind, uint8_t which) {
  const Handle& h = g_handles[kind % kHandleKinds];
  return which % 3 == 2 ? h.freed : h.valid[which % 2];
}

std::string LongText(Stream& in) {
  static const size_t kLengths[] = {255, 4096, 65535, 65536, 1 << 20};
  const size_t length = kLengths[in.Byte() % std::size(kLengths)];
  std::string unit;
  switch (in.Byte() % 5) {
    case 0:
      unit = "a";
      break;
    case 1:
      unit = "a#";
      break;
    case 2:
      unit = "\xC3\xA9";
      break;
    case 3:
      unit = "ab ";
      break;
    default:
      for (int k = 1 + in.Byte() % 8; k > 0; --k) unit.push_back(char(in.Byte() | 1));
  }
  std::string text;
  text.reserve(length);
  while (text.size() < length) text += unit;
  text.resize(length);
  return text;
}

void Decode(Input& input, RValue* out) {
  Stream& in = input.in;
  *out = RValue_MakeReal(0);
  const uint8_t kind = in.Byte();
  switch (kind % 16) {
    case 0:
      out->val = double(int(in.Byte()) - 32);
      break;
    case 1:
      out->val = kEdges[in.Byte() % std::size(kEdges)];
      break;
    case 2:
    case 3: {
      const uint8_t handleKind = in.Byte();
      out->val = HandleValue(handleKind, kind % 16 == 3 ? 2 : in.Byte());
      break;
    }
    case 4: {
      uint64_t bits = 0;
      for (int k = 0; k < 8; ++k) bits |= uint64_t(in.Byte()) << (8 * k);
      std::memcpy(&out->val, &bits, sizeof bits);
      break;
    }
    case 5:
      RValue_AssignString(out, kWords[in.Byte() % std::size(kWords)]);
      break;
    case 6:
      RValue_AssignString(out, LongText(in).c_str());
      break;
    case 7: {  // raw bytes: malformed UTF-8 and cut characters
      std::string text;
      for (int k = in.Byte() % 48; k > 0; --k) text.push_back(char(in.Byte() | 0x01));
      RValue_AssignString(out, text.c_str());
      break;
    }
    case 8:
      RValue_SetNewObject(out);
      break;
    case 9: {  // an array of decoded values, nested at most twice
      const uint8_t n = in.Byte() % 6;
      out->kind = KIND_ARRAY;
      out->arr = ArrayRecord_Create(out);
      for (uint8_t k = 0; k < n && input.depth < 2; ++k) {
        ++input.depth;
        RValue element;
        Decode(input, &element);
        --input.depth;
        Array_SetValue(out, &element, k);
        RValue_Free(&element);
      }
      break;
    }
    case 10:
      out->kind = KIND_UNDEFINED;
      out->v64 = 0;
      break;
    case 11:
      out->kind = KIND_BOOL;
      out->val = in.Byte() % 3 == 0 ? std::numeric_limits<double>::quiet_NaN() : double(in.Byte() % 2);
      break;
    case 12: {
      const uint8_t which = in.Byte();
      out->v64 = 0;
      if (which % 2) {
        out->kind = KIND_INT32;
        out->v32 = int32_t(uint32_t(in.Word()) << 16 | in.Word());
      } else {
        out->kind = KIND_INT64;
        out->v64 = int64_t(uint64_t(in.Word()) << 48 | uint64_t(in.Word()) << 16 | in.Word());
      }
      break;
    }
    case 13:  // a null pointer
      out->kind = KIND_PTR;
      out->ptr = nullptr;
      break;
    case 14:  // what an earlier call answered
      if (input.pooled > 0) RValue_Copy(out, &input.pool[in.Byte() % input.pooled]);
      break;
    default: {  // instance keywords and ids
      static const double kKeywords[] = {-1, -2, -3, -4, -5, -6, -7, 100000, 99999999};
      const uint8_t which = in.Byte();
      out->val = which % 2 ? kKeywords[which / 2 % std::size(kKeywords)] : HandleValue(kInstance, which / 2);
      break;
    }
  }
}

// ---- Start-up ----

std::vector<int32_t> g_builtins;  // ids of the builtins called, in registration order
std::string g_folder;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }
void RemoveFolder() {
  if (!g_folder.empty()) nftw(g_folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void NoCompiledCode(CompiledCodeInfo*) {}

QuietConsole g_console;

bool Start() {
  char pattern[] = "/tmp/quorrin-builtins-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  g_folder = pattern;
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
  std::atexit(RemoveFolder);
  for (int32_t id = 0; id < Builtin_Count(); ++id) {
    const char* name = nullptr;
    BuiltinFn function = nullptr;
    int32_t count = 0, flag = 0;
    Builtin_GetInfo(id, &name, &function, &count, &flag);
    if (name && *name && function && !LeftOut(name)) g_builtins.push_back(id);
  }
  return true;
}

CInstance* Self() {
  if (Run_Room && Run_Room->active.first) return Run_Room->active.first;
  const double id = InvokeReal("instance_create", {Real(16), Real(16), Real(0)}, nullptr);
  return Instance_Find(int32_t(id));
}

// ---- The seed corpus ----

constexpr size_t kMaxCalls = 48;

// One call of a seed: the builtin's index, the registered count, and arguments that suit most
// builtins of a family (a handle of the family's kind first, small numbers, a short text).
std::vector<uint8_t> SeedCall(size_t index) {
  const char* name = nullptr;
  BuiltinFn function = nullptr;
  int32_t count = 0, flag = 0;
  Builtin_GetInfo(g_builtins[index], &name, &function, &count, &flag);
  int kind = -1;
  size_t longest = 0;
  for (const Family& f : kFamilies) {
    const size_t n = std::strlen(f.prefix);
    if (std::strncmp(name, f.prefix, n) == 0 && n > longest) {
      kind = f.kind;
      longest = n;
    }
  }
  std::vector<uint8_t> call = {uint8_t(index & 0xFF), uint8_t(index >> 8), 1 /* the registered count */};
  for (int32_t a = 0; a < (count < 0 ? 2 : count); ++a) {
    if (a == 0 && kind >= 0)
      call.insert(call.end(), {2, uint8_t(kind), 0});  // a handle of the family's kind
    else if (a % 3 == 2)
      call.insert(call.end(), {5, 2});  // "abc"
    else
      call.insert(call.end(), {0, uint8_t(32 + a + 1)});  // a small number
  }
  return call;
}

// The seed corpus: every builtin once, the builtins of a family (the name up to its first "_",
// letters and digits only; "internal" for the engine's own) side by side, packed into inputs of
// as many calls as an input runs, each named after its first family.
void WriteSeeds(const char* folder) {
  std::map<std::string, std::vector<size_t>> families;
  for (size_t index = 0; index < g_builtins.size(); ++index) {
    const char* name = nullptr;
    BuiltinFn function = nullptr;
    int32_t count = 0, flag = 0;
    Builtin_GetInfo(g_builtins[index], &name, &function, &count, &flag);
    std::string family;
    for (const char* c = name; *c && *c != '_'; ++c)
      if (std::isalnum(static_cast<unsigned char>(*c))) family.push_back(*c);
    if (family.empty() || std::strchr(name, '@') || std::strchr(name, '$')) family = "internal";
    families[family].push_back(index);
  }
  std::vector<uint8_t> seed;
  std::string first;
  size_t calls = 0;
  std::map<std::string, int> files;  // by first family
  auto flush = [&] {
    if (seed.empty()) return;
    const std::string path = std::string(folder) + "/" + first + "-" + std::to_string(files[first]++);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    seed.clear();
    calls = 0;
  };
  for (const auto& [family, indices] : families) {
    if (calls > 0 && calls + indices.size() > kMaxCalls) flush();
    for (size_t index : indices) {
      if (calls == kMaxCalls) flush();
      if (calls == 0) first = family;
      const std::vector<uint8_t> call = SeedCall(index);
      seed.insert(seed.end(), call.begin(), call.end());
      ++calls;
    }
  }
  flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  if (!started) std::abort();
  if (const char* seeds = std::getenv("QUORRIN_BUILTINS_FUZZ_SEEDS")) {
    WriteSeeds(seeds);
    RemoveFolder();
    std::_Exit(0);
  }
  ErrorReportCapture capture;
  Error_SetCapture(&capture);
  g_self = Self();
  InvokeReal("random_set_seed", {Real(1)});
  MakeHandles();
  Input input{Stream{data, size}, {}, 0, 0};
  for (size_t calls = 0; calls < kMaxCalls && !input.in.Done(); ++calls) {
    const int32_t id = g_builtins[input.in.Word() % g_builtins.size()];
    const char* name = nullptr;
    BuiltinFn function = nullptr;
    int32_t registered = 0, flag = 0;
    Builtin_GetInfo(id, &name, &function, &registered, &flag);
    const uint8_t countByte = input.in.Byte();
    int32_t count = registered < 0 ? countByte % 7 : registered;
    if (countByte % 8 == 0) count = (countByte / 8) % 18;  // a wrong count
    std::vector<RValue> values;
    values.resize(size_t(count));
    for (RValue& v : values) Decode(input, &v);
    RValue result = RValue_MakeReal(0);
    g_self = Self();
    // As the interpreter calls a builtin its code names: on the values themselves, which the
    // builtin may change in place (the delete operator leaves its operand undefined).
    VM_CallBuiltinValues(g_self, g_self, result, count, id, values.data());
    for (RValue& v : values) RValue_Free(&v);
    if (std::strstr(name, "create") || std::strstr(name, "add")) NoteAnswer(result);  // a new handle
    RValue& slot = input.pool[input.pooled < kPoolSize ? input.pooled++ : calls % kPoolSize];
    RValue_Free(&slot);
    slot = result;
    Run_SetNewRoom(-1);
  }
  for (int k = 0; k < input.pooled; ++k) RValue_Free(&input.pool[k]);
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
