// Services of other areas that the start-up, the main loop, the frame step and the room changes
// call, declared with the names their owners give them. Until an owning area lands,
// Run_Neighbours.cpp gives each a weak interim definition that answers as a game without that
// service would (nothing drawn, no input, no sound); the owner's ordinary definition replaces it
// at link time and the owner then deletes the interim one.
//
// The room side of room changes (building a live room from its resource, removing marked
// instances, activations, the saved state of a room, layers and the collision pass) is reached
// through the RoomOps table below, whose defaults are the room code's; tests install their own.
#pragma once
#include <cstdint>

#include "io/IO_Gamepad.h"
#include "io/IO_Main.h"
#include "io/IO_VirtualButton.h"

class CInstance;
class CRoom;
class CCode;
class IBuffer;

// ---- Rendering ----
bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t flags);
bool GR_D3D_Start_Frame();
bool GR_D3D_Finish_Frame(bool present);
void GR_Timing_Begin(uint32_t colour, const char* label);
void GR_Timing_End();
void DrawRoom();
void GR_Display_Reset();
bool GR_Display_Set_Mode(int32_t width, int32_t height, int32_t frequency, int32_t depth);
void GR_Window_Set_Cursor(int32_t cursor);
void GR_Text_Reset();
int32_t GR_Window_Views_Mouse_Get_X(int32_t device);
int32_t GR_Window_Views_Mouse_Get_Y(int32_t device);
void Background_InitTextures();
void Sprite_InitTextures();
void Font_InitTextures();

// ---- Input: io/IO_Main.h, io/IO_VirtualButton.h and io/IO_Gamepad.h ----

// ---- Audio: sound/Audio_Main.h ----

// ---- Particles, physics, debugger and platform services ----
// Particles (runner/particle): the effect systems emptied at room start, the frame's particles pass,
// the room change hooks, the shape textures made at start-up, and everything freed at game end.
void Effect_Clear();
void ParticleSystem_UpdateAll();
void ParticleSystem_RoomStart();
void ParticleSystem_RoomClear();
void Particle_CreateTextures();
void Particle_Shutdown();
// Steps the room's physics world at the frame rate.
void Physics_StepWorld(void* world, int32_t rate, bool anyPath);
void Debug_InitRemoteInterface();
bool Debug_WaitForDebugger();
void Debug_FrameTick();
void Network_Poll();
void SteamAPI_RunCallbacks();
void Platform_Step();
void Platform_RunQueuedCallbacks();
void PushNotification_Tick();
void Platform_Shutdown();
void VM_Init();
void VM_CollectGarbage(void* roots);

// ---- Rooms ----
struct RoomOps {
  int32_t (*count)() = nullptr;                    // Room_Count
  const char* (*name)(int32_t index) = nullptr;    // Room_GetName ("<undefined>" when none)
  bool (*prepare)() = nullptr;                     // Room_Prepare
  // A new live room of that index built from its resource with its instances (CRoom::CRoom, then
  // CRoom::CopyFrom with create instances); null when the index names no room.
  CRoom* (*makeLive)(int32_t index) = nullptr;
  void (*destroy)(CRoom* room) = nullptr;          // CRoom::~CRoom
  // The room's created-id list (ids of the instances its build made, in order) and its freeing.
  int32_t (*createdCount)(CRoom* room) = nullptr;
  int32_t (*createdId)(CRoom* room, int32_t i) = nullptr;
  void (*freeCreated)(CRoom* room) = nullptr;
  CCode* (*creationCode)(CRoom* room) = nullptr;  // the room's creation code, null when none
  void (*setCurrent)(CRoom* room) = nullptr;       // Room_SetCurrent
  void (*removeMarked)(CRoom* room) = nullptr;     // CRoom::RemoveMarked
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
// Restores the defaults: the room code's operations (Room_InstallOps).
void RoomOps_Reset();

// CInstance::Collision_Point: whether the point lies in the instance's collision area.
bool Instance_CollisionPoint(CInstance* instance, float x, float y, bool precise);
