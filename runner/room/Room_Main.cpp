// The room table, the ROOM chunk, the room order and the table builtins' cores.
#include "room/Room_Main.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/RValue.h"
#include "code/Code_Entry.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "room/Collision_Pass.h"
#include "room/Room_Class.h"
#include "room/Room_RunState.h"
#include "code/Code_General.h"

namespace {

std::vector<CRoom*> g_rooms;
std::vector<char*> g_names;  // memory-manager copies; the table's names, one per slot
int32_t g_lastTileId = 0;
GameImage g_image;  // the image the table was read from

void FreeRooms(std::vector<CRoom*>& rooms, std::vector<char*>& names) {
  for (CRoom* room : rooms) delete room;
  for (char* n : names) MemoryManager::Free(n);
  rooms.clear();
  names.clear();
}

// Appends a room under a new name "__newroom<number>"; returns its index.
int32_t AppendRoom(CRoom* room, size_t number) {
  char name[40];
  std::snprintf(name, sizeof name, "__newroom%zu", number);
  MemoryManager::Free(room->name);
  room->name = String_Dup(name);
  g_names.push_back(String_Dup(name));
  g_rooms.push_back(room);
  return int32_t(g_rooms.size() - 1);
}

const std::vector<int32_t>& Order() { return g_General.roomOrder; }

}  // namespace

bool Room_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  const uint32_t n = r.Count(4);
  if (!r.Ok()) return false;
  std::vector<CRoom*> rooms(n, nullptr);
  std::vector<char*> names(n, nullptr);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = r.U32();
    if (!r.Ok()) break;
    if (offset == 0) continue;
    auto* room = new CRoom();
    rooms[i] = room;
    if (!room->LoadFromRecord(r, offset)) {
      DebugConsole->Output("ROOM: the record of room %u is damaged\n", i);
      r.Fail();
      break;
    }
    names[i] = String_Dup(room->name);
  }
  if (!r.Ok()) {
    FreeRooms(rooms, names);
    return false;
  }
  FreeRooms(g_rooms, g_names);
  g_rooms.swap(rooms);
  g_names.swap(names);
  g_image = image;
  return true;
}

void Room_Init() {
  FreeRooms(g_rooms, g_names);
  g_image = GameImage{};
}

void Room_Shutdown() {
  if (Run_Room) Run_Room->Clear();
  FreeRooms(g_rooms, g_names);
  g_image = GameImage{};
  Collision_Reset();
  CodeList_Free();
  RunState_CursorImageIndex = 0;
}

bool Room_Prepare() { return true; }

int32_t Room_Count() { return int32_t(g_rooms.size()); }

bool RoomTable_Exists(int32_t index) { return Room_Data(index) != nullptr; }

CRoom* Room_Data(int32_t index) {
  return (index >= 0 && size_t(index) < g_rooms.size()) ? g_rooms[size_t(index)] : nullptr;
}

const char* Room_GetName(int32_t index) {
  if (!Room_Data(index) || size_t(index) >= g_names.size() || !g_names[size_t(index)]) return "<undefined>";
  return g_names[size_t(index)];
}

int32_t Room_Find(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < g_rooms.size() && i < g_names.size(); ++i)
    if (g_rooms[i] && g_names[i] && std::strcmp(g_names[i], name) == 0) return int32_t(i);
  return -1;
}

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

void Room_SetCurrent(CRoom* room) { Run_Room = room; }

void Room_SetLastInstanceId(int32_t id) { Instance_SetLastId(id); }
int32_t Room_GetLastInstanceId() { return Instance_LastId(); }
void Room_SetLastTileId(int32_t id) { g_lastTileId = id; }
int32_t Room_GetLastTileId() { return g_lastTileId; }
int32_t Room_NextTileId() { return ++g_lastTileId; }

int32_t Room_Add() {
  auto* room = new CRoom();
  room->CreateTemplate();
  return AppendRoom(room, g_names.size());
}

int32_t Room_Duplicate(int32_t index) {
  CRoom* source = Room_Data(index);
  if (!source) return -1;
  auto* room = new CRoom();
  room->ownsTemplate = true;
  room->CopyFrom(source, false);
  return AppendRoom(room, g_rooms.size());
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
  g_rooms[size_t(target)] = room;
  delete old;
  return true;
}

bool GameData_Contains(const void* p) { return g_image.Holds(p); }
