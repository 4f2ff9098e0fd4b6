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
#include "code/Code_General.h"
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
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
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

// Starts the engine on a game file the real way (headless, every entry bytecode) and stops it.
class Harness {
 public:
  explicit Harness(const iospack::Game& game) : folder_("quorrin-bytecode-game-") {
    std::string error;
    started_ = gltest::EnsureContext(&error);
    if (!started_) {
      log_ = error;
      return;
    }
    const std::string path = folder_.Path() + "/game.ios";
    iospack::WriteFile(path, iospack::BuildGame(game));
    Error_SetCapture(&capture_);
    CommandLine_SetTextBuilt(false);
    Flags_SetChildGame(false);
    Run_SetGamePath(nullptr);
    Services_Install();
    static std::string* logTarget = nullptr;
    logTarget = &log_;
    Run_SetLogSink([](const char* text) { *logTarget += text; });
    Run_SetCompiledCodeProvider(nullptr);  // no compiled code: every entry is bytecode
    Code_SetBuiltinRegistration(Builtin_RegisterAll);
    Mainloop_SetClock(Now, Wait);
    const char* argv[] = {"quorrin", "-game", path.c_str(), "-headless"};
    started_ = Engine_Start(4, argv) && Run_StartUpStep();
    CommandLine_SetHeadless(false);
    Error_SetShowErrors(false);
  }
  ~Harness() {
    Run_SetGameRunning(false);
    Runner_Shutdown();
    Engine_Release();
    gltest::ResetRenderer();
    Code_SetBuiltinRegistration(nullptr);
    Mainloop_SetClock(nullptr, nullptr);
    Run_SetLogSink(nullptr);
    Error_SetCapture(nullptr);
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  bool Started() const { return started_; }
  void Frames(int32_t n) {
    for (int32_t frame = 0; frame < n && GameRunning; ++frame) Mainloop_Process();
  }
  const ErrorReportCapture& Capture() const { return capture_; }
  const std::string& Log() const { return log_; }

 private:
  TempFolder folder_;
  ErrorReportCapture capture_;
  std::string log_;
  bool started_ = false;
};

TEST(BytecodeGame, PlaysItsRoomForSixtyFrames) {
  vmtest::TestGame assembler;  // the assembler's options (built-in variable names)
  Harness harness(BytecodeGame(assembler));
  ASSERT_TRUE(harness.Started()) << harness.Log();

  const int32_t ticksSlot = Variable_FindInstanceSlot("ticks");
  const int32_t valueSlot = Variable_FindInstanceSlot("value");
  const int32_t createdSlot = Variable_FindGlobalSlot("created");
  std::vector<CInstance*> spawners = InstancesOf(0);
  ASSERT_EQ(spawners.size(), 1u) << harness.Log();
  const double startTicks = Slot(spawners[0], ticksSlot);
  harness.Frames(60);

  const ErrorReportCapture& capture = harness.Capture();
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
}

// A game whose script objects keep their variables by name: its object catches a thrown value in
// its create event and keeps a closure over that event's locals; each step calls the closure and
// pushes what it answers on an Array object.
const char* const kKeeperCreate = R"(
    push.i -1
    push.i @handler
    call.i @@try_hook@@ 2
    popz.v
    push.s "boom"
    conv.s.v
    call.i @@throw@@ 1
    popz.v
    b after
  handler:
    pop.v.v local.e
    call.i @@try_unhook@@ 0
    popz.v
    call.i @@finish_catch@@ 0
    popz.v
    push.v local.e
    push.s "!"
    conv.s.v
    add.v.v mode=1
    pop.v.v self.caught
  after:
    push.d 41
    conv.d.v
    pop.v.v local.count
    push.i 100000
    call.i @@script_ref@@ 1
    pop.v.v self.fn
    push.v global.Array
    call.i @@new@@ 1
    pop.v.v self.items
)";

// The closure's body: count + 1 from the scope it was made in. Start-up runs every script body
// once, with no such scope: then it answers nothing.
const char* const kInner = R"(
    push.v enclosing.count
    call.i @@typeof@@ 1
    push.s "number"
    set.s.v eq
    bf none
    push.v enclosing.count
    push.d 1
    add.d.v
    ret.v
  none:
)";

const char* const kKeeperStep = R"(
    push.v self.fn
    push.v self.fn
    call.v 0
    pop.v.v self.got
    push.v self.got
    push.v self.items
    dup.v 0
    push.v member.push
    call.v 1
    popz.v
)";

TEST(BytecodeGame, NamedVariablesGamePlaysWithObjectsClosuresAndExceptions) {
  vmtest::TestGame assembler;
  iospack::Game& game = assembler.game;
  game.general.infoFlags |= kInfoScriptObjects;
  // The first two instance names are those of the model's slots (prototype link, element store);
  // local slot 0 holds a call's arguments object, so the game's own locals start at slot 1.
  assembler.Entry("names",
                  "    push.v self.prototype\n    popz.v\n    push.v self.elements\n    popz.v\n"
                  "    push.v local.arguments\n    popz.v\n");
  assembler.Entry("pvl_Script_scr_inner", kInner);
  assembler.Entry("pvl_Object_obj_keeper_Create_0", kKeeperCreate);
  assembler.Entry("pvl_Object_obj_keeper_Step_0", kKeeperStep);
  assembler.Script("scr_inner", "pvl_Script_scr_inner");
  iospack::Object keeper;
  keeper.name = "obj_keeper";
  keeper.events = {{0, 0, 2}, {3, 0, 3}};
  game.objects = {keeper};
  iospack::Room room;
  room.name = "room_main";
  room.instances = {iospack::RoomInstance{8, 0, 0, 100001}};
  game.rooms = {room};
  game.general.roomOrder = {0};
  Harness harness(game);
  ASSERT_TRUE(harness.Started()) << harness.Log();
  ASSERT_TRUE(ScriptObjectMode);
  harness.Frames(30);

  const ErrorReportCapture& capture = harness.Capture();
  EXPECT_TRUE(capture.messages.empty()) << capture.messages[0];
  std::vector<CInstance*> keepers = InstancesOf(0);
  auto* keeperObject = reinterpret_cast<KxObjectBase*>(keepers[0]);
  RValue v = JS_Unset();
  // An instance has no [[GetOwnProperty]] of its own or by a prototype: the property lookup of the
  // model answers nothing for it, and its variables are read as they are stored.
  JS_Get(keeperObject, &v, "caught");
  EXPECT_EQ(v.Kind(), KIND_UNSET);
  const auto own = [&](const char* name) {
    RValue_Free(&v);
    if (const RValue* stored = JS_FindOwn(keeperObject, name)) {
      if (JS_IsAccessor(stored))
        JS_CallGetter(keeperObject, &v, stored);
      else
        RValue_Copy(&v, stored);
    }
  };
  own("caught");
  EXPECT_EQ(vmtest::TextOf(v), "boom!");
  own("items");
  ASSERT_EQ(v.Kind(), KIND_OBJECT);
  KxObjectBase* store = JS_ArrayStoreOf(v.obj);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->m_slotCount, 30);
  // The closure the create event made still reads that event's locals: 41 + 1 every step.
  for (int32_t i = 0; i < store->m_slotCount; ++i) EXPECT_EQ(store->m_flatSlots[i].val, 42.0) << i;
  // The instance's built-in x reads through its accessor.
  own("x");
  EXPECT_EQ(v.val, 8.0);
  RValue_Free(&v);
  // The resource object names the game's resources.
  RValue resource = JS_Unset();
  JS_Get(Run_GlobalObject, &resource, "resource");
  ASSERT_EQ(resource.Kind(), KIND_OBJECT);
  JS_Get(resource.obj, &v, "obj_keeper");
  EXPECT_EQ(v.val, 0.0);
  RValue_Free(&v);
  RValue_Free(&resource);
}

}  // namespace
