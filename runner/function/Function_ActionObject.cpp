// The object, sprite, sound and room actions: creating, changing and destroying instances, self's
// sprite and its drawing transform, sounds of either audio system, and moves between rooms.
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Action.h"
#include "function/Function_ActionParts.h"
#include "function/Function_Frame.h"
#include "function/Function_Game.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Command.h"
#include "room/Room_Main.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_Main.h"
#include "support/Support_Random.h"
#include "function/Function_Result.h"

// Has external linkage, unlike the actions below, so other files can destroy an instance through
// the same path as action_kill_object.
void F_ActionKillObject(CInstance* instance) { Command_InstanceDestroy(instance); }

void F_ActionNextRoom() { F_RoomGotoNext(); }

namespace {

using Args = RValue*;
// The result parameter is left unnamed, so an action defined with this macro cannot set it and the
// caller keeps whatever value it prepared.
#define ACTION(name) void name(RValue&, CInstance* self, CInstance*, int32_t, Args a)
// The same signature with `result` named, for the actions that answer a question.
#define ACTION_WITH_RESULT(name) void name(RValue& result, CInstance* self, CInstance*, int32_t, Args a)

// ---- Instances ----

ACTION(F_action_create_object) {
  const int32_t object = Arg_GetInt32(a, 0);
  // With the relative flag set and self at (100, 50), arguments (10, -5) give (110, 45). Without
  // the flag, or without self, they are used as room coordinates.
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 1), Arg_GetFloat(a, 2));
  Command_InstanceCreate(object, p.x, p.y);
}

ACTION(F_action_create_object_motion) {
  const int32_t object = Arg_GetInt32(a, 0);
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 1), Arg_GetFloat(a, 2));
  const float speed = Arg_GetFloat(a, 3), direction = Arg_GetFloat(a, 4);
  // Speed and direction are handed over with the creation and are never made relative; only the
  // position goes through Action_Point.
  Command_InstanceCreateMoving(object, p.x, p.y, speed, direction);
}

// One of four objects at random, drawn until an existing one comes up; silently nothing when none
// of them exists.
ACTION(F_action_create_object_random) {
  int32_t objects[4];
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    objects[i] = Arg_GetInt32(a, i);
    // Records whether at least one of the four exists, which the drawing loop below depends on to
    // end.
    any = any || Object_Exists(objects[i]);
  }
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 4), Arg_GetFloat(a, 5));
  // This must come before the loop: with four missing objects, no draw could ever satisfy its
  // condition.
  if (!any) return;
  int32_t object;
  do {
    // Missing entries are redrawn, so the chance is shared among the existing ones. With objects
    // {5, 5, 7, missing}, object 5 comes up twice as often as 7.
    object = objects[Random_Int(4)];
  } while (!Object_Exists(object));
  Command_InstanceCreate(object, p.x, p.y);
}

ACTION(F_action_change_object) {
  const int32_t object = Arg_GetInt32(a, 0);
  // The second argument is passed on as a yes/no flag; nothing here checks that the object exists.
  Command_InstanceChange(self, object, Arg_GetBool(a, 1));
}

ACTION(F_action_kill_object) { F_ActionKillObject(self); }

ACTION(F_action_kill_position) {
  const ActionPoint p = Action_Point(self, Arg_GetFloat(a, 0), Arg_GetFloat(a, 1));
  // Takes a point rather than an instance, so what is destroyed depends on the position and not on
  // self, except through the relative offset.
  Command_PositionDestroy(p.x, p.y);
}

// ---- Self's sprite ----

ACTION(F_action_set_sprite) {
  const int32_t sprite = Arg_GetInt32(a, 0);
  const float scale = Arg_GetFloat(a, 1);
  // The arguments are converted before this test, so conversion happens even when there is no self
  // to change.
  if (!self) return;
  Command_SetSprite(self, sprite);
  // A scale of 0 or below leaves both image scales alone; a positive one is applied equally to x
  // and y.
  if (scale > 0) {
    self->SetImageScaleX(scale);
    self->SetImageScaleY(scale);
  }
}

ACTION(F_action_sprite_set) {
  const int32_t sprite = Arg_GetInt32(a, 0);
  const float subimage = Arg_GetFloat(a, 1), speed = Arg_GetFloat(a, 2);
  if (!self) return;
  Command_SetSprite(self, sprite);
  // Written after the sprite change so that the requested subimage is the one that stays. A
  // negative subimage, such as -1, skips this assignment, while the speed is stored whatever its
  // value, 0 included.
  if (subimage >= 0) self->i_imageindex = subimage;
  self->i_imagespeed = speed;
}

// Mirror 1 flips horizontally, 2 vertically, 3 both ways.
ACTION(F_action_sprite_transform) {
  const float xscale = Arg_GetFloat(a, 0), yscale = Arg_GetFloat(a, 1), angle = Arg_GetFloat(a, 2);
  const int32_t mirror = Arg_GetInt32(a, 3);
  if (!self) return;
  self->SetImageScaleX(xscale);
  self->SetImageScaleY(yscale);
  self->SetImageAngle(angle);
  // The sign comes from the argument and not from the current scale, so repeating the action does
  // not flip back. Scales (2, 1) with mirror 3 end as (-2, -1); a negative xscale with mirror 1
  // ends positive.
  if (mirror == 1 || mirror == 3) self->SetImageScaleX(-xscale);
  if (mirror == 2 || mirror == 3) self->SetImageScaleY(-yscale);
}

ACTION(F_action_sprite_color) {
  const int32_t colour = Arg_GetInt32(a, 0);
  const float alpha = Arg_GetFloat(a, 1);
  if (!self) return;
  // The cast keeps the bit pattern of the integer, and neither colour nor alpha is clamped here.
  self->i_imageblend = uint32_t(colour);
  self->i_imagealpha = alpha;
}

// ---- Sounds: the new audio system when the game uses it, the legacy one otherwise ----

// The legacy sound of an index, or null after the report.
CSound* LegacySound(int32_t index, const char* missing) {
  // Passing null for `missing` makes the lookup silent, which suits a query; the play and stop
  // actions pass a message instead.
  CSound* s = Sound_Data(index);
  if (!s && missing) Error_Report(missing, false);
  return s;
}

ACTION(F_action_sound) {
  const int32_t sound = Arg_GetInt32(a, 0);
  const bool loop = Arg_GetBool(a, 1);
  if (Audio_IsNewSystem()) {
    // The middle argument is fixed at 1, where audio_play_sound lets the script choose it. The
    // returned value is dropped, since this action has no result.
    Audio_PlaySimpleSound(sound, 1, loop ? 1 : 0);
    return;
  }
  if (CSound* s = LegacySound(sound, "Trying to play non-existing sound."))
    LegacySound_Play(s->fileName.c_str(), s->GetHardwareId(), loop);
}

ACTION(F_action_end_sound) {
  const int32_t sound = Arg_GetInt32(a, 0);
  if (Audio_IsNewSystem()) {
    Audio_StopSound(sound);
    return;
  }
  // The legacy system finds a sound by its file name and hardware id together, so the record has
  // to be looked up before it can be stopped.
  if (CSound* s = LegacySound(sound, "Trying to stop non-existing sound."))
    LegacySound_Stop(s->fileName.c_str(), s->GetHardwareId());
}

ACTION_WITH_RESULT(F_action_if_sound) {
  const int32_t sound = Arg_GetInt32(a, 0);
  if (Audio_IsNewSystem()) {
    SetTruth(result, Audio_IsPlaying(sound));
    return;
  }
  CSound* s = LegacySound(sound, nullptr);
  // The null test comes first, so a missing sound answers false without a report.
  SetTruth(result, s && LegacySound_IsPlaying(s->fileName.c_str(), s->GetHardwareId()));
}

// ---- Rooms: requests for the main loop, unless a fatal error's end of the game is pending ----

ACTION(F_action_next_room) { F_ActionNextRoom(); }

ACTION(F_action_another_room) {
  const int32_t room = Arg_GetInt32(a, 0);
  // The pending end of the game wins over the request. The room index itself is not checked here.
  if (!Game_EndAfterErrorPending()) Command_RoomGoto(room);
}

// Compares with the ends of the room order, so in a game with a single room both this question and
// the next answer no.
ACTION_WITH_RESULT(F_action_if_previous_room) { SetTruth(result, Run_RoomIndex != Room_First()); }
ACTION_WITH_RESULT(F_action_if_next_room) { SetTruth(result, Run_RoomIndex != Room_Last()); }

#undef ACTION
#undef ACTION_WITH_RESULT

// The third column is the number of arguments and must cover the highest index the function reads,
// such as 6 for the random creation, which reads a[0] to a[5]. Both spellings of colour lead to
// one function.
const BuiltinTableEntry kObjectActions[] = {
    {"action_create_object", F_action_create_object, 3, 0},
    {"action_create_object_motion", F_action_create_object_motion, 5, 0},
    {"action_create_object_random", F_action_create_object_random, 6, 0},
    {"action_change_object", F_action_change_object, 2, 0},
    {"action_kill_object", F_action_kill_object, 0, 0},
    {"action_kill_position", F_action_kill_position, 2, 0},
    {"action_set_sprite", F_action_set_sprite, 2, 0},
    {"action_sprite_set", F_action_sprite_set, 3, 0},
    {"action_sprite_transform", F_action_sprite_transform, 4, 1},
    {"action_sprite_color", F_action_sprite_color, 2, 1},
    {"action_sprite_colour", F_action_sprite_color, 2, 1},
    {"action_sound", F_action_sound, 2, 0},
    {"action_end_sound", F_action_end_sound, 1, 0},
    {"action_if_sound", F_action_if_sound, 1, 0},
    {"action_previous_room", Builtin_RoomRequest<Command_RoomGotoPrevious>, 0, 0},
    {"action_next_room", F_action_next_room, 0, 0},
    {"action_current_room", Builtin_RoomRequest<Command_RoomRestart>, 0, 0},
    {"action_another_room", F_action_another_room, 1, 0},
    {"action_if_previous_room", F_action_if_previous_room, 0, 0},
    {"action_if_next_room", F_action_if_next_room, 0, 0},
};

}  // namespace

// The table and the actions have internal linkage, so scripts can reach them by name only through
// this registration.
void Function_ActionObject_Register() { Builtin_RegisterTable(kObjectActions); }
