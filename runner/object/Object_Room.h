// What instances, event dispatch and the built-in variables use of the current room and of the
// main loop. This is the narrow room-facing interface of the object code: the room record's fields
// that these areas read and write, the process-wide run state they consult, and the room table
// look-ups behind `room_first`, `room_last` and room changes (the room code's own headers).
#pragma once
#include <cstdint>

#include "room/Room_Class.h"
#include "room/Room_Command.h"
#include "room/Room_Main.h"

class CInstance;

// The running room (null before the first room), its index and the transition kind.
extern CRoom* Run_Room;
extern int32_t Run_RoomIndex;
extern int32_t Run_TransitionKind;
// The pending room change: -1 none, a room index, -100 end, -200 restart, -300 load, -400 error.
extern int32_t Run_PendingRoom;
// The frame passes' counter; a new instance carries its value and the pass that made it skips it.
extern uint64_t Run_PassCounter;

// A process-wide array of instance pointers that holds each instance at most once.
struct InstancePtrList {
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

  bool Contains(const CInstance* instance) const;
  // Appends unless present (capacity 32 at first, doubled when full).
  void AddOnce(CInstance* instance);
  void Remove(const CInstance* instance);
  void Clear() { count = 0; }
  void Free();
};
// Instances whose object changed in this step (relinked by the list update after each pass) and
// instances whose depth changed (re-sorted by the same update).
extern InstancePtrList Run_RelinkList;
extern InstancePtrList Run_DepthChangeList;
