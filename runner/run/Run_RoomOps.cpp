// The default room operations: the room code's.
#include "run/Run_RoomOps.h"

#include "room/Room_Main.h"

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
