// The room's instance lists (depth order, joining, removal, activation), its template definitions
// and its legacy tiles.
#include <cstring>

#include "base/Base_RunState.h"
#include "base/Base_Truncate.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_ArrayGrowth.h"
#include "room/Layer_Core.h"
#include "room/Collision_Pass.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "room/Room_Walk.h"

namespace {
int32_t g_destroyedCount = 0;
}
const int32_t& Room_DestroyedCount = g_destroyedCount;
void Room_SetDestroyedCount(int32_t count) { g_destroyedCount = count; }
uint64_t Room_ListSerial = 0;
RoomActiveOrder Room_ActiveOrder;

namespace {

// More destructions than this since the last removal rebuild the collision tree.
constexpr int32_t kRebuildAfterDestroyed = 250;

void UnlinkFrom(InstanceList& list, CInstance* instance) {
  if (instance->m_prev)
    instance->m_prev->m_next = instance->m_next;
  else if (list.first == instance)
    list.first = instance->m_next;
  else
    return;  // not in this list
  if (instance->m_next)
    instance->m_next->m_prev = instance->m_prev;
  else
    list.last = instance->m_prev;
  instance->m_next = instance->m_prev = nullptr;
  instance->m_roomList = InstanceRoomList::kNone;
  list.count--;
  Room_ListSerial++;
}

// (Sized in powers of two: definitions and tiles added one at a time move the array O(log n) times.)
template <typename T>
bool Grow(T*& array, int32_t count) {
  auto* grown = static_cast<T*>(
      MemoryManager::ReAllocArray(array, uint64_t(count > 0 ? count : 1), uint32_t(sizeof(T)), __FILE__, __LINE__));
  if (!grown) return false;
  array = grown;
  return true;
}

// The template the definitions go to; a room without one (a loaded saved room) gets one.
RoomTemplate& EnsureTemplate(CRoom& room) {
  if (!room.roomTemplate) room.roomTemplate = RoomTemplate::Create();
  return *room.roomTemplate;
}

bool Contains(const RoomTile& t, float px, float py) {
  const double right = double(t.x) + double(t.width) * double(t.xscale);
  const double bottom = double(t.y) + double(t.height) * double(t.yscale);
  return double(t.x) <= px && px < right && double(t.y) <= py && py < bottom;
}

bool AtDepth(const RoomTile& t, float depth, float, float) { return t.depth == depth; }
bool AtDepthContaining(const RoomTile& t, float depth, float x, float y) {
  return t.depth == depth && Contains(t, x, y);
}

}  // namespace

// ---- Active and deactivated lists ----

bool Room_ActiveOrderReserve(int32_t count) {
  RoomActiveOrder& order = Room_ActiveOrder;
  if (count <= order.capacity) return true;
  if (order.walks) return false;  // a walk may be reading the array
  const int64_t wanted = int64_t(count) + count / 4;
  const int32_t capacity = count < 64 ? 64 : int32_t(wanted < INT32_MAX / 8 ? wanted : count);
  if (!Grow(order.items, capacity)) return false;
  order.capacity = capacity;
  return true;
}

void Room_ActiveOrderFree() {
  RoomActiveOrder& order = Room_ActiveOrder;
  order.room = nullptr;
  order.count = 0;
  if (order.walks) return;  // a walk may be reading the array; the next free releases it
  MemoryManager::Free(order.items);
  order.items = nullptr;
  order.capacity = 0;
}

void CRoom::InsertActive(CInstance* instance) {
  Room_ListSerial++;
  active.count++;
  instance->m_next = instance->m_prev = nullptr;
  CInstance* after = active.last;
  while (after && after->m_listDepth > instance->i_depth) after = after->m_prev;
  if (!after) {
    instance->m_next = active.first;
    if (active.first) active.first->m_prev = instance;
    active.first = instance;
    if (!active.last) active.last = instance;
  } else {
    instance->m_prev = after;
    instance->m_next = after->m_next;
    if (after->m_next)
      after->m_next->m_prev = instance;
    else
      active.last = instance;
    after->m_next = instance;
  }
  instance->m_listDepth = instance->i_depth;
  instance->m_roomList = InstanceRoomList::kActive;
}

void CRoom::Unlink(CInstance* instance) {
  // By the list it is in: a (de)activation waiting for the list pass has changed its flag only.
  if (instance->m_roomList == InstanceRoomList::kActive)
    UnlinkFrom(active, instance);
  else if (instance->m_roomList == InstanceRoomList::kDeactivated)
    UnlinkFrom(deactivated, instance);
}

void CRoom::AppendDeactivated(CInstance* instance) {
  Room_ListSerial++;
  instance->m_next = nullptr;
  instance->m_prev = deactivated.last;
  if (deactivated.last)
    deactivated.last->m_next = instance;
  else
    deactivated.first = instance;
  deactivated.last = instance;
  deactivated.count++;
  instance->m_roomList = InstanceRoomList::kDeactivated;
}

// ---- Joining and leaving ----

void CRoom::JoinNew(CInstance* instance) {
  instance->CreatePhysicsBody(this);
  InsertActive(instance);
  Instance_MapAdd(instance);
}

CInstance* CRoom::CreateInstance(float x, float y, int32_t object) {
  auto* instance = new CInstance(x, y, Instance_NextId(), object, true);
  JoinNew(instance);
  Layer_AddInstance(this, instance);
  Collision_AddInstance(instance);
  return instance;
}

CInstance* CRoom::CreateInstanceAtDepth(float x, float y, float depth, int32_t object) {
  auto* instance = new CInstance(x, y, Instance_NextId(), object, true);
  instance->i_depth = depth;
  JoinNew(instance);
  Layer_AddInstance(this, instance);
  Collision_AddInstance(instance);
  return instance;
}

CInstance* CRoom::CreateInstanceOnLayer(float x, float y, CLayer* layer, int32_t object) {
  if (!layer) return nullptr;
  auto* instance = new CInstance(x, y, Instance_NextId(), object, true);
  instance->i_depth = float(Layer_GetDepth(layer));
  JoinNew(instance);
  Layer_AddInstanceTo(this, layer, instance);
  Collision_AddInstance(instance);
  return instance;
}

void CRoom::RemoveInstance(CInstance* instance) {
  Layer_RemoveInstance(this, instance);
  Instance_MapRemove(instance);
  Unlink(instance);
  delete instance;
}

void CRoom::RemoveMarked() {
  // With no mark since the last walk, no instance of the list is marked: an instance that was
  // marked while deactivated counts as a new mark when it comes back.
  if (Instance_MarksPending == 0 && g_destroyedCount == 0) return;
  Instance_SetMarksPending(0);
  const bool rebuild = g_destroyedCount > kRebuildAfterDestroyed && Collision_TreeInUse();
  if (rebuild) Collision_DestroyTree();
  Room_WalkActive(this, kInstancePassFields, kInstancePassFields, [this](CInstance* i) {
    if (i->i_marked) {
      Run_DepthChangeList.Remove(i);
      RemoveInstance(i);
    }
  });
  if (rebuild) Collision_RebuildTree();
  g_destroyedCount = 0;
}

void CRoom::ProcessActivations() {
  for (CInstance* i = deactivated.first; i;) {
    CInstance* next = i->m_next;
    if (!i->i_deactivated) {
      UnlinkFrom(deactivated, i);
      InsertActive(i);
      if (i->i_marked) Instance_SetMarksPending(Instance_MarksPending + 1);
      if (i->m_object) i->m_object->AddInstance(i);
      // Its box may have changed while it was away: re-key it and test it in the next pass.
      Collision_MarkDirty(i);
    }
    i = next;
  }
  for (CInstance* i = active.first; i;) {
    CInstance* next = i->m_next;
    if (i->i_deactivated) {
      UnlinkFrom(active, i);
      AppendDeactivated(i);
      if (i->m_object) i->m_object->RemoveInstance(i);
    }
    i = next;
  }
}

// ---- Template definitions ----

int32_t CRoom::AddInstanceDef(float x, float y, int32_t object) {
  RoomTemplate& t = EnsureTemplate(*this);
  if (!Grow(t.instances, t.instanceCount + 1)) return -1;
  RoomInstanceRecord& d = t.instances[t.instanceCount++];
  d.x = Double_ToInt32(double(x));
  d.y = Double_ToInt32(double(y));
  d.object = object;
  d.id = Instance_NextId();
  d.creationCode = -1;  // a definition made at run time has no creation code
  d.xscale = d.yscale = 1;
  d.colour = 0xFFFFFFFF;
  d.angle = 0;
  // The list counts as present only as the loaded record or the room's own template marks it: a
  // duplicate of a room loaded without instances copies none of the definitions added here.
  return d.id;
}

// Clearing the definitions is empty on this platform (room_instance_clear does nothing): they stay.
void CRoom::ClearInstanceDefs() {}

int32_t CRoom::AddTile(int32_t background, int32_t left, int32_t top, int32_t w, int32_t h, int32_t x, int32_t y,
                       int32_t depth, float xscale, float yscale, uint32_t blend) {
  RoomTemplate& t = EnsureTemplate(*this);
  if (!Grow(t.tiles, t.tileCount + 1)) return -1;
  RoomTileRecord& d = t.tiles[t.tileCount++];
  d = RoomTileRecord{x, y, background, left, top, w, h, depth, Room_NextTileId(), xscale, yscale, blend};
  t.hasTiles = true;
  return d.id;
}

void CRoom::ClearTiles() {
  RoomTemplate& t = EnsureTemplate(*this);
  MemoryManager::Free(t.tiles);
  t.tiles = nullptr;
  t.tileCount = 0;
  t.hasTiles = true;
}

// ---- Live tiles ----

int32_t CRoom::AppendTile(const RoomTile& tile) {
  if (tileCount >= tileCapacity) {
    if (!Grow(tiles, tileCount + 10)) return -1;
    tileCapacity = tileCount + 10;
  }
  tiles[tileCount] = tile;
  tiles[tileCount].id = Room_NextTileId();
  lastTileIndex = tileCount;
  return tileCount++;
}

int32_t CRoom::FindTile(int32_t id) {
  if (lastTileIndex >= 0 && lastTileIndex < tileCount && tiles[lastTileIndex].id == id) return lastTileIndex;
  for (int32_t i = 0; i < tileCount; ++i) {
    if (tiles[i].id == id) {
      lastTileIndex = i;
      return i;
    }
  }
  return -1;
}

void CRoom::DeleteTile(int32_t index) {
  if (index < 0 || index >= tileCount) return;
  std::memmove(tiles + index, tiles + index + 1, sizeof(RoomTile) * size_t(tileCount - index - 1));
  if (--tileCount == 0) FreeTiles();
}

void CRoom::SortTiles() {
  bool ordered = true;
  for (int32_t i = 1; i < tileCount && ordered; ++i) ordered = !(tiles[i].depth > tiles[i - 1].depth);
  if (ordered) return;
  for (int32_t i = 1; i < tileCount; ++i)
    for (int32_t j = i; j > 0 && tiles[j].depth > tiles[j - 1].depth; --j) std::swap(tiles[j], tiles[j - 1]);
}

void CRoom::HideTileLayer(float depth) {
  for (int32_t i = 0; i < tileCount; ++i)
    if (tiles[i].depth == depth) tiles[i].visible = false;
}

void CRoom::ShowTileLayer(float depth) {
  for (int32_t i = 0; i < tileCount; ++i)
    if (tiles[i].depth == depth) tiles[i].visible = true;
}

void CRoom::RemoveTilesWhere(bool (*match)(const RoomTile&, float, float, float), float depth, float x, float y) {
  int32_t kept = 0;
  for (int32_t i = 0; i < tileCount; ++i)
    if (!match(tiles[i], depth, x, y)) tiles[kept++] = tiles[i];
  tileCount = kept;
  lastTileIndex = -1;
  if (tileCount == 0) FreeTiles();
}

void CRoom::DeleteTileLayer(float depth) { RemoveTilesWhere(AtDepth, depth, 0, 0); }

void CRoom::DeleteTilesAt(float depth, float x, float y) { RemoveTilesWhere(AtDepthContaining, depth, x, y); }

void CRoom::ShiftTileLayer(float depth, float dx, float dy) {
  for (int32_t i = 0; i < tileCount; ++i) {
    if (tiles[i].depth != depth) continue;
    tiles[i].x += dx;
    tiles[i].y += dy;
  }
}

void CRoom::SetTileLayerDepth(float depth, float newDepth) {
  for (int32_t i = 0; i < tileCount; ++i)
    if (tiles[i].depth == depth) tiles[i].depth = newDepth;
}

int32_t CRoom::FindTileAt(float depth, float x, float y) const {
  int32_t best = -1;
  double bestDistance = 0;
  for (int32_t i = 0; i < tileCount; ++i) {
    const RoomTile& t = tiles[i];
    if (!AtDepthContaining(t, depth, x, y)) continue;
    const double cx = double(t.x) + double(t.width) * double(t.xscale) / 2;
    const double cy = double(t.y) + double(t.height) * double(t.yscale) / 2;
    const double d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// ---- The running room as instances and event dispatch see it ----

void PerformEventAll(int32_t type, int32_t s) {
  if (NewRoom != -1 || !Run_Room) return;
  for (CInstance* i = Run_Room->active.first; i;) {
    CInstance* next = i->m_next;
    if (i->IsEligible()) PerformEvent(i, i, i->i_objindex, type, s);
    i = next;
  }
}

bool Room_IsPersistent(const CRoom* room) { return room && room->persistent; }

void* Room_PhysicsWorldOf(const CRoom* room) { return room ? room->physicsWorld : nullptr; }

void Room_RelinkActive(CRoom* room, CInstance* instance) {
  if (instance->m_roomList != InstanceRoomList::kActive) return;
  room->Unlink(instance);
  room->InsertActive(instance);
}
