// The room operations the main loop reaches through its room table (run/Run_Neighbours.h), backed
// by the room code.
#include "function/Function_Game.h"
#include "platform/MemoryManager.h"
#include "room/Collision_Pass.h"
#include "room/Layer_Core.h"
#include "room/Room_Class.h"
#include "room/Room_Draw.h"
#include "room/Room_Main.h"
#include "run/Run_RoomOps.h"

namespace {

CRoom* MakeLive(int32_t index) {
  CRoom* source = Room_Data(index);
  if (!source) return nullptr;
  auto* room = new CRoom();
  room->CopyFrom(source, true);
  return room;
}

void Destroy(CRoom* room) { delete room; }
int32_t CreatedCount(CRoom* room) { return room->createdCount; }
int32_t CreatedId(CRoom* room, int32_t i) { return i >= 0 && i < room->createdCount ? room->createdIds[i] : -1; }

void FreeCreated(CRoom* room) {
  MemoryManager::Free(room->createdIds);
  room->createdIds = nullptr;
  room->createdCount = 0;
}

CCode* CreationCode(CRoom* room) { return room->creationCode; }
void RemoveMarked(CRoom* room) { room->RemoveMarked(); }

// The (de)activation builtins list the instances whose flag they changed.
bool ActivationsPending() { return PendingActivations.count > 0; }
void ProcessActivations(CRoom* room) {
  if (room) room->ProcessActivations();
  PendingActivations.Clear();
}

void SaveState(CRoom* room, IBuffer* buffer) { room->SaveState(buffer); }
bool LoadState(CRoom* room, IBuffer* buffer, bool live) { return room->LoadState(buffer, live); }

}  // namespace

void Room_InstallOps() {
  g_RoomOps.count = Room_Count;
  g_RoomOps.name = Room_GetName;
  g_RoomOps.prepare = Room_Prepare;
  g_RoomOps.makeLive = MakeLive;
  g_RoomOps.destroy = Destroy;
  g_RoomOps.createdCount = CreatedCount;
  g_RoomOps.createdId = CreatedId;
  g_RoomOps.freeCreated = FreeCreated;
  g_RoomOps.creationCode = CreationCode;
  g_RoomOps.setCurrent = Room_SetCurrent;
  g_RoomOps.removeMarked = RemoveMarked;
  g_RoomOps.activationsPending = ActivationsPending;
  g_RoomOps.processActivations = ProcessActivations;
  g_RoomOps.saveState = SaveState;
  g_RoomOps.loadState = LoadState;
  g_RoomOps.lastTileId = Room_GetLastTileId;
  g_RoomOps.setLastTileId = Room_SetLastTileId;
  g_RoomOps.handleCollision = HandleCollision;
  g_RoomOps.scrollBackgrounds = Room_ScrollBackgrounds;
  g_RoomOps.layersUpdate = Layer_UpdateAll;
  g_RoomOps.layersBuild = Layer_StartRoom;
  g_RoomOps.layersEnd = Layer_EndRoom;
  Layer_InstallHooks();
  g_RoomOps.updateAppSurfaceSize = UpdateAppSurfaceSize;
}
