// The instance and room cores: creation with the Create event, destruction with the Destroy event,
// changing an instance's object, setting its sprite, room changes, game end and restart, and the
// screen snapshot.
#include <cstdio>

#include "code/Code_Error.h"
#include "graphics_api/GraphicsAPI_PNGWrite.h"
#include "graphics/Graphics_Frame.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "base/Base_RunState.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "object/Object_Services.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "room/Layer_Core.h"
#include "room/Room_Command.h"

namespace {

// A message longer than the 160-byte buffer is cut short rather than written past its end. The
// number goes directly after the text, so callers end their text with a space.
void ReportNumber(const char* text, int32_t number, bool fatal) {
  char message[160];
  std::snprintf(message, sizeof message, "%s%d", text, number);
  Error_Report(message, fatal);
}

// The object exists; otherwise the creation error is reported.
bool CreatableObject(int32_t object) {
  if (Object_Exists(object)) return true;
  ReportNumber("Creating instance for non-existing object: ", object, false);
  return false;
}

// The shared last step of the creation functions. i_created turns true only after the Create event
// has returned, so code run by that event still sees the flag as it was. A null instance passes
// through as null and no event runs.
CInstance* Created(CInstance* instance) {
  if (!instance) return nullptr;
  PerformInstanceEvent(instance, instance, EVENT_CREATE, 0);
  instance->i_created = true;
  return instance;
}

// The report comes first, then -400 replaces any index that was made pending before the call.
void RoomChangeError(const char* message) {
  Error_Report(message, true);
  Run_SetNewRoom(-400);
}

}  // namespace

CInstance* Command_InstanceCreate(int32_t object, float x, float y) {
  // The object is tested before the room, so a bad object is reported even when there is no
  // current room; a missing room alone gives null without a message.
  if (!CreatableObject(object) || !Run_Room) return nullptr;
  return Created(Run_Room->CreateInstance(x, y, object));
}

CInstance* Command_InstanceCreateMoving(int32_t object, float x, float y, float speed, float direction) {
  if (!CreatableObject(object) || !Run_Room) return nullptr;
  CInstance* instance = Run_Room->CreateInstance(x, y, object);
  if (instance) {
    instance->SetSpeed(speed);
    instance->SetDirection(direction);
  }
  // The Create event comes last, so a speed or direction that it assigns stays in force instead of
  // being overwritten by the arguments.
  return Created(instance);
}

CInstance* Command_InstanceCreateDepth(int32_t object, float x, float y, float depth) {
  if (!CreatableObject(object) || !Run_Room) return nullptr;
  return Created(Run_Room->CreateInstanceAtDepth(x, y, depth, object));
}

namespace {
// Run_Room is used without a test: both callers return early when it is null, and a new caller
// must do the same. A missing layer gives a console line and null, not an error report.
CInstance* CreateOnLayer(int32_t object, float x, float y, CLayer* layer) {
  if (!layer) {
    DebugConsole->Output("Specified layer does not exist\n");
    return nullptr;
  }
  return Created(Run_Room->CreateInstanceOnLayer(x, y, layer, object));
}
}  // namespace

CInstance* Command_InstanceCreateLayer(int32_t object, float x, float y, int32_t layerId) {
  if (!CreatableObject(object) || !Run_Room) return nullptr;
  return CreateOnLayer(object, x, y, Layer_GetFromID(Run_Room, layerId));
}

CInstance* Command_InstanceCreateLayerName(int32_t object, float x, float y, const char* layerName) {
  if (!CreatableObject(object) || !Run_Room) return nullptr;
  // A null name is treated as a layer that was not found, so it gets the same console line.
  return CreateOnLayer(object, x, y, layerName ? Layer_FindByName(Run_Room, layerName) : nullptr);
}

void Command_InstanceDestroy(CInstance* instance) {
  if (!instance || instance->i_destroyed) return;
  // Set before the event, so that a Destroy event which destroys its own instance again returns at
  // the test above instead of recursing, and the instance is counted once.
  instance->i_destroyed = true;
  PerformInstanceEvent(instance, instance, EVENT_DESTROY, 0);
  // Marking waits until the event has returned, so the Destroy event does not run on an instance
  // already marked by this call.
  Instance_Mark(instance);
  Room_SetDestroyedCount(Room_DestroyedCount + 1);
}

// With events, Destroy runs while the instance still has its old object and Create runs once it
// has the new one. Changing to the object it already has does nothing, so no event runs then
// either.
void Command_InstanceChange(CInstance* instance, int32_t object, bool performEvents) {
  if (!Object_Exists(object)) {
    ReportNumber("Asking to change into non-existing object: ", object, false);
    return;
  }
  if (!instance || instance->i_objindex == object) return;
  if (!performEvents) {
    instance->ChangeObject(object);
    return;
  }
  // An instance already being destroyed has had its Destroy event started by
  // Command_InstanceDestroy, so it is not run a second time; the Create event below still runs.
  if (!instance->i_destroyed) PerformInstanceEvent(instance, instance, EVENT_DESTROY, 0);
  instance->ChangeObject(object);
  PerformInstanceEvent(instance, instance, EVENT_CREATE, 0);
}

void Command_PositionDestroy(float x, float y) {
  if (!Run_Room) return;
  // The walk does not stop at the first hit: overlapping instances under the point are destroyed
  // one after another.
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next)
    if (!i->i_destroyed && i->Collision_Point(x, y, true)) Command_InstanceDestroy(i);
}

void Command_PositionChange(float x, float y, int32_t object, bool performEvents) {
  // Tested once before the walk, so a bad object gives one report even with three instances under
  // the point, and none at all would otherwise be reported if the point were empty.
  if (!Object_Exists(object)) {
    ReportNumber("Asking to change into non-existing object: ", object, false);
    return;
  }
  if (!Run_Room) return;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next)
    if (i->Collision_Point(x, y, true)) Command_InstanceChange(i, object, performEvents);
}

void Command_SetSprite(CInstance* instance, int32_t sprite) {
  SpriteInfo info{};
  // Only the result of the lookup matters here; info is not read. An unknown sprite leaves the
  // instance with the sprite it had.
  if (!Sprite_Info(sprite, &info)) {
    ReportNumber("Setting instance to non-existing sprite: ", sprite, false);
    return;
  }
  if (instance) instance->SetSpriteIndex(sprite);
}

void Command_RoomGoto(int32_t index) {
  // The index is made pending before it is checked. For a missing room 7, the pending value is
  // first 7 and then -400.
  Run_SetNewRoom(index);
  Run_SetTransitionKind(0);
  if (!Room_Exists(index)) {
    char message[64];
    std::snprintf(message, sizeof message, "Unexisting room number: %d", index);
    RoomChangeError(message);
  }
}

void Command_RoomGotoPrevious() {
  // The first room is caught here, before Room_Previous is asked. This path does not reach
  // Command_RoomGoto, so it resets the transition kind itself.
  if (Run_RoomIndex == Room_First()) {
    Run_SetTransitionKind(0);
    RoomChangeError("Moving to previous room before the first room.");
    return;
  }
  Command_RoomGoto(Room_Previous(Run_RoomIndex));
}

void Command_RoomGotoNext() {
  if (Run_RoomIndex == Room_Last()) {
    Run_SetTransitionKind(0);
    RoomChangeError("Moving to next room after the last room.");
    return;
  }
  Command_RoomGoto(Room_Next(Run_RoomIndex));
}

void Command_RoomRestart() { Command_RoomGoto(Run_RoomIndex); }

// Ending and restarting use the same pending value as room changes: -100 asks for the end and -200
// for a restart. Nothing is shut down inside the call.
void Command_GameEnd() { Run_SetNewRoom(-100); }

void Command_GameRestart() { Run_SetNewRoom(-200); }

void Command_ScreenSave(const char* fileName) {
  if (!fileName || !*fileName) {
    Error_Report("Trying to save screen to empty image file name.", false);
    return;
  }
  // An absent display hook counts as size 0, which ends the call below without a report or a file.
  int32_t width = g_DisplayHooks.windowWidth ? g_DisplayHooks.windowWidth() : 0;
  int32_t height = g_DisplayHooks.windowHeight ? g_DisplayHooks.windowHeight() : 0;
  if (width <= 0 || height <= 0) return;
  // Width and height are passed by address, and the file is written with the values they hold
  // after the read.
  uint8_t* pixels = GR_Screen_Read_Pixels(0, 0, 0, 0, &width, &height);
  if (!pixels) return;
  write_png_file(fileName, pixels, width, height);
  // The pixel buffer belongs to this function once the read succeeds, and it must go back through
  // MemoryManager.
  MemoryManager::Free(pixels);
}
