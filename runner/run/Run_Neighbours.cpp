// Weak interim definitions of the services declared in Run_Neighbours.h, and the default room
// operations. Each weak definition is replaced by its owning area's definition.
#include "run/Run_Neighbours.h"

#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Main.h"

#define NEIGHBOUR __attribute__((weak))

// Graphics start-up succeeds without drawing anything until the renderer's frame code exists.
NEIGHBOUR bool GR_D3D_Init(void*, int32_t, int32_t, uint32_t) { return true; }
NEIGHBOUR bool GR_D3D_Start_Frame() { return true; }
NEIGHBOUR bool GR_D3D_Finish_Frame(bool) { return true; }
NEIGHBOUR void GR_Display_Reset() {}
NEIGHBOUR bool GR_Display_Set_Mode(int32_t, int32_t, int32_t, int32_t) { return true; }
NEIGHBOUR void GR_Window_Set_Cursor(int32_t) {}
// Without views the mouse position is the raw position in the window.
NEIGHBOUR int32_t GR_Window_Views_Mouse_Get_X(int32_t device) { return IO_MouseX(device); }
NEIGHBOUR int32_t GR_Window_Views_Mouse_Get_Y(int32_t device) { return IO_MouseY(device); }


NEIGHBOUR void Physics_StepWorld(void*, int32_t, bool) {}
NEIGHBOUR void Debug_InitRemoteInterface() {}
NEIGHBOUR bool Debug_WaitForDebugger() { return false; }
NEIGHBOUR void Debug_FrameTick() {}
NEIGHBOUR void Network_Poll() {}
NEIGHBOUR void SteamAPI_RunCallbacks() {}
NEIGHBOUR void Platform_Step() {}
NEIGHBOUR void Platform_RunQueuedCallbacks() {}
NEIGHBOUR void PushNotification_Tick() {}
NEIGHBOUR void Platform_Shutdown() {}
NEIGHBOUR void VM_Init() {}
NEIGHBOUR void VM_CollectGarbage(void*) {}

// ---- Default room operations ----

RoomOps g_RoomOps;

void RoomOps_Reset() {
  g_RoomOps = RoomOps{};
  Room_InstallOps();
}

namespace {
struct RoomOpsDefaults {
  RoomOpsDefaults() { RoomOps_Reset(); }
} g_roomOpsDefaults;
}  // namespace
