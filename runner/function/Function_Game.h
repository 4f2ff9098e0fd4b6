// The game family: motion, collision, instance, room and game builtins, and the typed cores the
// compiled game code calls directly.
#pragma once
#include <cstdint>

#include "object/Object_Room.h"
#include "room/Room_Class.h"

class CInstance;
struct RValue;

// ---- Typed cores ----
// The new instance's id, or -1 when the object does not exist (ids also under InstanceRefsAsObjects).
int32_t F_InstanceCreate(float x, float y, int32_t objectIndex);
bool F_InstanceExists(CInstance* self, CInstance* other, int32_t target);
int32_t F_InstanceNumber(CInstance* self, CInstance* other, int32_t target);
void F_InstanceDestroy(CInstance* instance);
void F_RoomGotoNext();
void F_GameEnd();

// move_random's search: up to `attempts` random places in the room (snapped to hsnap and vsnap when
// above 0) where the instance's box stays inside; the first free one becomes its position.
void MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int32_t attempts);

// place_snapped, which action_if_aligned shares.
void F_place_snapped(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);

// ---- State of the instance builtins ----
// The region of the last region (de)activation.
struct ActivationRegion {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool inside = false;
};
extern ActivationRegion g_ActivationRegion;

// A fatal error's end of the game (pending room change -400) is kept whatever room change or
// restart is requested after it in the same step: a reported error ends the game after the frame.
bool Game_EndAfterErrorPending();
// A builtin that runs a room request (or a restart) unless a fatal error's end of the game is
// already pending. A game end goes through: it ends the game all the same (and lets a child game
// return).
template <void (*request)()>
void Builtin_RoomRequest(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  if (!Game_EndAfterErrorPending()) request();
}

// The parts of the family, registered in this order by Function_Game_Register.
void Function_Motion_Register();
void Function_MotionPlanning_Register();
void Function_Collision_Register();
void Function_Instance_Register();
void Function_Room_Register();
