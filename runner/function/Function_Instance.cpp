// Instance builtins: creating, copying, changing and destroying instances, finding and counting
// them, and deactivating and re-activating them. The search, existence and (de)activation logic
// lives here; the rest calls the instance commands.
#include "base/RValue.h"
#include "function/Function_Frame.h"
#include "function/Function_Game.h"
#include "room/Room_Command.h"
#include "room/Room_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Command.h"
#include "object/Object_Services.h"
#include "base/Base_Flags.h"
#include "variable/Variable_BuiltIn.h"

// Script arguments are turned into instance operations here; many go to the instance commands,
// while searches and (de)activation walk the lists of the room and its objects. To (de)activate a
// group, Gather first collects the matches in g_gathered, then each one gets its flag changed and
// is queued in PendingActivations. The lists themselves are not relinked here, so the walks test
// flags through Usable or Deactivated instead of trusting which list an instance is in. SetRegion
// must fill g_ActivationRegion before OutsideRegion reads it. Targets are told apart by range:
// negative codes, object indices from 0, and instance ids from 100000.
ActivationRegion g_ActivationRegion;

namespace {

// The answer of the searches and of instance_copy when there is no instance; the other creating
// builtins answer -1.
constexpr double kNoone = -4;

// The instances that the (de)activation builtins act on, each at most once.
InstancePtrList g_gathered;

// Accepts null, so the result of Instance_Find can be tested without a check of its own.
inline bool Usable(const CInstance* i) { return i && !i->i_marked && !i->i_deactivated; }
// The index is compared first, so an instance without m_object still matches its own object; only
// the descendant test needs the pointer.
inline bool IsObjectOrDescendant(const CInstance* i, int32_t object) {
  return i->i_objindex == object || (i->m_object && i->m_object->IsDescendantOf(object));
}

// An id result: the instance's id, or `none`; under InstanceRefsAsObjects (when `asObject` is
// allowed) the instance itself as an object value.
void SetInstance(RValue& result, CInstance* instance, double none, bool asObject) {
  // The fallback number `none` plays a part only on the path below this branch.
  if (asObject && ScriptObjectMode) {
    result.obj = instance;
    result.flags = 0;
    result.kind = KIND_OBJECT;
    return;
  }
  RValue_SetReal(&result, instance ? double(instance->i_id) : none);
}

// Gathers the instances of the active list and then of the deactivated list that pass the filter.
template <typename Filter>
void Gather(Filter keep) {
  // Cleared before the room check, so that without a room the callers loop over an empty list and
  // not over the previous result.
  g_gathered.Clear();
  if (!Run_Room) return;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next)
    if (keep(i)) g_gathered.AddOnce(i);
  // Flag and list can disagree for a while: an instance re-activated in this step may still be in
  // this list with its flag clear, and Usable has to find it here.
  for (CInstance* i = Run_Room->deactivated.first; i; i = i->m_next)
    if (keep(i)) g_gathered.AddOnce(i);
}

// The flag counts at once for every later Usable test, while the queue entry leaves the move
// between lists for later. AddOnce keeps one entry for an instance however often it is switched.
// Filtering out marked instances is up to the caller.
void Deactivate(CInstance* i) {
  PendingActivations.AddOnce(i);
  i->i_deactivated = true;
}

void Activate(CInstance* i) {
  PendingActivations.AddOnce(i);
  i->i_deactivated = false;
}

// Not the exact opposite of Usable: a marked instance is neither. Null is not accepted, so callers
// test for it first.
inline bool Deactivated(const CInstance* i) { return i->i_deactivated && !i->i_marked; }

// Outside the activation region: by the bounding box when the instance has a sprite or a mask,
// else by its position.
bool OutsideRegion(CInstance* i) {
  const ActivationRegion& r = g_ActivationRegion;
  SpriteInfo info{};
  // Only the success of the lookup matters and the contents of info are not used. The mask is
  // looked up only when the sprite lookup fails.
  if (Sprite_Info(i->i_spriteindex, &info) || Sprite_Info(i->i_maskindex, &info)) {
    // Must come before i_bbox is read, so that the comparison uses a box that is up to date.
    i->EnsureBoundingBox();
    const InstanceBBox& b = i->i_bbox;
    // The box is outside only when it lies wholly beyond one edge. With r.left at 100, a box whose
    // right side is 99 is outside, while one ending at 100 touches the edge and counts as inside,
    // as does any partial overlap.
    return float(b.right) < r.left || float(b.bottom) < r.top || float(b.top) > r.bottom || float(b.left) > r.right;
  }
  // A position exactly on an edge counts as inside here too.
  return i->i_x < r.left || i->i_x > r.right || i->i_y < r.top || i->i_y > r.bottom;
}

// Scripts give a corner and a size, but edges are stored: left 100 and width 50 give right 150.
// Both region builtins share these first five arguments.
void SetRegion(RValue* args) {
  ActivationRegion& r = g_ActivationRegion;
  r.left = Arg_GetFloat(args, 0);
  r.top = Arg_GetFloat(args, 1);
  r.right = r.left + Arg_GetFloat(args, 2);
  r.bottom = r.top + Arg_GetFloat(args, 3);
  r.inside = Arg_GetBool(args, 4);
}

// This includes the calling instance; F_instance_deactivate_all switches it back on afterwards
// when asked to.
void DeactivateAllUsable() {
  Gather(Usable);
  for (int32_t k = 0; k < g_gathered.count; ++k)
    if (Usable(g_gathered.items[k])) Deactivate(g_gathered.items[k]);
}

void ActivateAllDeactivated() {
  Gather(Deactivated);
  for (int32_t k = 0; k < g_gathered.count; ++k) Activate(g_gathered.items[k]);
}

// Finds the usable instance number n, counted from 0 in list order. The numbering holds only until
// instances are created, destroyed or switched, since unusable ones take no number.
CInstance* FindNth(int32_t target, int32_t n) {
  if (n < 0) return nullptr;
  // An instance id names a single instance, so only n = 0 can succeed.
  if (target >= 100000) {
    CInstance* i = Instance_Find(target);
    return n == 0 && Usable(i) ? i : nullptr;
  }
  int32_t count = 0;
  if (target == -3) {
    // The count rises only for usable instances because && stops before count++ otherwise. With A
    // deactivated and B and C usable, n = 1 skips A, counts B as 0 and returns C.
    for (CInstance* i = Run_Room ? Run_Room->active.first : nullptr; i; i = i->m_next)
      if (Usable(i) && count++ == n) return i;
    return nullptr;
  }
  // Negative targets other than -3 get no object and so find nothing; this search gives -1 and -2
  // no meaning.
  CObjectTL* object = target >= 0 ? Object_Data(target) : nullptr;
  if (!object) return nullptr;
  for (ObjectInstanceNode* node = object->m_allInstances.first; node; node = node->next)
    if (Usable(node->instance) && count++ == n) return node->instance;
  return nullptr;
}

// ---- Builtins ----

void F_instance_create(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Reading x and y into variables first fixes the order of the getters; within one call's
  // argument list, C++ would leave that order open.
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  SetInstance(result, Command_InstanceCreate(Arg_GetInt32(args, 2), x, y), -1, true);
}

void F_instance_create_depth(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  int32_t depth = Arg_GetInt32(args, 2);
  // The script puts the object last, after the depth, while the command takes it first.
  SetInstance(result, Command_InstanceCreateDepth(Arg_GetInt32(args, 3), x, y, depth), -1, true);
}

void F_instance_create_layer(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  int32_t object = Arg_GetInt32(args, 3);
  // A string names the layer; any other kind is read as a layer number.
  CInstance* made = args[2].Kind() == KIND_STRING ? Command_InstanceCreateLayerName(object, x, y, Arg_GetText(args, 2))
                                                  : Command_InstanceCreateLayer(object, x, y, Arg_GetInt32(args, 2));
  SetInstance(result, made, -1, true);
}

void F_instance_copy(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  bool perform = Arg_GetBool(args, 0);
  // Without a calling instance or a room there is nothing to copy, and that case ends in the same
  // answer as a failed creation.
  CInstance* copy = self && Run_Room ? Run_Room->CreateInstance(self->i_x, self->i_y, self->i_objindex) : nullptr;
  if (!copy) {
    RValue_SetReal(&result, kNoone);
    return;
  }
  // The new instance's id is saved before CopyFrom and set again after it, so the copy keeps an id
  // of its own and does not share the source's.
  int32_t id = copy->i_id;
  copy->CopyFrom(self, true);
  copy->SetID(id, false);
  Run_DepthChangeList.AddOnce(copy);
  // The create event runs after the values are copied, so it sees the source's state and can
  // change it. The copy is both self and other in it.
  if (perform) {
    PerformEvent(copy, copy, copy->i_objindex, EVENT_CREATE, 0);
    copy->i_created = true;
  }
  // Answers the saved id, so the result does not depend on what the create event did to the copy.
  RValue_SetReal(&result, id);
}

void F_instance_destroy(RValue&, CInstance* self, CInstance*, int32_t, RValue*) { F_InstanceDestroy(self); }

void F_instance_change(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t object = Arg_GetInt32(args, 0);
  Command_InstanceChange(self, object, Arg_GetBool(args, 1));
}

void F_instance_sprite(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  Command_SetSprite(self, Arg_GetInt32(args, 0));
}

void F_instance_exists(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, F_InstanceExists(self, other, Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_instance_number(RValue& result, CInstance* self, CInstance* other, int32_t, RValue* args) {
  RValue_SetReal(&result, F_InstanceNumber(self, other, Arg_GetInt32(args, 0)));
}

void F_instance_find(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t target = Arg_GetInt32(args, 0);
  SetInstance(result, FindNth(target, Arg_GetInt32(args, 1)), kNoone, true);
}

// Reads element n of the built-in variable instance_id, so an n out of range is treated just as
// that variable treats it.
void F_instance_id_get(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  int32_t n = Arg_GetInt32(args, 0);
  Variable_BuiltIn_Get(self, Variable_BuiltInId(BuiltinVariableId::instance_id), n, &result);
}

// This search and the nearest, furthest and place ones pass false for asObject: they answer a
// numeric id even in ScriptObjectMode.
void F_instance_position(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  SetInstance(result, Command_InstancePosition(x, y, Arg_GetInt32(args, 2)), kNoone, false);
}

void F_instance_nearest(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  SetInstance(result, Command_InstanceNearest(x, y, Arg_GetInt32(args, 2)), kNoone, false);
}

void F_instance_furthest(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  SetInstance(result, Command_InstanceFurthest(x, y, Arg_GetInt32(args, 2)), kNoone, false);
}

void F_instance_place(RValue& result, CInstance* self, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  SetInstance(result, Command_InstancePlace(self, x, y, Arg_GetInt32(args, 2)), kNoone, false);
}

void F_position_destroy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  Command_PositionDestroy(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

void F_position_change(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  int32_t object = Arg_GetInt32(args, 2);
  Command_PositionChange(x, y, object, Arg_GetBool(args, 3));
}

void F_instance_deactivate_all(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  bool notMe = Arg_GetBool(args, 0);
  DeactivateAllUsable();
  // The caller was switched off with the rest, so it is switched on again here. A marked instance
  // is left alone.
  if (self && notMe && !self->i_marked) Activate(self);
}

void F_instance_deactivate_object(RValue&, CInstance* self, CInstance* other, int32_t, RValue* args) {
  int32_t target = Arg_GetInt32(args, 0);
  if (target == -3) {
    DeactivateAllUsable();
  } else if (target == -1 || target == -2) {
    CInstance* i = target == -1 ? self : other;
    if (i) Deactivate(i);
  } else if (target >= 100000) {
    CInstance* i = Instance_Find(target);
    if (Usable(i)) Deactivate(i);
  } else if (target >= 0 && Object_Exists(target)) {
    // Instances of descendant objects are included. Collecting them before the first change keeps
    // the walk apart from the switching.
    Gather([target](CInstance* i) { return Usable(i) && IsObjectOrDescendant(i, target); });
    for (int32_t k = 0; k < g_gathered.count; ++k) Deactivate(g_gathered.items[k]);
  }
}

void F_instance_deactivate_region(RValue&, CInstance* self, CInstance*, int32_t, RValue* args) {
  SetRegion(args);
  bool notMe = Arg_GetBool(args, 5);
  Gather(Usable);
  for (int32_t k = 0; k < g_gathered.count; ++k) {
    CInstance* i = g_gathered.items[k];
    // Compares two truths to serve both modes. With inside true, instances not outside are
    // switched off; with inside false, those outside are. An instance overlapping an edge counts
    // as inside in both.
    if (OutsideRegion(i) != g_ActivationRegion.inside) Deactivate(i);
  }
  // The caller is switched back on only if it is deactivated now, so it is not queued when the
  // region did not affect it.
  if (self && notMe && !self->i_marked && self->i_deactivated) Activate(self);
}

void F_instance_activate_all(RValue&, CInstance*, CInstance*, int32_t, RValue*) { ActivateAllDeactivated(); }

void F_instance_activate_object(RValue&, CInstance* self, CInstance* other, int32_t, RValue* args) {
  int32_t target = Arg_GetInt32(args, 0);
  if (target == -3) {
    ActivateAllDeactivated();
  } else if (target == -1 || target == -2) {
    CInstance* i = target == -1 ? self : other;
    if (i && !i->i_marked) Activate(i);
  } else if (target >= 100000) {
    CInstance* i = Instance_Find(target);
    // The null test has to come first because Deactivated reads the instance straight away.
    if (i && Deactivated(i)) Activate(i);
  } else if (target >= 0) {
    // An index that matches no deactivated instance simply gathers nothing. Descendants are
    // included, as when deactivating by object.
    Gather([target](CInstance* i) { return Deactivated(i) && IsObjectOrDescendant(i, target); });
    for (int32_t k = 0; k < g_gathered.count; ++k) Activate(g_gathered.items[k]);
  }
}

void F_instance_activate_region(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  SetRegion(args);
  Gather(Deactivated);
  for (int32_t k = 0; k < g_gathered.count; ++k) {
    CInstance* i = g_gathered.items[k];
    // The same comparison as in F_instance_deactivate_region, so the same five region arguments
    // select the same area for switching on as for switching off.
    if (OutsideRegion(i) != g_ActivationRegion.inside) Activate(i);
  }
}

const BuiltinTableEntry kInstanceBuiltins[] = {
    {"instance_create", F_instance_create, 3, 0, BuiltinWhen::FirstGeneration},
    {"instance_create_depth", F_instance_create_depth, 4, 0},
    {"instance_create_layer", F_instance_create_layer, 4, 0},
    {"instance_copy", F_instance_copy, 1, 0},
    {"instance_destroy", F_instance_destroy, 0, 0},
    {"instance_change", F_instance_change, 2, 0},
    {"instance_sprite", F_instance_sprite, 1, 0},
    {"instance_exists", F_instance_exists, 1, 0},
    {"instance_number", F_instance_number, 1, 0},
    {"instance_find", F_instance_find, 2, 0},
    {"instance_id_get", F_instance_id_get, 1, 0},
    {"instance_position", F_instance_position, 3, 0},
    {"instance_nearest", F_instance_nearest, 3, 0},
    {"instance_furthest", F_instance_furthest, 3, 0},
    {"instance_place", F_instance_place, 3, 0},
    {"position_destroy", F_position_destroy, 2, 0},
    {"position_change", F_position_change, 4, 0},
    {"instance_deactivate_all", F_instance_deactivate_all, 1, 0},
    {"instance_deactivate_object", F_instance_deactivate_object, 1, 0},
    {"instance_deactivate_region", F_instance_deactivate_region, 6, 0},
    {"instance_activate_all", F_instance_activate_all, 0, 0},
    {"instance_activate_object", F_instance_activate_object, 1, 0},
    {"instance_activate_region", F_instance_activate_region, 5, 0},
};

}  // namespace

// Takes the position first and the object last, the reverse of the command, and answers -1 when
// nothing was made.
int32_t F_InstanceCreate(float x, float y, int32_t objectIndex) {
  CInstance* made = Command_InstanceCreate(objectIndex, x, y);
  return made ? made->i_id : -1;
}

// The special codes are settled first, so that only an object index reaches the object's instance
// list.
bool F_InstanceExists(CInstance* self, CInstance* other, int32_t target) {
  if (target == -3) {
    for (CInstance* i = Run_Room ? Run_Room->active.first : nullptr; i; i = i->m_next)
      if (Usable(i)) return true;
    return false;
  }
  if (target == -2) return Usable(other);
  if (target == -1) return Usable(self);
  if (target >= 100000) return Usable(Instance_Find(target));
  // Other negative codes, such as the -4 that failed searches answer, name nothing that exists.
  if (target < 0) return false;
  CObjectTL* object = Object_Data(target);
  if (!object) return false;
  for (ObjectInstanceNode* n = object->m_allInstances.first; n; n = n->next)
    if (Usable(n->instance)) return true;
  // Re-activated in this step, before the list pass moves it back.
  for (int32_t k = 0; k < PendingActivations.count; ++k) {
    // The queue also holds instances just switched off and instances of other objects, so both the
    // flags and the object are tested again.
    CInstance* i = PendingActivations.items[k];
    if (Usable(i) && IsObjectOrDescendant(i, target)) return true;
  }
  return false;
}

// Targets -1 and -2 are answered here because the command receives neither self nor other; the
// remaining targets, -3 included, go to the command.
int32_t F_InstanceNumber(CInstance* self, CInstance* other, int32_t target) {
  if (target == -2) return Usable(other) ? 1 : 0;
  if (target == -1) return Usable(self) ? 1 : 0;
  return Command_InstanceNumber(target);
}

void F_InstanceDestroy(CInstance* instance) { Command_InstanceDestroy(instance); }

void Function_Instance_Register() { Builtin_RegisterTable(kInstanceBuiltins); }
