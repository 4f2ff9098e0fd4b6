// What instances, event dispatch and the built-in variables use of the current room and of the
// main loop. This is the narrow room-facing interface of the object code: the room record's fields
// that these areas read and write, the process-wide run state they consult, and the room table
// look-ups behind `room_first`, `room_last` and room changes. The room code (records, table,
// instance lists, layers, drawing) builds on it and fills the table.
#pragma once
#include <cstdint>

class CInstance;

struct RoomBackground {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;
  float x = 0, y = 0;
  bool htiled = false, vtiled = false;
  float hspeed = 0, vspeed = 0;
  float xscale = 1, yscale = 1;
  int32_t blend = 0xFFFFFF;
  float alpha = 1;
};

struct RoomView {
  bool visible = false;
  float xview = 0, yview = 0, wview = 640, hview = 480;
  int32_t xport = 0, yport = 0, wport = 640, hport = 480;
  float angle = 0;
  int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
  int32_t object = -1;
  int32_t surfaceId = -1;
  int32_t camera = -1;
};

// A doubly linked list of instances through their next and previous links.
struct InstanceList {
  CInstance* first = nullptr;
  CInstance* last = nullptr;
  int32_t count = 0;
};

// The fields of a room record that the object code uses.
class CRoom {
 public:
  CRoom() = default;
  ~CRoom();
  CRoom(const CRoom&) = delete;
  CRoom& operator=(const CRoom&) = delete;

  char* caption = nullptr;  // owned memory-manager text, or null
  int32_t speed = 30;
  int32_t width = 640, height = 480;
  bool persistent = false;
  uint32_t colour = 0xC0C0C0;
  bool showColour = true;
  RoomBackground backgrounds[8];
  bool viewsEnabled = false;
  RoomView views[8];
  InstanceList active;       // in ascending depth order
  InstanceList deactivated;  // unordered
  void* physicsWorld = nullptr;  // the room's physics world, null when none

  // Depth-ordered insertion into the active list: after the last instance whose list depth is at
  // or below the instance's depth (so equal depths keep their order), else at the front.
  void InsertActive(CInstance* instance);
  // Unlinks the instance from the active or the deactivated list (by its deactivated flag).
  void Unlink(CInstance* instance);
  // Appends the instance to the deactivated list.
  void AppendDeactivated(CInstance* instance);
};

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

// The room table as the object code sees it. The room code installs its own functions; until a
// game with rooms is loaded there are none.
struct RoomTableHooks {
  bool (*exists)(int32_t index) = nullptr;
  int32_t (*first)() = nullptr;  // first room of the room order, -1 when none
  int32_t (*last)() = nullptr;   // last room of the room order, -1 when none
};
extern RoomTableHooks g_RoomTable;
bool Room_Exists(int32_t index);
int32_t Room_First();
int32_t Room_Last();

// Requests a change to the room of that index (transition kind 0); a missing room is the fatal
// error "Unexisting room number: " followed by the number, and the pending change becomes -400.
void Command_RoomGoto(int32_t index);
