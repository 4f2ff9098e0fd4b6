// The room table, the ROOM chunk, the room order and the table builtins' cores.
#include "room/Room_Main.h"

#include <vector>

#include "base/RValue.h"
#include "code/Code_Entry.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "room/Collision_Pass.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "room/Room_RunState.h"
#include "code/Code_General.h"
#include "support/Support_ResourceTable.h"

namespace {

// The table keeps its own copy of each name; a room also carries one (CRoom::name).
ResourceTable<CRoom>& g_rooms = *new ResourceTable<CRoom>();
int32_t g_lastTileId = 0;
GameImage g_image;  // the image the table was read from

// Appends a room under a new name "__newroom<index>", which the room carries too; returns its index.
int32_t AppendRoom(CRoom* room) {
  const int32_t index = g_rooms.AddNumbered(room, "__newroom%d");
  MemoryManager::Free(room->name);
  room->name = String_Dup(g_rooms.NameText(index));
  return index;
}

const std::vector<int32_t>& Order() { return g_General.roomOrder; }

}  // namespace

bool Room_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  ResourceTable<CRoom> rooms;
  if (!rooms.LoadSlots(r, n, [&r](CRoom& room, uint32_t offset, int32_t index, const char** name) {
        if (!room.LoadFromRecord(r, offset)) {
          DebugConsole->Output("ROOM: the record of room %u is damaged\n", uint32_t(index));
          return false;
        }
        *name = room.name;
        return true;
      }))
    return false;
  g_rooms.Swap(rooms);
  rooms.Clear();  // the rooms of the image before
  g_image = image;
  return true;
}

void Room_Init() {
  g_rooms.Clear();
  g_image = GameImage{};
  Room_ResetGUIState();
}

void Room_Shutdown() {
  if (Run_Room) Run_Room->Clear();
  g_rooms.Clear();
  g_image = GameImage{};
  Collision_Reset();
  CodeList_Free();
  RunState_CursorImageIndex = 0;
}

bool Room_Prepare() { return true; }

int32_t Room_Count() { return g_rooms.Count(); }

bool RoomTable_Exists(int32_t index) { return g_rooms.Exists(index); }

CRoom* Room_Data(int32_t index) { return g_rooms.Get(index); }

const char* Room_GetName(int32_t index) { return g_rooms.Name(index); }

int32_t Room_Find(const char* name) { return g_rooms.Find(name); }

int32_t RoomTable_First() { return Order().empty() ? -1 : Order().front(); }
int32_t RoomTable_Last() { return Order().empty() ? -1 : Order().back(); }

RoomTableHooks g_RoomTable;

bool Room_Exists(int32_t index) { return g_RoomTable.exists ? g_RoomTable.exists(index) : RoomTable_Exists(index); }
int32_t Room_First() { return g_RoomTable.first ? g_RoomTable.first() : RoomTable_First(); }
int32_t Room_Last() { return g_RoomTable.last ? g_RoomTable.last() : RoomTable_Last(); }

int32_t Room_Previous(int32_t room) {
  const std::vector<int32_t>& order = Order();
  if (order.size() < 2) return -1;
  for (size_t i = 1; i < order.size(); ++i)
    if (order[i] == room) return order[i - 1];
  return -1;
}

int32_t Room_Next(int32_t room) {
  const std::vector<int32_t>& order = Order();
  if (order.size() < 2) return -1;
  for (size_t i = order.size() - 1; i-- > 0;)
    if (order[i] == room) return order[i + 1];
  return -1;
}

void Room_SetCurrent(CRoom* room) { Run_SetRoom(room); }

bool Room_ReadOrder(ChunkReader& reader) {
  const uint32_t count = reader.Count(4);
  std::vector<int32_t>& order = g_General.roomOrder;
  order.clear();
  if (!reader.Ok()) return false;
  order.reserve(count);
  for (uint32_t i = 0; i < count; ++i) order.push_back(reader.I32());
  return reader.Ok();
}

void Room_SetLastInstanceId(int32_t id) { Instance_SetLastId(id); }
int32_t Room_GetLastInstanceId() { return Instance_LastId(); }
void Room_SetLastTileId(int32_t id) { g_lastTileId = id; }
int32_t Room_GetLastTileId() { return g_lastTileId; }
int32_t Room_NextTileId() { return ++g_lastTileId; }

int32_t Room_Add() {
  auto* room = new CRoom();
  room->CreateTemplate();
  return AppendRoom(room);
}

int32_t Room_Duplicate(int32_t index) {
  CRoom* source = Room_Data(index);
  if (!source) return -1;
  auto* room = new CRoom();
  room->ownsTemplate = true;
  room->CopyFrom(source, false);
  return AppendRoom(room);
}

bool Room_Assign(int32_t target, int32_t source) {
  CRoom* old = Room_Data(target);
  CRoom* from = Room_Data(source);
  if (!old || !from) return false;
  // The new record is built before the old one goes, so a room assigned onto itself keeps its
  // contents. Table rooms are templates: their instances are made when the room starts.
  auto* room = new CRoom();
  room->CopyFrom(from, false);
  room->name = String_Dup(old->name);
  return g_rooms.Set(target, room);
}

bool GameData_Contains(const void* p) { return g_image.Holds(p); }
