// The script, timeline and object builtins of the resource family.
#include <cstring>

#include "base/RValue.h"
#include "base/RValue_ScriptObject.h"
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_Resource.h"
#include "function/Function_Sprite.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "base/Base_Flags.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"
#include "function/Function_Result.h"

namespace {

// Lets game scripts query and change scripts, timelines and objects. A handler converts its
// arguments, looks the resource up by index, then writes its answer into result or edits the
// resource in place; a lookup that finds nothing gives null, which the handlers turn into a
// default answer or a silent return. Deletions and script calls test existence first and report an
// error instead. A new parent has to pass the IsAncestor walk before it is stored, and the event
// lists are rebuilt after that. The tables at the end bind names to handlers, and
// Function_Resource_Register adds them among the other resource families.
constexpr int32_t kScriptArgumentLimit = 15;

// ---- Scripts ----

void F_script_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetTruth(result, Script_Exists(Arg_GetInt32(args, 0)));
}

void F_script_get_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_AssignString(&result, Script_GetName(Arg_GetInt32(args, 0)));
}

// A missing script and a script without text both give an empty string.
void F_script_get_text(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CScript* script = Script_Data(Arg_GetInt32(args, 0));
  char* text = script ? script->GetText() : nullptr;
  RValue_AssignString(&result, text ? text : "");
  // The buffer from GetText belongs to this handler. It is freed only after the result has been
  // assigned from it, and the literal used for a null text never reaches the free.
  if (text) MEM_FREE(text);
}

// Calls the script named by the first argument with at most 15 of the others (the rest dropped).
// In a game that keeps script objects, a callable script object in its place is called instead,
// with self as its this and every other argument.
void F_script_execute(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args) {
  // The services are function pointers that may be unset, so both are tested before use. The order
  // of the tests matters too: argc > 0 has to hold before args[0] is looked at.
  const ScriptObjectServices& objects = g_ScriptObjectServices;
  if (ScriptObjectMode && argc > 0 && args[0].Kind() == KIND_OBJECT && objects.isCallable && objects.callValue &&
      objects.isCallable(&args[0])) {
    // Skips the callable itself: with argc 4 it receives the 3 values from args[1] on. The limit
    // of 15 does not apply on this path.
    objects.callValue(self, &result, &args[0], argc - 1, args + 1);
    return;
  }
  // Without arguments the index is -1 and args[0] is never read.
  int32_t index = argc > 0 ? Arg_GetInt32(args, 0) : -1;
  if (!Script_Exists(index)) {
    Error_Report("Trying to execute non-existing script.", false);
    // Leaves without writing to result, so the caller keeps whatever it held before.
    return;
  }
  RValue copies[kScriptArgumentLimit];
  // The first argument is the script, so argc 4 passes 3 values, while argc 20 has 19 others and
  // passes 15. The cap keeps the loop below inside the copies array.
  int32_t count = argc - 1 < kScriptArgumentLimit ? argc - 1 : kScriptArgumentLimit;
  for (int32_t i = 0; i < count; ++i) {
    // Gives the slot a defined kind and flags before RValue_Copy writes into it.
    copies[i].kind = KIND_UNDEFINED;
    copies[i].flags = 0;
    RValue_Copy(&copies[i], &args[1 + i]);
  }
  // The block points at the copies rather than holding them, so they must stay alive until
  // Script_Call has returned.
  ArgumentBlock block{count, copies};
  // The script answers into this local value, which starts as undefined. If the call leaves it
  // alone, undefined is what script_execute yields.
  RValue local;
  local.v64 = 0;
  local.flags = 0;
  local.kind = KIND_UNDEFINED;
  Script_Call(index, self, other, count, &local, &block);
  // The result takes its copy before the local value is released; the other order would copy from
  // a released value.
  RValue_Copy(&result, &local);
  RValue_Release(&local);
  // Only the first count slots were filled, so only those are released.
  for (int32_t i = 0; i < count; ++i) RValue_Release(&copies[i]);
}

// ---- Timelines ----

void F_timeline_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetTruth(result, TimeLine_Exists(Arg_GetInt32(args, 0)));
}

void F_timeline_get_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_AssignString(&result, TimeLine_GetName(Arg_GetInt32(args, 0)));
}

void F_timeline_add(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, TimeLine_Add());
}

void F_timeline_delete(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  // A missing timeline is reported and answered with 0, and TimeLine_Delete is not reached.
  if (!TimeLine_Exists(index)) {
    Error_Report("Trying to delete non-existing timeline.", false);
    RValue_SetReal(&result, 0);
    return;
  }
  SetTruth(result, TimeLine_Delete(index));
}

// A missing timeline is ignored without an error, and result is left untouched.
void F_timeline_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CTimeLine* t = TimeLine_Data(Arg_GetInt32(args, 0))) t->Clear();
}

void F_timeline_moment_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CTimeLine* t = TimeLine_Data(Arg_GetInt32(args, 0));
  int32_t step = Arg_GetInt32(args, 1);
  // The builtin clears what the moment runs; the moment itself stays in the timeline.
  if (t) t->ClearMomentAction(step);
}

void F_timeline_moment_add_script(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CTimeLine* t = TimeLine_Data(Arg_GetInt32(args, 0));
  int32_t step = Arg_GetInt32(args, 1);
  int32_t script = Arg_GetInt32(args, 2);
  if (!t) return;
  // FindExactMoment answers 0 or more when the timeline already has a moment at exactly this step.
  // Its script is then set in place; otherwise a new moment is added. Adding step 30 twice
  // therefore ends with one moment at 30 that has the second script.
  if (t->FindExactMoment(step) >= 0)
    t->SetMomentScript(step, script);
  else
    t->AddScriptMoment(step, script);
}

// The -1 for a missing timeline keeps it apart from one that exists but has no moments.
void F_timeline_size(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CTimeLine* t = TimeLine_Data(Arg_GetInt32(args, 0));
  RValue_SetReal(&result, t ? t->GetMomentCount() : -1);
}

void F_timeline_max_moment(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CTimeLine* t = TimeLine_Data(Arg_GetInt32(args, 0));
  // Takes the time of the last moment, index 2 when there are 3. That is the greatest time only as
  // long as the timeline keeps its moments in step order.
  RValue_SetReal(&result, t ? t->GetMomentTime(t->GetMomentCount() - 1) : -1);
}

void F_timeline_moment_add(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  DebugConsole->Output("timeline_moment_add :: deprecated function\n");
}

// ---- Objects ----

void F_object_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetTruth(result, Object_Exists(Arg_GetInt32(args, 0)));
}

void F_object_get_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_AssignString(&result, Object_GetName(Arg_GetInt32(args, 0)));
}

// The getters of one field: -1 (0 for the flags) for a missing object.
enum class ObjectField { kSprite, kMask, kParent, kDepth, kSolid, kVisible, kPersistent, kPhysics };

// The field is a template argument, so each table entry gets its own instance and the switch
// depends on nothing at run time. Each enumerator needs a case here, since v has no initial value.
template <ObjectField field>
void F_object_get(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const CObjectTL* o = Object_Data(Arg_GetInt32(args, 0));
  double v;
  switch (field) {
    case ObjectField::kSprite:
      v = o ? o->m_spriteIndex : -1;
      break;
    case ObjectField::kMask:
      v = o ? o->m_maskIndex : -1;
      break;
    case ObjectField::kParent:
      v = o ? int32_t(o->m_parentIndex) : -1;
      break;
    case ObjectField::kDepth:
      v = o ? o->m_depth : -1;
      break;
    case ObjectField::kSolid:
      // The && binds tighter than the ?:, so this reads as (object found and bit set) ? 1 : 0. The
      // null test comes first and guards the access to the flags.
      v = o && (o->m_flags & OBJECT_FLAG_SOLID) ? 1 : 0;
      break;
    case ObjectField::kVisible:
      v = o && (o->m_flags & OBJECT_FLAG_VISIBLE) ? 1 : 0;
      break;
    case ObjectField::kPersistent:
      v = o && (o->m_flags & OBJECT_FLAG_PERSISTENT) ? 1 : 0;
      break;
    case ObjectField::kPhysics:
      v = o && o->m_usesPhysics ? 1 : 0;
      break;
  }
  RValue_SetReal(&result, v);
}

// Whether `ancestor` lies on the parent chain of `index` (a chain that loops ends the walk).
bool IsAncestor(int32_t index, int32_t ancestor) {
  const CObjectTL* o = Object_Data(index);
  // A chain without repeats cannot be longer than the number of objects, so more steps than that
  // mean a loop. With 2 objects naming each other as parent, a search for a third runs steps 0, 1
  // and 2 and then answers false.
  for (int32_t steps = 0; o && steps <= Object_Count(); ++steps) {
    int32_t parent = o->m_parentIndex;
    // A negative parent index marks the top of the chain.
    if (parent < 0) return false;
    // The comparison starts at the parent, so an object is not its own ancestor unless its chain
    // loops back. A matching index counts only while that object still exists.
    if (parent == ancestor) return Object_Exists(parent);
    // If the parent has been deleted this gives null, which ends the loop with false.
    o = Object_Data(parent);
  }
  return false;
}

void F_object_is_ancestor(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  SetTruth(result, IsAncestor(index, Arg_GetInt32(args, 1)));
}

// Serves the sprite, mask and depth setters. Depth is the final else, so another field bound to
// this template without a branch of its own would overwrite the depth.
template <ObjectField field>
void F_object_set_index(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CObjectTL* o = Object_Data(Arg_GetInt32(args, 0));
  int32_t value = Arg_GetInt32(args, 1);
  if (!o) return;
  if (field == ObjectField::kSprite)
    o->m_spriteIndex = value;
  else if (field == ObjectField::kMask)
    o->m_maskIndex = value;
  else
    o->m_depth = value;
}

// Changes the one bit and keeps the others: with flags 5 and bit 4, switching off gives 1 and
// switching on leaves 5.
template <uint32_t bit>
void F_object_set_flag(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CObjectTL* o = Object_Data(Arg_GetInt32(args, 0));
  bool on = Arg_GetBool(args, 1);
  if (!o) return;
  o->m_flags = on ? o->m_flags | bit : o->m_flags & ~bit;
}

void F_object_set_parent(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  int32_t parent = Arg_GetInt32(args, 1);
  CObjectTL* o = Object_Data(index);
  // Making an object its own parent is ignored without an error, as is a missing object.
  if (index == parent || !o) return;
  // Any negative value means no parent and is stored as -1, so -5 becomes -1. It has to be handled
  // before the existence test, which is meant for real indices.
  if (parent < 0) {
    o->SetParentIndex(-1);
    return;
  }
  if (!Object_Exists(parent)) {
    Error_Report("Setting a non-existing parent.", false);
    return;
  }
  // The arguments are swapped on purpose: the question is whether the object already lies above
  // its new parent. If B has parent A, giving A the parent B asks IsAncestor(B, A), which is true,
  // so the change is refused and the old parent stays.
  if (IsAncestor(parent, index)) {
    Error_Report("Creating a cycle in the parent relation.", false);
    return;
  }
  o->SetParentIndex(parent);
  // The object holds its parent both as an index and as a pointer, and the two must agree. Above
  // 999999 the pointer stays as SetParentIndex left it.
  if (parent <= 999999) o->m_parent = Object_Data(parent);
  // Comes last, so that the rebuild sees the new parent.
  Object_BuildEventLists();
}

void F_object_add(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, Object_Add()); }

void F_object_delete(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  // Works like timeline_delete: a missing object is reported and answered with 0 before
  // Object_Delete is tried.
  if (!Object_Exists(index)) {
    Error_Report("Trying to delete non-existing object.", false);
    RValue_SetReal(&result, 0);
    return;
  }
  SetTruth(result, Object_Delete(index));
}

void F_object_event_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const CObjectTL* o = Object_Data(Arg_GetInt32(args, 0));
  int32_t type = Arg_GetInt32(args, 1);
  int32_t number = Arg_GetInt32(args, 2);
  if (!o) return;
  // A type or number outside the table is reported by the lookup itself.
  if (o->GetEvent(type, number)) Object_BuildEventLists();
}

void F_object_event_add(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  DebugConsole->Output("object_event_add :: deprecated function\n");
}

// The short names script_name, timeline_name and object_name share the handlers of their get_name
// forms, so a change to one spelling's behaviour changes both.
const BuiltinTableEntry kScriptTimelineBuiltins[] = {
    {"script_exists", F_script_exists, 1, 0},
    {"script_get_name", F_script_get_name, 1, 0},
    {"script_name", F_script_get_name, 1, 0},
    {"script_get_text", F_script_get_text, 1, 0},
    {"script_execute", F_script_execute, -1, 0},
    {"timeline_exists", F_timeline_exists, 1, 0},
    {"timeline_get_name", F_timeline_get_name, 1, 0},
    {"timeline_name", F_timeline_get_name, 1, 0},
    {"timeline_add", F_timeline_add, 0, 1},
    {"timeline_delete", F_timeline_delete, 1, 1},
    {"timeline_clear", F_timeline_clear, 1, 1},
    {"timeline_moment_clear", F_timeline_moment_clear, 2, 1},
    {"timeline_moment_add_script", F_timeline_moment_add_script, 3, 1},
    {"timeline_size", F_timeline_size, 1, 1},
    {"timeline_max_moment", F_timeline_max_moment, 1, 1},
    {"timeline_moment_add", F_timeline_moment_add, 3, 1},
    {"object_exists", F_object_exists, 1, 0},
    {"object_get_name", F_object_get_name, 1, 0},
    {"object_name", F_object_get_name, 1, 0},
};

// The object getters and setters; those of the depth exist only where rooms have no layers.
const BuiltinTableEntry kObjectGetters[] = {
    {"object_get_sprite", F_object_get<ObjectField::kSprite>, 1, 0},
    {"object_get_solid", F_object_get<ObjectField::kSolid>, 1, 0},
    {"object_get_visible", F_object_get<ObjectField::kVisible>, 1, 0},
};
// This entry and the one for object_set_depth carry a fifth field that limits when the name
// applies; the entries in the other tables leave it at its default.
const BuiltinTableEntry kObjectDepthGetter[] = {
    {"object_get_depth", F_object_get<ObjectField::kDepth>, 1, 0, BuiltinWhen::FirstGeneration}};
const BuiltinTableEntry kObjectMoreGetters[] = {
    {"object_get_persistent", F_object_get<ObjectField::kPersistent>, 1, 0},
    {"object_get_mask", F_object_get<ObjectField::kMask>, 1, 0},
    {"object_get_parent", F_object_get<ObjectField::kParent>, 1, 0},
    {"object_get_physics", F_object_get<ObjectField::kPhysics>, 1, 0},
    {"object_is_ancestor", F_object_is_ancestor, 2, 0},
    {"object_set_sprite", F_object_set_index<ObjectField::kSprite>, 2, 1},
    {"object_set_solid", F_object_set_flag<OBJECT_FLAG_SOLID>, 2, 1},
    {"object_set_visible", F_object_set_flag<OBJECT_FLAG_VISIBLE>, 2, 1},
};
const BuiltinTableEntry kObjectDepthSetter[] = {
    {"object_set_depth", F_object_set_index<ObjectField::kDepth>, 2, 1, BuiltinWhen::FirstGeneration}};
const BuiltinTableEntry kObjectMoreSetters[] = {
    {"object_set_persistent", F_object_set_flag<OBJECT_FLAG_PERSISTENT>, 2, 1},
    {"object_set_collisions", F_object_set_flag<OBJECT_FLAG_COLLISIONS_ENABLED>, 2, 1},
    {"object_set_mask", F_object_set_index<ObjectField::kMask>, 2, 1},
    {"object_set_parent", F_object_set_parent, 2, 1},
    {"object_add", F_object_add, 0, 1},
    {"object_delete", F_object_delete, 1, 1},
    {"object_event_clear", F_object_event_clear, 3, 1},
    {"object_event_add", F_object_event_add, 4, 1},
};

}  // namespace

// The tables are registered one after another, which keeps each depth name in its place between
// its neighbours.
void Function_ResourceObject_Register() {
  Builtin_RegisterTable(kScriptTimelineBuiltins);
  Builtin_RegisterTable(kObjectGetters);
  Builtin_RegisterTable(kObjectDepthGetter);
  Builtin_RegisterTable(kObjectMoreGetters);
  Builtin_RegisterTable(kObjectDepthSetter);
  Builtin_RegisterTable(kObjectMoreSetters);
}

void Function_Resource_Register() {
  Function_Sprite_Register();
  Function_Background_Register();
  Function_Font_Register();
  Function_Path_Register();
  Function_SoundResource_Register();
  Function_ResourceObject_Register();
  Function_ResourceRoom_Register();
}
