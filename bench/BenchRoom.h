// What the benchmarks that build a room by hand share: its end.
#pragma once
#include "code/Code_Entry.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "run/Run_Room.h"
#include "run/Run_State.h"

// Deletes the room's instances, the objects and the globals, and forgets the compiled code.
inline void Bench_EndRoom(CRoom& room) {
  Instance_DeleteAll();
  room.active = InstanceList{};
  Run_SetRoom(nullptr);
  Object_FreeEventLists();
  Object_DeleteAll();
  Code_SetCompiledTable(nullptr, 0);
}
