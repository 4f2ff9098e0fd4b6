// The areas together: a game file made by the writer, with a script and an object whose create
// event is compiled code, goes through the engine start, both start-up phases and the first room
// with the real builtin registration; the compiled code calls builtins by the ids bound at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "buffer/Buffer_Async.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Frame.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "room/Room_RunState.h"
#include "run/Run_Code.h"
#include "base/Base_CommandLine.h"
#include "run/Run_Form.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "run/Run_RoomOps.h"
#include "services/Services_Install.h"
#include "run/Run_StartUp.h"
#include "run/Run_State.h"
#include "support/GLTestContext.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"
#include "services/Services_Install.h"

namespace {

// ---- The compiled code of the fixture game ----

FunctionRef g_stringLength{"string_length", -1};
FunctionRef g_stringUpper{"string_upper", -1};
FunctionRef g_script{"scr_measure", -1};
FunctionRef* const g_functionRefs[] = {&g_stringLength, &g_stringUpper, &g_script, nullptr};

struct Seen {
  int32_t createRuns = 0;
  double length = -1;     // string_length("quorrin") from the script
  std::string upper;      // string_upper("quorrin") from the event
  double shortCall = -1;  // string_length called with no argument
};
Seen g_seen;

RValue Text(const char* text) {
  RValue v{};
  v.kind = KIND_UNDEFINED;
  RValue_SetString(&v, text);
  return v;
}

// scr_measure(): string_length("quorrin") by id.
RValue& pvl_Script_scr_measure(CInstance* self, CInstance* other, RValue& result, int32_t, RValue**) {
  RValue text = Text("quorrin");
  RValue* args[] = {&text};
  VM_CallBuiltin(self, other, result, 1, g_stringLength.id, args);
  RValue_Free(&text);
  return result;
}

// obj_probe's create event: runs the script as compiled code does (a direct call), then calls
// string_upper by id, and string_length with fewer arguments than it is registered with.
void pvl_Object_obj_probe_Create_0(CInstance* self, CInstance* other) {
  ++g_seen.createRuns;
  RValue result{};
  result.kind = KIND_UNDEFINED;
  pvl_Script_scr_measure(self, other, result, 0, nullptr);
  if (result.Kind() == KIND_REAL) g_seen.length = result.val;

  RValue text = Text("quorrin");
  RValue* args[] = {&text};
  VM_CallBuiltin(self, other, result, 1, g_stringUpper.id, args);
  if (result.Kind() == KIND_STRING && result.str && result.str->text) g_seen.upper = result.str->text;
  RValue_Free(&text);

  VM_CallBuiltin(self, other, result, 0, g_stringLength.id, nullptr);
  if (result.Kind() == KIND_REAL) g_seen.shortCall = result.val;
  RValue_Free(&result);
}

const CodeTableEntry kCodeTable[] = {
    {"pvl_Script_scr_measure", Code_StoreScriptFunction(pvl_Script_scr_measure)},
    {"pvl_Object_obj_probe_Create_0", pvl_Object_obj_probe_Create_0},
};

void FillFixtureCode(CompiledCodeInfo* info) {
  info->codeTable = kCodeTable;
  info->codeCount = 2;
  info->functionRefs = g_functionRefs;
}

iospack::Game FixtureGame() {
  iospack::Game game = testsupport::MinimalGame(14);
  game.scripts = {iospack::Script{"scr_measure", 0}};
  iospack::Object probe;
  probe.name = "obj_probe";
  probe.events = {{0 /* create */, 0, 1}};
  game.objects = {probe};
  game.code.entries = {{"pvl_Script_scr_measure", {}}, {"pvl_Object_obj_probe_Create_0", {}}};
  return game;
}

// ---- One room of one probe instance, standing in for the room area ----

std::vector<int32_t> g_created;
int32_t OneRoom() { return 1; }
bool IsRoomZero(int32_t index) { return index == 0; }
int32_t RoomZero() { return 0; }
CRoom* MakeLive(int32_t index) {
  if (index != 0) return nullptr;
  auto* room = new CRoom();
  auto* probe = new CInstance(16, 32, Instance_NextId(), 0, true);
  room->InsertActive(probe);
  Instance_MapAdd(probe);
  g_created = {probe->i_id};
  return room;
}
int32_t CreatedCount(CRoom*) { return int32_t(g_created.size()); }
int32_t CreatedId(CRoom*, int32_t n) { return g_created[size_t(n)]; }
void FreeCreated(CRoom*) { g_created.clear(); }

class Integration : public ::testing::Test {
 protected:
  void SetUp() override {
    Services_Install();
    // The engine start brings graphics up: it needs an OpenGL context, as the window layer gives.
    std::string error;
    ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
    g_seen = Seen{};
    // The engine start registers the builtins as a process's first start does, whatever table an
    // earlier test's loads left.
    Builtin_FreeTable();
    Code_ForgetBuiltins();
    CommandLine_SetTextBuilt(false);  // the engine start builds its text from the arguments
    Flags_SetChildGame(false);
    Run_SetGamePath(nullptr);
    Services_Install();
    g_RoomOps.count = OneRoom;
    g_RoomOps.makeLive = MakeLive;
    g_RoomOps.createdCount = CreatedCount;
    g_RoomOps.createdId = CreatedId;
    g_RoomOps.freeCreated = FreeCreated;
    g_RoomTable.exists = IsRoomZero;
    g_RoomTable.first = RoomZero;
    g_RoomTable.last = RoomZero;
    Error_SetCapture(&capture_);
    Run_SetLogSink([](const char* text) { Log() += text; });
    Log().clear();
    Run_SetCompiledCodeProvider(FillFixtureCode);
    Code_SetBuiltinRegistration(Builtin_RegisterAll);
  }
  void TearDown() override {
    Run_SetGameRunning(false);  // the game ends as the main loop ends it
    Runner_Shutdown();
    Engine_Release();
    gltest::ResetRenderer();  // what graphics start-up made
    Run_SetCompiledCodeProvider(nullptr);
    Code_SetBuiltinRegistration(nullptr);
    Run_SetLogSink(nullptr);
    Error_SetCapture(nullptr);
    g_RoomTable = RoomTableHooks{};
    Services_Install();
  }
  static std::string& Log() {
    static std::string log;
    return log;
  }

  ErrorReportCapture capture_;
  TempFolder folder_{"quorrin-integration-"};
};

// One test per process state: the engine start runs once per process.
TEST_F(Integration, CompiledCodeCallsBuiltinsByTheIdsBoundAtStartUp) {
  const std::string path = folder_.Path() + "/game.ios";
  iospack::WriteFile(path, iospack::BuildGame(FixtureGame()));
  const char* argv[] = {"quorrin", "-game", path.c_str(), "extra"};

  ASSERT_TRUE(Engine_Start(4, argv)) << Log();
  // Phase one registered every family in order.
  EXPECT_NE(Log().find("HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc.."
                       "DS..Sound..Physics..Gamepad..Buffers..Networking..Shaders..InitPushFunctions...Varn..Fini\n"),
            std::string::npos)
      << Log();
  int32_t id = -1;
  for (const char* name : {"string_length", "file_exists", "ds_map_create", "buffer_create"})
    EXPECT_TRUE(Builtin_FindId(name, &id)) << name;

  // Scripts see the engine start's command line as their parameters.
  RValue result{};
  result.kind = KIND_UNDEFINED;
  ASSERT_TRUE(Builtin_FindId("parameter_count", &id));
  VM_CallBuiltin(nullptr, nullptr, result, 0, id, nullptr);
  EXPECT_EQ(result.val, 3.0);  // "-game", the path and "extra"
  RValue index{};
  index.val = 2;
  RValue* args[] = {&index};
  ASSERT_TRUE(Builtin_FindId("parameter_string", &id));
  VM_CallBuiltin(nullptr, nullptr, result, 1, id, args);
  ASSERT_EQ(result.Kind(), KIND_STRING);
  EXPECT_STREQ(result.str->text, "extra");
  RValue_Free(&result);

  ASSERT_TRUE(Run_StartUpStep()) << Log();

  // The chunk walk bound the references: builtins to their table index, the script to 100000 + 0.
  ASSERT_TRUE(Builtin_FindId("string_length", &id));
  EXPECT_EQ(g_stringLength.id, id);
  EXPECT_EQ(g_script.id, CALLABLE_SCRIPT_BASE + 0);

  // The first room's create event ran the compiled code, whose calls went through the table.
  EXPECT_EQ(g_seen.createRuns, 1);
  EXPECT_EQ(g_seen.length, 7.0);
  EXPECT_EQ(g_seen.upper, "QUORRIN");
  // The call without its argument read an undefined value in the argument's place, which the
  // argument getter reports, and went on with no text.
  EXPECT_EQ(g_seen.shortCall, 0.0);
  EXPECT_EQ(capture_.messages,
            std::vector<std::string>{"string_length argument 1 incorrect type (5) expecting a String (KXRS)"});
}

// An engine that has been released starts again from its game file, as a program started anew: the
// builtins are registered again, the compiled code is bound again, and the application surface is
// drawn to the window again whatever the game before turned off.
TEST_F(Integration, AReleasedEngineStartsAgainFromTheGameFile) {
  const std::string path = folder_.Path() + "/game.ios";
  iospack::WriteFile(path, iospack::BuildGame(FixtureGame()));
  const char* argv[] = {"quorrin", "-game", path.c_str()};
  for (int32_t start = 0; start < 2; ++start) {
    if (start > 0) {
      Run_SetGameRunning(false);
      Runner_Shutdown();
      // The group went with the game: no group is open, and no request was made of it.
      capture_.messages.clear();
      EXPECT_EQ(BufferAsync_GroupEnd(), -1);
      EXPECT_EQ(capture_.messages, std::vector<std::string>{"no matching buffer_group_begin"});
      Engine_Release();
      gltest::ResetRenderer();
      std::string error;
      ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
      CommandLine_SetTextBuilt(false);
      g_seen = Seen{};
      Log().clear();
    }
    ASSERT_TRUE(Engine_Start(3, argv)) << "start " << start << "\n" << Log();
    ASSERT_TRUE(Run_StartUpStep()) << "start " << start << "\n" << Log();
    int32_t id = -1;
    EXPECT_TRUE(Builtin_FindId("string_length", &id)) << start;
    EXPECT_EQ(g_stringLength.id, id) << start;
    EXPECT_EQ(g_seen.createRuns, 1) << start;  // the first room ran its compiled create event
    EXPECT_EQ(g_seen.upper, "QUORRIN") << start;
    EXPECT_TRUE(RunState_DrawAppSurface) << start;
    RValue off{};
    off.val = 0;
    RValue* args[] = {&off};
    RValue result{};
    result.kind = KIND_UNDEFINED;
    ASSERT_TRUE(Builtin_FindId("application_surface_draw_enable", &id));
    VM_CallBuiltin(nullptr, nullptr, result, 1, id, args);
    EXPECT_FALSE(RunState_DrawAppSurface);
    // The game ends with an asynchronous buffer group open, a load gathered in it.
    const int32_t target = Buffer_Create(16, 1, 1);
    ASSERT_TRUE(BufferAsync_GroupBegin("asyncsavegroup")) << start;
    EXPECT_EQ(BufferAsync_Load(Buffer_Get(target), "quorrinsave.sav", 0, -1), -1) << start;
  }
}

}  // namespace
