// A small running game for the object and variable tests: an object table built in memory, a
// current room, the built-in variable table, slot names, the global object, a captured error path
// and console, and a compiled code table whose handlers record what they ran.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/Code_Entry.h"
#include "base/RValue_ScriptObject.h"
#include "code/Code_Error.h"
#include "object/Object_Base.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "base/Base_RunState.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "object/Object_Services.h"
#include "platform/Platform_Console.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace objtest {

// What the recording handlers saw: (handler number, self id, other id, event object, type, number).
struct Run {
  int handler;
  int32_t self;
  int32_t other;
  int32_t eventObject;
  int32_t eventType;
  int32_t eventNumber;
};
inline std::vector<Run>& Runs() {
  static std::vector<Run> runs;
  return runs;
}
// A handler body the test can set (runs after recording).
inline void (*&HandlerBody())(int, CInstance*, CInstance*) {
  static void (*body)(int, CInstance*, CInstance*) = nullptr;
  return body;
}

template <int N>
void Handler(CInstance* self, CInstance* other) {
  Runs().push_back(Run{N, self ? self->i_id : -1, other ? other->i_id : -1, g_EventContext.object, g_EventContext.type,
                       g_EventContext.number});
  if (HandlerBody()) HandlerBody()(N, self, other);
}

inline const CodeTableEntry* CodeTable() {
  static const CodeTableEntry table[] = {
      {"h0", Handler<0>}, {"h1", Handler<1>}, {"h2", Handler<2>}, {"h3", Handler<3>},
      {"h4", Handler<4>}, {"h5", Handler<5>}, {"h6", Handler<6>}, {"h7", Handler<7>},
  };
  return table;
}

class GameFixture : public ::testing::Test {
 public:
  void SetUp() override {
    savedServices = g_ScriptObjectServices;
    Error_SetCapture(&capture);
    savedConsole = DebugConsole;
    Console_SetDebug(&console);
    Code_SetCompiledTable(CodeTable(), 8);
    Runs().clear();
    HandlerBody() = nullptr;
    Object_InitTable();
    Variable_BuiltIn_Init();
    Variable_InitSlotNames(4, 16);
    Variable_CreateGlobalObject(16);
    Variable_InitGlobalDeclared();
    Run_SetNewRoom(-1);
    Run_SetRoom(&room);
    Run_SetRoomIndex(0);
  }

  void TearDown() override {
    Instance_DeleteAll();
    room.active = InstanceList{};
    room.deactivated = InstanceList{};
    Run_SetRoom(nullptr);
    Run_RelinkList.Free();
    Run_DepthChangeList.Free();
    PendingActivations.Free();
    Object_FreeEventLists();
    Object_DeleteAll();
    KxObjectBase::Free(Run_GlobalObject);
    Script_SetGlobalObject(nullptr);
    KxObjectBase::DeleteFreeList();
    Variable_FreeBuiltIns();
    Variable_FreeNames();
    Code_SetCompiledTable(nullptr, 0);
    HandlerBody() = nullptr;
    Console_SetDebug(savedConsole);
    Error_SetCapture(nullptr);
    Run_SetNewRoom(-1);
    g_ScriptObjectServices = savedServices;
  }

  // A new object with an optional parent.
  int32_t AddObject(int32_t parent = -1) {
    const int32_t index = Object_Add();
    Object_Data(index)->m_parentIndex = parent;
    Object_LinkParents();
    return index;
  }

  // Gives the object a handler that runs compiled code entry `handler`.
  void AddEvent(int32_t object, int32_t type, int32_t sub, int32_t handler) {
    CEvent*& slot = Object_Data(object)->EventSlot(type, sub);
    if (!slot) slot = new CEvent();
    slot->SetCode(std::make_unique<CCode>(handler, 0));
  }

  // A new instance of the object in the room, joined by depth, entered in the id map.
  CInstance* Create(int32_t object, float x = 0, float y = 0) {
    auto* i = new CInstance(x, y, Instance_NextId(), object, true);
    room.InsertActive(i);
    Instance_MapAdd(i);
    return i;
  }

  std::string ConsoleText() const { return console.Text(); }

  static RValue Real(double d) { return RValue_MakeReal(d); }
  static RValue Undefined() {
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    v.kind = KIND_UNDEFINED;
    return v;
  }

  CRoom room;
  ErrorReportCapture capture;
  TErrStreamConsole console;
  tagIConsole* savedConsole = nullptr;
  ScriptObjectServices savedServices{};
};

}  // namespace objtest
