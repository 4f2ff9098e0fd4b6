// The game family: motion, collision, instance, room and game builtins, and the typed cores the
// compiled game code calls directly.
#pragma once
#include <cstdint>

#include "object/Object_Room.h"
#include "room/Room_Class.h"

class CInstance;

// ---- Typed cores ----
// The new instance's id, or -1 when the object does not exist (ids also under InstanceRefsAsObjects).
int32_t F_InstanceCreate(float x, float y, int32_t objectIndex);
bool F_InstanceExists(CInstance* self, CInstance* other, int32_t target);
int32_t F_InstanceNumber(CInstance* self, CInstance* other, int32_t target);
void F_InstanceDestroy(CInstance* instance);
void F_RoomGotoNext();
void F_GameEnd();

// ---- State of the instance builtins ----
// Instances whose deactivated flag a builtin changed in this step; the list pass after each pass
// moves the re-activated ones back into the active list and empties it.
extern InstancePtrList PendingActivations;
// The region of the last region (de)activation.
struct ActivationRegion {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool inside = false;
};
extern ActivationRegion g_ActivationRegion;

// A fatal error's end of the game (pending room change -400) is kept whatever room change or
// restart is requested after it in the same step.
bool Game_EndAfterErrorPending();

// The parts of the family, registered in this order by Function_Game_Register.
void Function_Motion_Register();
void Function_MotionPlanning_Register();
void Function_Collision_Register();
void Function_Instance_Register();
void Function_Room_Register();
