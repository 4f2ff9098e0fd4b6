// Skeleton builtins: the calling instance's skeleton state (animations on tracks, mixes, skins,
// attachments, the bounds-drawing flag) and the lists of a skeleton sprite's animations and skins.
// No state means that the instance's sprite is not a skeleton sprite.
#include <string>

#include "base/Base_Error.h"
#include "base/RValue.h"
#include "code/Code_Function.h"
#include "function/Function_Graphics.h"
#include "object/Object_Instance.h"
#include "platform/Platform_Console.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_Skeleton.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

SkeletonState* State(CInstance* self) {
  return self ? static_cast<SkeletonState*>(self->GetSkeletonInstance()) : nullptr;
}
// A name argument: null for a value that is not a string (the default of the operation).
const char* Name(RValue* args, int i) { return args[i].Kind() == KIND_STRING ? Arg_GetString(args, i) : nullptr; }
void SetReal(RValue& r, double d) { RValue_SetReal(&r, d); }
void SetName(RValue& r, const skeleton::Animation* a) { RValue_SetString(&r, a ? a->name.c_str() : ""); }

// Sets an animation on a track: no name on track 0 takes the first animation; track 0 also
// restarts the frame count.
void SetAnimation(SkeletonState* s, const char* name, int32_t track) {
  const skeleton::SkeletonData& d = s->state.Data();
  std::string wanted = name ? name : "";
  if (!name && track == 0 && !d.animations.empty()) wanted = d.animations[0].name;
  if (s->state.SetAnimation(track, wanted, true) && track == 0) s->state.lastFrame = 0;
}

void F_skeleton_animation_set(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SkeletonState* s = State(self);
  SetReal(result, s ? 1 : 0);
  if (!s) return;
  SetAnimation(s, Name(args, 0), 0);
  self->i_imageindex = 0;
}

void F_skeleton_animation_set_ext(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SkeletonState* s = State(self);
  SetReal(result, s ? 1 : -1);
  if (s) SetAnimation(s, Name(args, 0), Arg_GetInt32(args, 1));
}

void F_skeleton_animation_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  SkeletonState* s = State(self);
  SetName(result, s ? s->state.TrackAnimation(0) : nullptr);
}

void F_skeleton_animation_get_ext(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SkeletonState* s = State(self);
  SetName(result, s ? s->state.TrackAnimation(Arg_GetInt32(args, 0)) : nullptr);
}

void F_skeleton_animation_clear(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  if (SkeletonState* s = State(self)) s->state.ClearTrack(Arg_GetInt32(args, 0));
  SetReal(result, 0);
}

void F_skeleton_animation_mix(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SkeletonState* s = State(self);
  SetReal(result, s ? 1 : -1);
  if (s && Name(args, 0) && Name(args, 1)) s->state.SetMix(Name(args, 0), Name(args, 1), float(Arg_GetReal(args, 2)));
}

void F_skeleton_animation_get_duration(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SkeletonState* s = State(self);
  const char* name = Name(args, 0);
  const skeleton::Animation* a = s && name ? s->state.Data().FindAnimation(name) : nullptr;
  if (s && !a) DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
  SetReal(result, a ? a->duration : 0);
}

void F_skeleton_skin_set(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SkeletonState* s = State(self);
  SetReal(result, s ? 1 : -1);
  if (!s) return;
  const skeleton::SkeletonData& d = s->state.Data();
  const char* name = Name(args, 0);
  if (name)
    s->state.SetSkin(name);
  else if (d.defaultSkin >= 0)
    s->state.SetSkin(d.skins[size_t(d.defaultSkin)]->name);
  s->state.SetSlotsToSetupPose();
}

void F_skeleton_skin_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  SkeletonState* s = State(self);
  const skeleton::Skin* skin = s ? s->state.GetSkin() : nullptr;
  RValue_SetString(&result, skin ? skin->name.c_str() : "");
}

void F_skeleton_attachment_set(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SkeletonState* s = State(self);
  SetReal(result, s ? 1 : -1);
  if (!s || !Name(args, 0)) return;
  // A number names a sprite: its name, or nothing (the slot is emptied) when there is no such sprite.
  const char* attachment = nullptr;
  if (args[1].Kind() == KIND_STRING)
    attachment = Arg_GetString(args, 1);
  else if (Sprite_Data(Arg_GetInt32(args, 1)))
    attachment = Sprite_Name(Arg_GetInt32(args, 1));
  s->state.SetAttachment(Name(args, 0), attachment);
}

void F_skeleton_attachment_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SkeletonState* s = State(self);
  const char* slotName = Name(args, 0);
  const int32_t slot = s && slotName ? s->state.Data().FindSlot(slotName) : -1;
  const skeleton::Attachment* a = slot >= 0 ? s->state.slots[size_t(slot)].attachment : nullptr;
  RValue_SetString(&result, a ? a->name.c_str() : "");
}

void F_skeleton_collision_draw_set(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  SkeletonState* s = State(self);
  SetReal(result, s ? 1 : -1);
  if (s) s->drawCollision = Arg_GetBool(args, 0);
}

// The list builtins: the names of the sprite's animations or skins added to a list.
template <typename Each>
void ListNames(RValue* args, const char* error, Each each) {
  CSprite* sprite = Sprite_Data(Arg_GetInt32(args, 0));
  if (!sprite || !sprite->skeleton) {
    Error_Report(error, false);
    return;
  }
  CDS_List* list = DsList_Get(Arg_GetInt32(args, 1));
  if (!list) {
    Error_Report("Data structure with index does not exist.", false);
    return;
  }
  each(sprite->skeleton->data, [list](const std::string& name) {
    RValue v{};
    RValue_SetString(&v, name.c_str());
    list->Add(&v);
    RValue_Free(&v);
  });
}

void F_skeleton_animation_list(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  ListNames(args, "skeleton_animation_list: Sprite is not a Skeleton", [](const skeleton::SkeletonData& d, auto add) {
    for (const skeleton::Animation& a : d.animations) add(a.name);
  });
}

void F_skeleton_skin_list(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  ListNames(args, "skeleton_skin_list: Sprite is not a Skeleton", [](const skeleton::SkeletonData& d, auto add) {
    for (const auto& skin : d.skins) add(skin->name);
  });
}

const BuiltinTableEntry kSkeletonBuiltins[] = {
    {"skeleton_animation_set", F_skeleton_animation_set, 1, 1},
    {"skeleton_animation_get", F_skeleton_animation_get, 0, 1},
    {"skeleton_animation_set_ext", F_skeleton_animation_set_ext, 2, 1},
    {"skeleton_animation_get_ext", F_skeleton_animation_get_ext, 1, 1},
    {"skeleton_animation_clear", F_skeleton_animation_clear, 1, 1},
    {"skeleton_animation_mix", F_skeleton_animation_mix, 3, 1},
    {"skeleton_animation_get_duration", F_skeleton_animation_get_duration, 1, 1},
    {"skeleton_skin_set", F_skeleton_skin_set, 1, 1},
    {"skeleton_skin_get", F_skeleton_skin_get, 0, 1},
    {"skeleton_attachment_set", F_skeleton_attachment_set, 2, 1},
    {"skeleton_attachment_get", F_skeleton_attachment_get, 1, 1},
    {"skeleton_collision_draw_set", F_skeleton_collision_draw_set, 1, 1},
    {"skeleton_animation_list", F_skeleton_animation_list, 2, 1},
    {"skeleton_skin_list", F_skeleton_skin_list, 2, 1},
};

}  // namespace

void Function_Skeleton_Register() { Builtin_RegisterTable(kSkeletonBuiltins); }
