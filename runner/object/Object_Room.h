// What instances, event dispatch and the built-in variables use of the current room and of the
// main loop. This is the narrow room-facing interface of the object code: the running room, the
// room record's fields that these areas read and write, and the process-wide run state they
// consult.
#pragma once
#include <cstdint>

class CInstance;
class CRoom;

// What instances and event dispatch ask of the running room, whose record the room code owns:
// whether it is persistent, its physics world, and putting an active instance back at its place in
// the depth-ordered active list after its object changed. The start-up step installs them; without
// them a room is not persistent, has no world and the active list is left as it is.
struct RunningRoomHooks {
  bool (*persistent)(const CRoom* room) = nullptr;
  void* (*physicsWorld)(const CRoom* room) = nullptr;
  void (*relinkActive)(CRoom* room, CInstance* instance) = nullptr;
};
extern RunningRoomHooks g_RunningRoomHooks;

// The running room (null before the first room), its index and the transition kind.
// (Inline views: instance, room and view reads go through them.)
namespace object_detail {
extern CRoom* runRoom;
extern int32_t runRoomIndex;
}  // namespace object_detail
inline CRoom* const& Run_Room = object_detail::runRoom;
void Run_SetRoom(CRoom* room);
inline const int32_t& Run_RoomIndex = object_detail::runRoomIndex;
void Run_SetRoomIndex(int32_t index);
extern const int32_t& Run_TransitionKind;
void Run_SetTransitionKind(int32_t kind);
// The frame passes' counter; a new instance carries its value and the pass that made it skips it.
// A pass takes its stamp with Run_NextPassStamp, which answers the counter and counts it up.
extern const uint64_t& Run_PassCounter;
uint64_t Run_NextPassStamp();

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
// Instances whose deactivated flag a builtin changed in this step; the list pass after each pass
// moves them between the room's lists and empties it. A destroyed instance leaves it.
extern InstancePtrList PendingActivations;

// The next id of a counter that must never wrap past 2^31 into negative codes (instance and layer
// element ids): counts up from the last id given and, at the top of the range, starts again at
// `first`, skipping ids that are still in use. -1 only when every id is in use.
int32_t Id_NextUnwrapped(int32_t* counter, int32_t first, bool (*inUse)(int32_t id));
