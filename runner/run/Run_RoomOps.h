// The room side of room changes as start-up, the main loop and the frame step reach it: building a
// live room from its resource, removing marked instances, activations, the saved state of a room,
// layers and the collision pass. The start-up step (Services_Install) fills the table with the room
// code's; tests stand in their own.
#pragma once
#include <cstdint>

class CInstance;
class CRoom;
class CCode;
class IBuffer;

struct RoomOps {
  int32_t (*count)() = nullptr;                  // Room_Count
  const char* (*name)(int32_t index) = nullptr;  // Room_GetName ("<undefined>" when none)
  bool (*prepare)() = nullptr;                   // Room_Prepare
  // A new live room of that index built from its resource with its instances (CRoom::CRoom, then
  // CRoom::CopyFrom with create instances); null when the index names no room.
  CRoom* (*makeLive)(int32_t index) = nullptr;
  void (*destroy)(CRoom* room) = nullptr;  // CRoom::~CRoom
  // The room's created-id list (ids of the instances its build made, in order) and its freeing.
  int32_t (*createdCount)(CRoom* room) = nullptr;
  int32_t (*createdId)(CRoom* room, int32_t i) = nullptr;
  void (*freeCreated)(CRoom* room) = nullptr;
  CCode* (*creationCode)(CRoom* room) = nullptr;  // the room's creation code, null when none
  void (*setCurrent)(CRoom* room) = nullptr;      // Room_SetCurrent
  void (*removeMarked)(CRoom* room) = nullptr;    // CRoom::RemoveMarked
  bool (*activationsPending)() = nullptr;
  void (*processActivations)(CRoom* room) = nullptr;  // CRoom::ProcessActivations; clears pending
  void (*scrollBackgrounds)(CRoom* room) = nullptr;   // Room_ScrollBackgrounds
  void (*layersUpdate)(CRoom* room) = nullptr;        // Layer_UpdateAll
  void (*layersBuild)(CRoom* room) = nullptr;         // the room's layers at room start
  void (*layersEnd)(CRoom* room) = nullptr;           // the room's layers at room end
  void (*layerAddInstance)(CInstance* instance) = nullptr;
  void (*layerRemoveInstance)(CRoom* room, CInstance* instance) = nullptr;
  void (*updateAppSurfaceSize)() = nullptr;
  void (*saveState)(CRoom* room, IBuffer* buffer) = nullptr;  // CRoom::SaveState
  // CRoom::LoadState into a fresh room; false when the record is damaged.
  bool (*loadState)(CRoom* room, IBuffer* buffer, bool live) = nullptr;
  int32_t (*lastTileId)() = nullptr;
  void (*setLastTileId)(int32_t id) = nullptr;
  void (*handleCollision)() = nullptr;  // the collision pass
  // Second generation: the camera manager prepared for the room, and its script instance freed.
  void (*cameraRoomStart)(CRoom* room) = nullptr;
  void (*cameraRoomEnd)() = nullptr;
};
extern RoomOps g_RoomOps;
