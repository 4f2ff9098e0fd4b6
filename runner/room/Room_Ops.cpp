// The room operations of room changes, backed by the room code.
#include "room/Room_Ops.h"

#include "platform/MemoryManager.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"

// The new room is not entered in the room table, so the caller owns it and ends it with
// Room_Destroy; the table keeps its own room under this index.
CRoom* Room_MakeLive(int32_t index) {
  CRoom* source = Room_Data(index);
  if (!source) return nullptr;
  auto* room = new CRoom();
  room->CopyFrom(source, true);
  return room;
}

void Room_Destroy(CRoom* room) { delete room; }
int32_t Room_CreatedCount(CRoom* room) { return room->createdCount; }
int32_t Room_CreatedId(CRoom* room, int32_t i) { return i >= 0 && i < room->createdCount ? room->createdIds[i] : -1; }

// Pointer and count are reset together, so Room_CreatedId then answers -1 for any index instead of
// reading the freed array. Before that, three created ids make 0 to 2 valid and 3 gives -1.
void Room_FreeCreated(CRoom* room) {
  MemoryManager::Free(room->createdIds);
  room->createdIds = nullptr;
  room->createdCount = 0;
}

CCode* Room_CreationCode(CRoom* room) { return room->creationCode; }
void Room_RemoveMarked(CRoom* room) { room->RemoveMarked(); }

void Room_SaveState(CRoom* room, IBuffer* buffer) { room->SaveState(buffer); }
bool Room_LoadState(CRoom* room, IBuffer* buffer, bool live) { return room->LoadState(buffer, live); }
