// Skeleton builtins: the calling instance's skeleton state (animations on tracks, mixes, skins,
// attachments made by name or from sprites, bone maps, the bounds-drawing flag), the lists of a
// skeleton sprite's animations, skins and slots, and drawing a skeleton sprite at any pose. No state
// means that the instance's sprite is not a skeleton sprite. Also the skeleton side of the instance
// code: an instance's own state, its Animation Update event and its collision tests.
#include "function/Function_Skeleton.h"

#include <cmath>
#include <string>

#include "base/Base_Error.h"
#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Function.h"
#include "function/Function_Graphics.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "room/Collision_Instance.h"
#include "platform/Platform_Console.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_Skeleton.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"
#include "function/Function_Result.h"

namespace {

// The Other event that the pose of an instance's own drawing performs.
constexpr int32_t ev_animation_update = 58;

// Accepts a null instance and gives null for it, so the builtins need just one test for both
// cases.
CSkeletonInstance* State(CInstance* self) {
  return self ? static_cast<CSkeletonInstance*>(self->GetSkeletonInstance()) : nullptr;
}
// A name argument: null for a value that is not a string (the default of the operation).
const char* Name(RValue* args, int i) { return args[i].Kind() == KIND_STRING ? Arg_GetString(args, i) : nullptr; }
// A null animation becomes an empty string, so the get builtins give a string in every case.
void SetName(RValue& r, const skeleton::Animation* a) { RValue_SetString(&r, a ? a->name.c_str() : ""); }

// Sets track 0. Without a state the result is 0, where the other setters give -1.
void F_skeleton_animation_set(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  SetReal(result, s ? 1 : 0);
  if (!s) return;
  Skeleton_SetAnimation(s->state, Name(args, 0), 0);
  // The new animation starts from its first frame. This stands after the test of the state, which
  // also proves that self is not null.
  self->i_imageindex = 0;
}

// Works on the track of argument 1 and, unlike the plain form, leaves the instance's image index
// alone.
void F_skeleton_animation_set_ext(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  SetReal(result, s ? 1 : -1);
  if (s) Skeleton_SetAnimation(s->state, Name(args, 0), Arg_GetInt32(args, 1));
}

void F_skeleton_animation_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  CSkeletonInstance* s = State(self);
  SetName(result, s ? s->state.TrackAnimation(0) : nullptr);
}

// Same as the plain get, with the track number taken from the argument; no state gives an empty
// string.
void F_skeleton_animation_get_ext(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  SetName(result, s ? s->state.TrackAnimation(Arg_GetInt32(args, 0)) : nullptr);
}

// The result is 0 with or without a state, so a script cannot tell the two apart.
void F_skeleton_animation_clear(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  if (CSkeletonInstance* s = State(self)) s->state.ClearTrack(Arg_GetInt32(args, 0));
  SetReal(result, 0);
}

void F_skeleton_animation_mix(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  SetReal(result, s ? 1 : -1);
  // Both names must be strings, or no mix is set. The result tells only whether there was a state,
  // so it is 1 even then.
  if (s && Name(args, 0) && Name(args, 1)) s->state.SetMix(Name(args, 0), Name(args, 1), Arg_GetFloat(args, 2));
}

void F_skeleton_animation_get_duration(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  const char* name = Name(args, 0);
  // A missing state and a name that is not a string both end as a null animation, and so as a
  // duration of 0.
  const skeleton::Animation* a = s && name ? s->state.Data().FindAnimation(name) : nullptr;
  // The warning is printed only when there is a state to search; an instance without a skeleton
  // gets 0 silently.
  if (s && !a) DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
  SetReal(result, a ? a->duration : 0);
}

void F_skeleton_skin_set(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  SetReal(result, s ? 1 : -1);
  // The name is passed on even when it is null, which stands for the default of the operation.
  if (s) Skeleton_SetSkin(s->state, Name(args, 0));
}

void F_skeleton_skin_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  CSkeletonInstance* s = State(self);
  const skeleton::Skin* skin = s ? s->state.GetSkin() : nullptr;
  RValue_SetString(&result, skin ? skin->name.c_str() : "");
}

void F_skeleton_attachment_set(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  SetReal(result, s ? 1 : -1);
  // Without a slot name there is nothing to change, yet the result stays 1 because the state
  // exists.
  if (!s || !Name(args, 0)) return;
  // A number names a sprite: its name, or nothing (the slot is emptied) when there is no such sprite.
  const char* attachment = nullptr;
  // A string is used as the attachment name directly. Any other value is read as a sprite index,
  // and the attachment is looked for under that sprite's name, as skeletons know attachments by
  // name.
  if (args[1].Kind() == KIND_STRING)
    attachment = Arg_GetString(args, 1);
  else if (Sprite_Data(Arg_GetInt32(args, 1)))
    attachment = Sprite_Name(Arg_GetInt32(args, 1));
  s->state.SetAttachment(Name(args, 0), attachment);
}

void F_skeleton_attachment_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  const char* slotName = Name(args, 0);
  // The index found in the shared skeleton data is used on the state's own slots, so both arrays
  // must keep the same order. -1 covers a missing state, name or slot.
  const int32_t slot = s && slotName ? s->state.Data().FindSlot(slotName) : -1;
  // The test for >= 0 must come before the conversion to size_t, which would turn -1 into a huge
  // index. An empty slot has a null attachment and gives an empty string.
  const skeleton::Attachment* a = slot >= 0 ? s->state.slots[size_t(slot)].attachment : nullptr;
  RValue_SetString(&result, a ? a->name.c_str() : "");
}

void F_skeleton_collision_draw_set(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  SetReal(result, s ? 1 : -1);
  // The flag is kept in the instance's skeleton state, so it affects this instance and not others
  // with the same sprite.
  if (s) s->drawCollision = Arg_GetBool(args, 0);
}

void F_skeleton_attachment_create(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  const int32_t sprite = Arg_GetInt32(args, 1), frame = Arg_GetInt32(args, 2);
  // The sprite must exist and the frame must not be negative; otherwise nothing is created and the
  // result is -1.
  if (!s || !Sprite_Data(sprite) || frame < 0) {
    SetReal(result, -1);
    return;
  }
  // Arguments 3 to 7 are passed on as they are, in the order given by the script.
  Skeleton_CreateAttachmentFromSprite(s, Name(args, 0), sprite, frame, Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                                      Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7));
  SetReal(result, 1);
}

// The bone-map builtins: 1 or 0 by the operation, -1 without a state.
template <bool (*Operation)(CSkeletonInstance*, const char*, int32_t)>
void F_BoneMap(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  CSkeletonInstance* s = State(self);
  // The outer choice guards the operation from a null state: no state gives -1, a failed operation
  // 0, a successful one 1. The map index goes to the operation unchecked.
  SetReal(result, s ? (Operation(s, Name(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0) : -1);
}

// The list builtins: the sprite's skeleton data and the list, or null after the runtime error.
const skeleton::SkeletonData* ListArguments(RValue* args, const char* error, int32_t* list) {
  // The sprite is checked before the list, so with both wrong only the caller's sprite message
  // appears. The returned data belongs to the sprite and must not be freed.
  CSprite* sprite = Sprite_Data(Arg_GetInt32(args, 0));
  if (!sprite || !sprite->skeleton) {
    Error_Report(error, false);
    return nullptr;
  }
  *list = Arg_GetInt32(args, 1);
  // This check lets AddName and the slot loop use DsList_Get without testing it again.
  if (!DsList_Get(*list)) {
    Error_Report("Data structure with index does not exist.", false);
    return nullptr;
  }
  return &sprite->skeleton->data;
}

// The list must exist, as ListArguments has made sure. The local value holds the string just for
// the call to Add and is freed afterwards.
void AddName(int32_t list, const std::string& name) {
  RValue v{};
  RValue_SetString(&v, name.c_str());
  DsList_Get(list)->Add(&v);
  RValue_Free(&v);
}

void F_skeleton_animation_list(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t list = -1;
  // Names are added in the order of the skeleton data. The list is not emptied first, so its
  // earlier entries stay in front.
  if (const skeleton::SkeletonData* d = ListArguments(args, "skeleton_animation_list: Sprite is not a Skeleton", &list))
    for (const skeleton::Animation& a : d->animations) AddName(list, a.name);
}

void F_skeleton_skin_list(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t list = -1;
  // Skins are held through pointers, hence the arrow here where animations are plain values.
  if (const skeleton::SkeletonData* d = ListArguments(args, "skeleton_skin_list: Sprite is not a Skeleton", &list))
    for (const auto& skin : d->skins) AddName(list, skin->name);
}

// One new map per slot ("name", "bone", "attachment": the setup attachment or "(none)"), its index
// added to the list as a number.
void F_skeleton_slot_data(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t list = -1;
  const skeleton::SkeletonData* d = ListArguments(args, "skeleton_slot_map: Sprite is not a Skeleton", &list);
  if (!d) return;
  for (const skeleton::SlotData& slot : d->slots) {
    // Nothing here destroys these maps: a sprite with 5 slots leaves 5 new maps, which the script
    // has to destroy when it is done with them.
    const int32_t map = DsMap_Create();
    DsMap_AddString(map, "name", slot.name.c_str());
    // The slot stores its bone as an index into the same skeleton data, which must be in range
    // because it is not checked here.
    DsMap_AddString(map, "bone", d->bones[size_t(slot.bone)].name.c_str());
    DsMap_AddString(map, "attachment", slot.attachment.empty() ? "(none)" : slot.attachment.c_str());
    RValue v = RValue_MakeReal(map);
    // A real holds no memory of its own, so unlike the string in AddName it needs no freeing after
    // Add.
    DsList_Get(list)->Add(&v);
  }
}

// ---- Drawing at any pose ----

// The sprite of a draw builtin when it is a skeleton sprite (the others draw nothing).
CSprite* SkeletonSprite(RValue* args) {
  // Null covers both an unknown sprite index and a sprite of another type, so the draw builtins
  // need a single test.
  CSprite* s = Sprite_Data(Arg_GetInt32(args, 0));
  return s && s->skeleton ? s : nullptr;
}

// Reads five floats in a row from `first`: place, scales and angle. With first = 4 they are
// arguments 4 to 8. The frame is passed separately because its position differs between the
// builtins.
SkeletonPose PoseArguments(RValue* args, int first, int32_t frame) {
  return SkeletonPose{frame,
                      Arg_GetFloat(args, first),
                      Arg_GetFloat(args, first + 1),
                      Arg_GetFloat(args, first + 2),
                      Arg_GetFloat(args, first + 3),
                      Arg_GetFloat(args, first + 4)};
}

// Argument layout: sprite, two names, frame, pose (4 to 8), colour, alpha. The result is -1
// whether or not anything was drawn.
void F_draw_skeleton(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  if (CSprite* s = SkeletonSprite(args))
    Skeleton_DrawAnimation(s, Name(args, 1), Name(args, 2), PoseArguments(args, 4, Arg_GetInt32(args, 3)),
                           uint32_t(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10), State(self));
}

// Argument 3 is a time here and not a frame, so the pose gets frame 0. No instance state is handed
// over, unlike in draw_skeleton.
void F_draw_skeleton_time(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  if (CSprite* s = SkeletonSprite(args))
    Skeleton_DrawAtTime(s, Name(args, 1), Name(args, 2), Arg_GetFloat(args, 3), PoseArguments(args, 4, 0),
                        uint32_t(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10));
}

// Takes one name instead of two, so the frame is argument 2 and the pose starts at 3, ending at 7
// just before the colour.
void F_draw_skeleton_collision(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  Arg_GetInt32(args, 8);  // the colour is read; the outlines take the draw colour
  if (CSprite* s = SkeletonSprite(args))
    Skeleton_DrawCollision(s, Name(args, 1), PoseArguments(args, 3, Arg_GetInt32(args, 2)));
}

// Each bone-map entry is its own instance of F_BoneMap, with the operation fixed as a template
// argument; a new operation must have the same signature.
const BuiltinTableEntry kSkeletonBuiltins[] = {
    {"skeleton_animation_set", F_skeleton_animation_set, 1, 1},
    {"skeleton_animation_get", F_skeleton_animation_get, 0, 1},
    {"skeleton_animation_set_ext", F_skeleton_animation_set_ext, 2, 1},
    {"skeleton_animation_get_ext", F_skeleton_animation_get_ext, 1, 1},
    {"skeleton_animation_clear", F_skeleton_animation_clear, 1, 1},
    {"skeleton_animation_mix", F_skeleton_animation_mix, 3, 1},
    {"skeleton_animation_get_duration", F_skeleton_animation_get_duration, 1, 1},
    {"skeleton_skin_set", F_skeleton_skin_set, 2, 1},
    {"skeleton_skin_get", F_skeleton_skin_get, 2, 1},
    {"skeleton_attachment_set", F_skeleton_attachment_set, 2, 1},
    {"skeleton_attachment_get", F_skeleton_attachment_get, 2, 1},
    {"skeleton_attachment_create", F_skeleton_attachment_create, 8, 1},
    {"skeleton_collision_draw_set", F_skeleton_collision_draw_set, 1, 1},
    {"skeleton_bone_data_get", F_BoneMap<Skeleton_GetBoneData>, 2, 1},
    {"skeleton_bone_data_set", F_BoneMap<Skeleton_SetBoneData>, 2, 1},
    {"skeleton_bone_state_get", F_BoneMap<Skeleton_GetBoneState>, 2, 1},
    {"skeleton_bone_state_set", F_BoneMap<Skeleton_SetBoneState>, 2, 1},
    {"draw_skeleton", F_draw_skeleton, 11, 1},
    {"draw_skeleton_time", F_draw_skeleton_time, 11, 1},
    {"draw_skeleton_collision", F_draw_skeleton_collision, 9, 1},
    {"skeleton_animation_list", F_skeleton_animation_list, 2, 1},
    {"skeleton_skin_list", F_skeleton_skin_list, 2, 1},
    {"skeleton_slot_data", F_skeleton_slot_data, 2, 1},
};

// The pose of an instance's collision tests: its image index truncated, place, scales and angle.
SkeletonPose InstancePose(const CInstance* i) {
  // Truncation is toward zero: 2.9 gives frame 2 and -0.5 gives frame 0. The instance is read
  // directly, so unlike State this function must not be given null.
  return SkeletonPose{Double_ToInt32(std::trunc(double(i->i_imageindex))),
                      i->i_x,
                      i->i_y,
                      i->i_imagescalex,
                      i->i_imagescaley,
                      i->i_imageangle};
}

}  // namespace

// Makes the local State available outside this file; null means no instance or no skeleton.
CSkeletonInstance* Skeleton_InstanceState(CInstance* instance) { return State(instance); }

void Skeleton_InstanceAnimationUpdate(CInstance* instance) {
  // The instance is passed as both self and other, since no second instance takes part in this
  // event.
  PerformInstanceEvent(instance, instance, EVENT_OTHER, ev_animation_update);
}

bool Skeleton_InstanceBox(CInstance* instance, InstanceBBox* out) {
  tagKxRECT box;
  // On failure the function returns before writing, so the caller's box keeps its old content and
  // must not be used.
  if (!Skeleton_BoundingBox(State(instance), InstancePose(instance), &box)) return false;
  *out = InstanceBBox{box.left, box.top, box.right, box.bottom};
  return true;
}

bool Skeleton_InstancePoint(CInstance* instance, float x, float y) {
  // The state may be null and is passed on as it is; the pose is worked out afresh on each call,
  // so a moved or turned instance needs no update step.
  return Skeleton_CollidePoint(State(instance), InstancePose(instance), x, y);
}

bool Skeleton_InstanceRectangle(CInstance* instance, float x1, float y1, float x2, float y2) {
  return Skeleton_CollideRectangle(State(instance), InstancePose(instance), x1, y1, x2, y2);
}

bool Skeleton_InstanceEllipse(CInstance* instance, float x1, float y1, float x2, float y2) {
  // The corners are converted to integers here, while the rectangle and line tests pass their
  // floats through.
  return Skeleton_CollideEllipse(State(instance), InstancePose(instance), Double_ToInt32(double(x1)),
                                 Double_ToInt32(double(y1)), Double_ToInt32(double(x2)), Double_ToInt32(double(y2)));
}

bool Skeleton_InstanceLine(CInstance* instance, float x1, float y1, float x2, float y2) {
  return Skeleton_CollideLine(State(instance), InstancePose(instance), x1, y1, x2, y2);
}

bool Skeleton_InstanceMask(CInstance* instance, const PlacedMask& other) {
  // Repacks the other side's mask into the sprite module's own type. The values are matched by
  // position, so their order must follow the fields of SpritePlacement; the sprite itself goes as
  // a separate argument.
  const SpritePlacement placed{other.frame,  {other.box.left, other.box.top, other.box.right, other.box.bottom},
                               other.x,      other.y,
                               other.xscale, other.yscale,
                               other.angle};
  return Skeleton_CollideSpriteMask(State(instance), InstancePose(instance), other.sprite, placed);
}

bool Skeleton_Instances(CInstance* a, CInstance* b) {
  // Each side gets its own state and pose, so two instances of the same sprite can be tested at
  // different frames and angles. Neither instance may be null.
  return Skeleton_CollideSkeleton(State(a), InstancePose(a), State(b), InstancePose(b));
}

void Function_Skeleton_Register() { Builtin_RegisterTable(kSkeletonBuiltins); }
