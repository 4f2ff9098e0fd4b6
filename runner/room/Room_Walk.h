// Walking a room's active list with the instances some places ahead asked for early. A walk follows
// the links, reading the next instance before visiting one, as a plain walk does; beside it the
// order of the list is kept in an array, from which the instances ahead are fetched into the cache
// while the current one is visited. The array is only a hint: while the list is unchanged it is
// reused, a walk over a changed list records it again, and a stale entry is never read (a fetch
// hint does not touch the memory it names).
#pragma once
#include <cstddef>
#include <cstdint>

#include "object/Object_Instance.h"
#include "room/Room_Class.h"

// Changes whenever an instance joins or leaves a room's active or deactivated list.
extern uint64_t Room_ListSerial;

// The recorded order of one room's active list.
struct RoomActiveOrder {
  CInstance** items = nullptr;  // memory manager
  int32_t count = 0;
  int32_t capacity = 0;
  const CRoom* room = nullptr;  // the room the order was recorded from, null when none is
  uint64_t serial = 0;          // Room_ListSerial at the time
  int32_t walks = 0;            // walks in progress; a nested walk neither records nor reuses
};
extern RoomActiveOrder Room_ActiveOrder;

// Room for `count` entries (no shrinking); false when the memory manager has none.
bool Room_ActiveOrderReserve(int32_t count);
// Forgets the recorded order and frees its array.
void Room_ActiveOrderFree();

// Visits every instance of the room's active list in list order, as
//   for (i = first; i; i = next) { next = i->m_next; visit(i); }
// fetching the cache lines at `offsetA` and `offsetB` of the instances ahead.
template <typename Visit>
void Room_WalkActive(CRoom* room, size_t offsetA, size_t offsetB, Visit visit) {
  constexpr int32_t kAhead = 16;
  RoomActiveOrder& order = Room_ActiveOrder;
  const uint64_t serial = Room_ListSerial;
  const bool outer = order.walks == 0;
  const bool current = outer && order.room == room && order.serial == serial && order.count == room->active.count;
  const int32_t ahead = current ? order.count : 0;
  bool record = false;
  if (outer && !current) {
    order.room = nullptr;
    record = Room_ActiveOrderReserve(room->active.count);
  }
  ++order.walks;
  int32_t n = 0;
  for (CInstance* i = room->active.first; i; ++n) {
    CInstance* next = i->m_next;
    if (n + kAhead < ahead) {
      Instance_Prefetch(order.items[n + kAhead], offsetA);
      if (offsetB != offsetA) Instance_Prefetch(order.items[n + kAhead], offsetB);
    } else if (record) {
      if (n < order.capacity)
        order.items[n] = i;
      else
        record = false;
    }
    visit(i);
    i = next;
  }
  --order.walks;
  // The list must have stayed as it was for the whole walk for the record to be its order.
  if (record && Room_ListSerial == serial && n == room->active.count) {
    order.count = n;
    order.room = room;
    order.serial = serial;
  }
}
