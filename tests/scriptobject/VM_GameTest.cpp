// A game whose every event is bytecode plays its room headless through the engine's real start-up,
// main loop and frame step: a spawner counts its steps, creates movers through a builtin every ten
// steps and moves them all in a with block; each mover takes a value from a script, walks right and
// destroys itself at the room's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VM_TestGame.h"
#include "base/Base_CommandLine.h"
#include "base/Base_Flags.h"
#include "base/Base_GamePath.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Log.h"
#include "function/Function_Frame.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_VariableNames.h"
#include "room/Room_Class.h"
#include "run/Run_Code.h"
#include "run/Run_Form.h"
#include "run/Run_MainLoop.h"
#include "run/Run_StartUp.h"
#include "run/Run_State.h"
#include "script/Script_Main.h"
#include "services/Services_Install.h"
#include "support/GLTestContext.h"
#include "support/Support_TempFolder.h"

namespace {

int64_t g_now = 0;
int64_t Now() { return g_now; }
void Wait(int64_t microseconds) { g_now += microseconds; }

const char* const kSpawnerCreate = R"(
    push.d 0
    conv.d.v
    pop.v.v self.ticks
    push.d 0
    conv.d.v
    pop.v.v global.created
)";

const char* const kSpawnerStep = R"(
    push.v self.ticks
    push.d 1
    add.d.v
    pop.v.v self.ticks
    ; every ten steps a mover at the spawner's place
    push.v self.ticks
    push.d 10
    mod.d.v
    push.d 0
    set.d.v eq
    bf moved
    push.d 1
    conv.d.v
    push.v self.y
    push.v self.x
    call.i instance_create 3
    popz.v
    push.v global.created
    push.d 1
    add.d.v
    pop.v.v global.created
  moved:
    ; with (obj_mover) y += 1
    pushi 1
    pushenv done
  body:
    push.v self.y
    push.d 1
    add.d.v
    pop.v.v self.y
  done:
    popenv body
)";

const char* const kMoverCreate = R"(
    push.d 21
    conv.d.v
    call.i scr_double 1
    pop.v.v self.value
)";

const char* const kMoverStep = R"(
    push.v self.x
    push.d 2
    add.d.v
    pop.v.v self.x
    push.v self.x
    push.d 30
    set.d.v ge
    bf stay
    call.i instance_destroy 0
    popz.v
  stay:
)";

const char* const kDouble = R"(
    push.v self.argument0
    push.d 2
    mul.d.v
    ret.v
)";

iospack::Game BytecodeGame(vmtest::TestGame& assembler) {
  iospack::Game& game = assembler.game;
  assembler.Entry("pvl_Script_scr_double", kDouble);
  assembler.Entry("pvl_Object_obj_spawner_Create_0", kSpawnerCreate);
  assembler.Entry("pvl_Object_obj_spawner_Step_0", kSpawnerStep);
  assembler.Entry("pvl_Object_obj_mover_Create_0", kMoverCreate);
  assembler.Entry("pvl_Object_obj_mover_Step_0", kMoverStep);
  assembler.Script("scr_double", "pvl_Script_scr_double");
  iospack::Object spawner;
  spawner.name = "obj_spawner";
  spawner.events = {{0, 0, 1}, {3, 0, 2}};
  iospack::Object mover;
  mover.name = "obj_mover";
  mover.events = {{0, 0, 3}, {3, 0, 4}};
  game.objects = {spawner, mover};
  iospack::Room room;
  room.name = "room_main";
  room.instances = {iospack::RoomInstance{0, 0, 0, 100001}};
  game.rooms = {room};
  game.general.roomOrder = {0};
  return game;
}

std::vector<CInstance*> InstancesOf(int32_t object) {
  std::vector<CInstance*> out;
  for (CInstance* i = Run_Room ? Run_Room->active.first : nullptr; i; i = i->m_next)
    if (i->i_objindex == object && !i->i_marked) out.push_back(i);
  return out;
}

double Slot(KxObjectBase* o, int32_t slot) {
  RValue* v = slot >= 0 ? o->GetSlot(slot) : nullptr;
  return v && (v->Kind() == KIND_REAL || v->Kind() == KIND_BOOL) ? v->val : -1;
}

TEST(BytecodeGame, PlaysItsRoomForSixtyFrames) {
  std::string error;
  ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
  TempFolder folder("quorrin-bytecode-game-");
  const std::string path = folder.Path() + "/game.ios";
  {
    vmtest::TestGame assembler;  // the assembler's options (built-in variable names)
    iospack::WriteFile(path, iospack::BuildGame(BytecodeGame(assembler)));
  }
  ErrorReportCapture capture;
  Error_SetCapture(&capture);
  CommandLineTextBuilt = false;
  ChildGame = false;
  Run_SetGamePath(nullptr);
  Services_Install();
  std::string log;
  static std::string* logTarget = &log;
  Run_SetLogSink([](const char* text) { *logTarget += text; });
  Run_SetCompiledCodeProvider(nullptr);  // no compiled code: every entry is bytecode
  Code_SetBuiltinRegistration(Builtin_RegisterAll);
  Mainloop_SetClock(Now, Wait);
  const char* argv[] = {"quorrin", "-game", path.c_str(), "-headless"};
  ASSERT_TRUE(Engine_Start(4, argv)) << log;
  ASSERT_TRUE(Run_StartUpStep()) << log;
  CommandLine_Headless = false;
  Error_ShowErrors = false;

  const int32_t ticksSlot = Variable_FindInstanceSlot("ticks");
  const int32_t valueSlot = Variable_FindInstanceSlot("value");
  const int32_t createdSlot = Variable_FindGlobalSlot("created");
  std::vector<CInstance*> spawners = InstancesOf(0);
  ASSERT_EQ(spawners.size(), 1u) << log;
  const double startTicks = Slot(spawners[0], ticksSlot);
  for (int32_t frame = 0; frame < 60 && GameRunning; ++frame) Mainloop_Process();

  EXPECT_TRUE(capture.messages.empty()) << capture.messages[0];
  EXPECT_TRUE(capture.reports.empty()) << capture.reports[0];
  spawners = InstancesOf(0);
  ASSERT_EQ(spawners.size(), 1u);
  EXPECT_EQ(Slot(spawners[0], ticksSlot), startTicks + 60);
  EXPECT_EQ(Slot(Run_GlobalObject, createdSlot), 6.0);
  // Movers live 15 steps: those of steps 50 and 60 remain, oldest first in the room's list.
  std::vector<CInstance*> movers = InstancesOf(1);
  ASSERT_EQ(movers.size(), 2u);
  for (CInstance* m : movers) EXPECT_EQ(Slot(m, valueSlot), 42.0);
  std::vector<float> ys = {movers[0]->i_y, movers[1]->i_y};
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(ys, (std::vector<float>{1, 11}));

  GameRunning = false;
  Run_Shutdown();
  Engine_Release();
  gltest::ResetRenderer();
  Code_SetBuiltinRegistration(nullptr);
  Mainloop_SetClock(nullptr, nullptr);
  Run_SetLogSink(nullptr);
  Error_SetCapture(nullptr);
}

}  // namespace
